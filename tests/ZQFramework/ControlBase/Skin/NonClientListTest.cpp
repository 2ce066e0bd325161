// Dockings, docked parts and non-client lists: placement, identity strings and interning.
#include <gtest/gtest.h>

#include <string>

#include "ZQFramework/ControlBase/Skin/NonClientList.h"

namespace {

using ZQ::ConstRCPtr;
using ZQ::DockingInfo;
using ZQ::LColorizer;
using ZQ::LDockedPart;
using ZQ::LNonClientList;
using ZQ::LVisualPartDescriptor;
using ZQ::RCPtr;
using ZQ::RectL;
using ZQ::SizeL;
using ZQ::WString;

// Turns a WString into UTF-8 so that gtest can compare it with string literals and print it
// readably when a check fails.
std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// Builds a named one-colour visual part of the given size, stretched at scale 1. The ARGB value is
// first converted to a ColorF, which then feeds an anonymous colorizer.
RCPtr<LVisualPartDescriptor> ColourPart(const char16_t* name, uint32_t argb, int32_t width, int32_t height)
{
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, argb);
    return LVisualPartDescriptor::CreateNamedColorPart(WString(name), LColorizer::CreateAnonymous(color),
                                                       SizeL{width, height}, ZQ::ResizeType::Stretch, 1.0f,
                                                       {});
}

// Sets only the flags and the four offsets; hasWidth and width keep their defaults until a test
// sets them.
DockingInfo Docking(uint32_t flags, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    DockingInfo docking;
    docking.flags = flags;
    docking.leftOffset = left;
    docking.topOffset = top;
    docking.rightOffset = right;
    docking.bottomOffset = bottom;
    return docking;
}

TEST(DockingTest, PlacementTable)
{
    // With flags 15 the rect fills the whole 100x40 area: neither the 9x9 part size nor the width
    // of 5 shrinks it. ToString still writes W5 because hasWidth is set, after the flags and the
    // four offsets.
    DockingInfo all = Docking(15, 0, 0, 0, 0);
    all.hasWidth = true;
    all.width = 5;
    const RectL whole = all.GetRect(100, 40, 9, 9);
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.y, 0);
    EXPECT_EQ(whole.width, 100);
    EXPECT_EQ(whole.height, 40);
    EXPECT_EQ(Utf8(all.ToString()), "15:0:0:0:0:W5");

    // A right docking with a right offset of -3 in a 100-wide area puts the right edge at 100 - 3
    // = 97. The 4-wide part then starts at 97 - 4 = 93.
    const RectL right = Docking(ZQ::kDockRight, 0, 0, -3, 0).GetRect(100, 40, 4, 6);
    EXPECT_EQ(right.x, 93);
    EXPECT_EQ(right.x + right.width, 97);

    // Without flags the part is centred at its own size: x = (20 - 7) / 2 = 6 and y = (15 - 7) / 2
    // = 4, the halves rounded down.
    const RectL centred = Docking(0, 0, 0, 0, 0).GetRect(20, 15, 7, 7);
    EXPECT_EQ(centred.x, 6);
    EXPECT_EQ(centred.y, 4);
    EXPECT_EQ(centred.width, 7);
    EXPECT_EQ(centred.height, 7);

    // While hasWidth is false the width plays no part in equality, ordering or the identity
    // string, so widths 3 and 8 compare equal.
    DockingInfo narrow = Docking(0, 0, 0, 0, 0);
    DockingInfo other = narrow;
    narrow.width = 3;
    other.width = 8;
    EXPECT_TRUE(narrow.IsEqual(other));
    EXPECT_FALSE(narrow.IsLess(other) || other.IsLess(narrow));
    EXPECT_EQ(Utf8(narrow.ToString()), Utf8(other.ToString()));
    other.hasWidth = true;
    // Once only one side has a width the two differ, and the one without a width orders first.
    EXPECT_FALSE(narrow.IsEqual(other));
    EXPECT_TRUE(narrow.IsLess(other));
}

// Flags 11 are left, top and bottom together, as the identity string shows. The docked part's
// string is the docking's string followed by the part name.
TEST(DockedPartTest, IdentityAndInterning)
{
    const auto part = ColourPart(u"Test.Border", 0xff102030u, 1, 1);
    ASSERT_TRUE(part);
    DockingInfo docking = Docking(ZQ::kDockLeft | ZQ::kDockTop | ZQ::kDockBottom, 0, 0, 0, 0);
    docking.hasWidth = true;
    docking.width = 1;
    const ConstRCPtr<LDockedPart> docked = LDockedPart::Create(part, docking);
    EXPECT_EQ(Utf8(docked->ToString()), "11:0:0:0:0:W1:Test.Border");
    // Create with the same part and an equal docking returns the already registered object. A
    // different width gives a different object.
    EXPECT_EQ(LDockedPart::Create(part, docking).Get(), docked.Get());
    docking.width = 2;
    EXPECT_NE(LDockedPart::Create(part, docking).Get(), docked.Get());
}

// Checks that Create registers exactly one new docked part and that dropping the only holder takes
// it out again.
TEST(DockedPartTest, LeavesTheRegistryWithItsLastHolder)
{
    const auto part = ColourPart(u"Test.Leaving", 0xff203040u, 2, 2);
    const uint32_t before = LDockedPart::GetRegisteredCount();
    ConstRCPtr<LDockedPart> docked = LDockedPart::Create(part, Docking(1, 4, 0, 0, 0));
    EXPECT_EQ(LDockedPart::GetRegisteredCount(), before + 1);
    // Resetting the last holder releases the docked part, and releasing it removes the entry, so
    // the count is back to its earlier value.
    docked = ConstRCPtr<LDockedPart>();
    EXPECT_EQ(LDockedPart::GetRegisteredCount(), before);
}

// Three docked parts share one visual part and differ only in their flags. None has a width, so
// their strings carry no W segment.
class NonClientListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPart = ColourPart(u"Test.Edge", 0xff405060u, 1, 1);
        mLeft = LDockedPart::Create(mPart, Docking(11, 0, 0, 0, 0));
        mRight = LDockedPart::Create(mPart, Docking(13, 0, 0, 0, 0));
        mTop = LDockedPart::Create(mPart, Docking(7, 0, 0, 0, 0));
    }

    RCPtr<LVisualPartDescriptor> mPart;
    ConstRCPtr<LDockedPart> mLeft, mRight, mTop;
};

TEST_F(NonClientListTest, IdentityJoinsInCodeUnitOrder)
{
    const auto list = LNonClientList::CreateAnonymous({mTop, mLeft, mRight});
    ASSERT_TRUE(list);
    // The docked-part strings are sorted by code unit and not by number, so "11" < "13" < "7"
    // because '1' < '7'. They are joined with no separator, whatever order they were passed in.
    EXPECT_EQ(Utf8(list->ToString()), "11:0:0:0:0:Test.Edge13:0:0:0:0:Test.Edge7:0:0:0:0:Test.Edge");
    // An anonymous list is named "*" followed by its identity string.
    EXPECT_EQ(Utf8(list->GetName()), "*" + Utf8(list->ToString()));
}

TEST_F(NonClientListTest, PermutedDockedPartsMakeOneList)
{
    const auto a = LNonClientList::CreateAnonymous({mTop, mLeft, mRight});
    // The order of the parts doesn't matter, and the null entry is dropped, leaving three parts;
    // both calls return the one interned list.
    const auto b = LNonClientList::CreateAnonymous({mRight, {}, mTop, mLeft});
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(b->GetDockedParts().size(), 3u);
    // CreateNamed with the same parts returns that same list object, and the list now reports the
    // given name.
    const auto named = LNonClientList::CreateNamed(WString(u"Test.Frame"), {mLeft, mTop, mRight});
    EXPECT_EQ(named.Get(), a.Get());
    EXPECT_EQ(Utf8(a->GetName()), "Test.Frame");
    // Reusing a taken name for different content gives null, and so does a name starting with '*'.
    EXPECT_FALSE(LNonClientList::CreateNamed(WString(u"Test.Frame"), {mLeft}));
    EXPECT_FALSE(LNonClientList::CreateNamed(WString(u"*Test"), {mLeft}));
}

TEST_F(NonClientListTest, EmptyNamesAndEmptyLists)
{
    // An empty name with no parts returns the shared empty list, while an empty name with parts is
    // refused.
    EXPECT_EQ(LNonClientList::CreateNamed(WString(), {}).Get(), LNonClientList::GetEmpty().Get());
    EXPECT_FALSE(LNonClientList::CreateNamed(WString(), {mLeft}));
    // An anonymous list of no parts is a separate object named just "*", not the shared empty
    // list.
    const auto none = LNonClientList::CreateAnonymous({});
    ASSERT_TRUE(none);
    EXPECT_EQ(Utf8(none->GetName()), "*");
    EXPECT_NE(none.Get(), LNonClientList::GetEmpty().Get());
}

}  // namespace
