// Tests of the event parameter objects: pool reuse, the text forms, a larger derived object on the heap.
#include <gtest/gtest.h>

#include <string>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ItemConditionsParam.h"
#include "ZQFramework/ControlBase/Window/MenuActivationParam.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/ControlBase/Window/PointParam.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/ControlBase/Window/ValueParam.h"

using namespace ZQ;
using ZQTest::Narrow;

// The first object's only reference is dropped before the second Create, so its storage is free
// again; the test expects that same block back, with every field (x 3 to 10, y 4 to -2, shift to
// ctrl, pointer 0 to 1) holding the second call's values rather than stale ones.
TEST(EventParam, TwoPointerMovesInARowReuseThePooledObjectWithTheSecondValues)
{
    RCPtr<LPointWithModifiersParam> first;
    LPointWithModifiersParam::Create(first, {3, 4}, kKeyModifierShift, 0);
    const void* firstAddress = first.Get();
    first = nullptr;

    RCPtr<LPointWithModifiersParam> second;
    LPointWithModifiersParam::Create(second, {10, -2}, kKeyModifierCtrl, 1);
    // The same address means the pool handed out the freed block again instead of a new one.
    EXPECT_EQ(firstAddress, static_cast<const void*>(second.Get()));
    EXPECT_EQ(10, second->x);
    EXPECT_EQ(-2, second->y);
    EXPECT_EQ(uint32_t{kKeyModifierCtrl}, second->modifiers);
    EXPECT_EQ(1, second->pointerId);
    EXPECT_TRUE(LPointWithModifiersParam::GetPool().Owns(second.Get()));
}

// Button and wheel come from Create, while value and conditions come from plain new, yet all four
// are expected in their own class's pool, so new on these classes is expected to draw from the
// pool as well.
TEST(EventParam, EachPooledClassDrawsFromItsOwnPool)
{
    RCPtr<LMouseButtonParam> button;
    LMouseButtonParam::Create(button, kMouseButtonLeft, {1, 2}, 0, false, 1, 0);
    RCPtr<LMouseWheelParam> wheel;
    LMouseWheelParam::Create(wheel, {1, 2}, 0, 0, LMouseWheelParam::kVerticalUp);
    RCPtr<LValueParam> value(new LValueParam(0.5, 5.0));
    RCPtr<LConditionsParam> conditions(new LConditionsParam());

    EXPECT_TRUE(LMouseButtonParam::GetPool().Owns(button.Get()));
    EXPECT_FALSE(LPointWithModifiersParam::GetPool().Owns(button.Get()));
    EXPECT_TRUE(LMouseWheelParam::GetPool().Owns(wheel.Get()));
    EXPECT_TRUE(LValueParam::GetPool().Owns(value.Get()));
    EXPECT_TRUE(LConditionsParam::GetPool().Owns(conditions.Get()));
    // The pools are expected to work without thread safety.
    EXPECT_FALSE(LMouseButtonParam::GetPool().IsThreadSafe());

    // Released objects go back to their own pools, not to the heap.
    const uint32_t freeButtons = LMouseButtonParam::GetPool().GetFreeCount();
    // Dropping the last reference should add one free block, e.g. 7 free before gives 8 after.
    button = nullptr;
    EXPECT_EQ(freeButtons + 1, LMouseButtonParam::GetPool().GetFreeCount());
}

// The argument after the double-click flag becomes buttons (4 on the ordinary right press), and
// the flag is kept as given whether that value is 1 or 0.
TEST(EventParam, DoubleClickFlagIsKeptOnThePressAndItsRelease)
{
    RCPtr<LMouseButtonParam> press;
    LMouseButtonParam::Create(press, kMouseButtonLeft, {5, 6}, 0, true, 1, 0);
    RCPtr<LMouseButtonParam> release;
    LMouseButtonParam::Create(release, kMouseButtonLeft, {5, 6}, 0, true, 0, 0);
    RCPtr<LMouseButtonParam> ordinary;
    LMouseButtonParam::Create(ordinary, kMouseButtonRight, {5, 6}, 0, false, 4, 0);
    EXPECT_TRUE(press->doubleClick);
    EXPECT_TRUE(release->doubleClick);
    EXPECT_FALSE(ordinary->doubleClick);
    EXPECT_EQ(4u, ordinary->buttons);
}

// One case per text form: name labels the generated test, make builds a fresh object, and expected
// is the exact narrowed ToString output.
struct TextCase {
    std::string name;
    std::function<RCPtr<LRefCountedObject>()> make;
    std::string expected;
};

class EventParamText : public ::testing::TestWithParam<TextCase> {};

TEST_P(EventParamText, TextFormIsExact)
{
    const RCPtr<LRefCountedObject> param = GetParam().make();
    EXPECT_EQ(GetParam().expected, Narrow(param->ToString()));
}

// The cases pin down that the mouse button text adds nothing past point and modifiers, that
// horizontal down prints as up, that the value prints only its first number with six decimals (632
// does not appear), and that the conditions point drops trailing zeros; the last lambda names each
// test after its case.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, EventParamText,
    ::testing::Values(TextCase{"Point",
                               [] {
                                   return RCPtr<LRefCountedObject>(new LPointParam({-3, 7}));
                               },
                               "point(-3, 7)"},
                      TextCase{"PointWithModifiers",
                               [] {
                                   RCPtr<LPointWithModifiersParam> p;
                                   // The modifiers print as eight zero-padded hex digits, so 0x49
                                   // appears as 0x00000049.
                                   LPointWithModifiersParam::Create(p, {1, 2}, 0x49, 0);
                                   return RCPtr<LRefCountedObject>(p);
                               },
                               "point(1, 2)  modifiers: 0x00000049"},
                      TextCase{"MouseButtonShowsNoButtonFields",
                               [] {
                                   RCPtr<LMouseButtonParam> p;
                                   LMouseButtonParam::Create(p, kMouseButtonRight, {4, 5}, 0x8, true, 4, 2);
                                   return RCPtr<LRefCountedObject>(p);
                               },
                               "point(4, 5)  modifiers: 0x00000008"},
                      TextCase{"WheelDown",
                               [] {
                                   RCPtr<LMouseWheelParam> p;
                                   LMouseWheelParam::Create(p, {0, 0}, 0, 0, LMouseWheelParam::kVerticalDown);
                                   return RCPtr<LRefCountedObject>(p);
                               },
                               "point(0, 0)  modifiers: 0x00000000  direction: down"},
                      TextCase{
                          "WheelHorizontalIsUpForEveryOtherDirection",
                          [] {
                              RCPtr<LMouseWheelParam> p;
                              LMouseWheelParam::Create(p, {9, 8}, 1, 0, LMouseWheelParam::kHorizontalDown);
                              return RCPtr<LRefCountedObject>(p);
                          },
                          "point(9, 8)  modifiers: 0x00000001  direction: up"},
                      TextCase{"Value", [] { return RCPtr<LRefCountedObject>(new LValueParam(0.25, 632.0)); },
                               "ValueParam = 0.250000"},
                      TextCase{"Conditions",
                               [] {
                                   RCPtr<LConditionsParam> p(new LConditionsParam());
                                   p->point = {1.5, -2.0};
                                   return RCPtr<LRefCountedObject>(p);
                               },
                               "(1.5, -2)"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The static_assert keeps the derived object larger than the base, which is what sends it past the
// pool; the block and free counts taken first must be unchanged afterwards, so neither its
// allocation nor its release touched the pool.
TEST(EventParam, LargerDerivedConditionsObjectGoesToTheHeapThroughTheSamePool)
{
    static_assert(sizeof(LItemConditionsParam) > sizeof(LConditionsParam));
    const uint32_t blocks = LConditionsParam::GetPool().GetBlockCount();
    const uint32_t freeBlocks = LConditionsParam::GetPool().GetFreeCount();
    {
        RCPtr<LConditionsParam> item(new LItemConditionsParam(3));
        EXPECT_FALSE(LConditionsParam::GetPool().Owns(item.Get()));
        // The cast through the base pointer shows the object kept its derived type and its
        // constructor argument.
        EXPECT_EQ(3, dynamic_cast<LItemConditionsParam*>(item.Get())->itemIndex);
    }
    // Freed to the heap (ASan checks the pairing): the pool neither grew nor gained a free block.
    EXPECT_EQ(blocks, LConditionsParam::GetPool().GetBlockCount());
    EXPECT_EQ(freeBlocks, LConditionsParam::GetPool().GetFreeCount());
}

TEST(EventParam, MenuActivationHoldsItsEntryAndAnswersWithTheBaseText)
{
    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    RCPtr<LMenuActivationParam> param(new LMenuActivationParam(menu, 4));
    EXPECT_TRUE(LMenuActivationParam::GetPool().Owns(param.Get()));
    // One reference is the local menu and the other is the parameter's.
    EXPECT_EQ(2, menu->GetReferenceCount());
    EXPECT_EQ(4, param->index);
    // A find result of 0 means the text begins with the base class's default message, so this
    // parameter has no text form of its own.
    EXPECT_EQ(
        0u,
        Narrow(param->ToString()).find("LRefCountedObject::ToString() not overridden. Returning TypeName: "));
    // Releasing the parameter must run its destructor and drop the menu back to one reference,
    // even though its storage returns to the pool.
    param = nullptr;
    // The entry is released with the parameter even though the storage stays in the pool.
    EXPECT_EQ(1, menu->GetReferenceCount());
}
