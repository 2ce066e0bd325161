// The no-children fixture: bare controls built from looks alone and the standard script every class must survive.
#include "NoChildren.h"

#include <exception>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"

namespace ZQTest {

using namespace ZQ;

namespace {

// The virtual-key codes the standard script sends. The arrow keys are sent as the inclusive run
// from kVirtualKeyLeft up to kVirtualKeyDown, so every code between those two is sent as well.
constexpr uint32_t kVirtualKeyEnter = 0x0D;
constexpr uint32_t kVirtualKeyEscape = 0x1B;
constexpr uint32_t kVirtualKeyTab = 0x09;
constexpr uint32_t kVirtualKeyLeft = 0x25;
constexpr uint32_t kVirtualKeyDown = 0x28;

// Gives the control an absolute offset from its parent's client area and a fixed size of its own
// on both axes. place[axis] holds {position, size}, so X gets position 40 and width 120, and Y
// gets position 40 and height 32.
RCPtr<LLayoutDescriptor> BareLayout()
{
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    const double place[2][2] = {{40, 120}, {40, 32}};
    // The axis constants index place directly, so they must be 0 and 1 for the reads to stay
    // inside the 2 x 2 table.
    for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
        // Each spec is read, edited and written back, so every field other than reference and
        // absolute keeps the descriptor's default.
        LayoutPositionSpec position = layout->GetPosition(axis);
        position.reference = LLayoutDescriptor::kPositionClient;
        position.absolute = place[axis][0];
        layout->SetPosition(axis, position);
        LayoutSizeSpec size = layout->GetSize(axis);
        size.reference = LLayoutDescriptor::kSizeSelf;
        size.absolute = place[axis][1];
        layout->SetSize(axis, size);
    }
    return layout;
}

}  // namespace

// Pairs the class name with a skin descriptor and the fixed layout, then gives it lookCount colour
// looks, which are its only content. The results of SetSkinDescriptor and SetLayoutDescriptor are
// dropped, so a refusal there only shows later, when BuildFrom or the look count check fails.
RCPtr<LControlDescriptor> NoChildrenTest::BareDescriptor(const char16_t* className, uint32_t lookCount)
{
    RCPtr<LControlDescriptor> descriptor(
        new LControlDescriptor(WString(className), WString(u"bare"), WString(u"Tests"), WString(u"Bare")));
    RCPtr<LSkinDescriptor> skin;
    LSkinDescriptor::Create(skin, WString(u"Bare"), WString(className), WString(u"Tests"), WString(u"Bare"),
                            WString(u"bare"));
    (void)descriptor->SetSkinDescriptor(skin);
    (void)descriptor->SetLayoutDescriptor(BareLayout());
    // Look i gets an opaque grey with every channel equal to 0x0F times (i + 1). For example, look
    // 0 is 0xFF0F0F0F, and look 15, the last of the default 16, is 0xFFF0F0F0.
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < lookCount; ++i)
        colours.push_back(0xFF000000u | (0x0F0F0Fu * (i + 1)));
    SetLooks(descriptor, colours);
    return descriptor;
}

// Asks the application's factory for the control under the scene's root. If that fails, a
// non-fatal failure naming the class is recorded and a null pointer is returned, so every caller
// must check the result. On success the control must report itself created and is laid out once.
ControlRCPtr NoChildrenTest::BuildFrom(const RCPtr<LControlDescriptor>& descriptor)
{
    ControlRCPtr control;
    mApp.mFactory->CreateControl(control, descriptor, ConstRCPtr<LControl>(Root().Get()));
    EXPECT_TRUE(control) << Narrow(descriptor->GetClassName());
    if (control) {
        EXPECT_TRUE(control->IsCreated());
        (void)control->UpdateLayout();
    }
    return control;
}

// Adds one check to BuildFrom: the built control must expose exactly the number of looks that were
// put in its descriptor.
ControlRCPtr NoChildrenTest::BuildBare(const char16_t* className, uint32_t lookCount)
{
    const ControlRCPtr control = BuildFrom(BareDescriptor(className, lookCount));
    if (control) {
        EXPECT_EQ(lookCount, control->GetLookCount());
    }
    return control;
}

// The steps run in a fixed order: state setters first, then a mouse press, drag and release around
// the control's centre with an idle pass mid-drag, then focus and keys, and finally 20 idle
// passes. Any exception ends the test before the final paint check.
void NoChildrenTest::RunStandardScript(const ControlRCPtr& control)
{
    // A fatal assertion here returns only from this helper, so RunNoChildrenCase still goes on to
    // the class's own operations.
    ASSERT_TRUE(control);
    // The name is taken before the script, so that failure messages can still name the control
    // after any step that changes it.
    const std::string name = Narrow(control->GetName());
    try {
        (void)control->SetValue(0.7);
        (void)control->SetValue(0.0);
        (void)control->SetText(WString(u"Sample text"));
        (void)control->SetVisible(false);
        (void)control->SetVisible(true);
        control->SetEnabled(false);
        control->SetEnabled(true);
        // The drag runs in window pixels: press at the centre, move by (10, 5), idle once, move to
        // (20, 10), then release there.
        const PointL centre = CentreOf(control);
        (void)MoveTo(centre.x, centre.y);
        (void)PressAt(centre.x, centre.y);
        (void)MoveTo(centre.x + 10, centre.y + 5);
        Idle(1);
        (void)MoveTo(centre.x + 20, centre.y + 10);
        (void)ReleaseAt(centre.x + 20, centre.y + 10);
        (void)control->SetFocus(true);
        // The key steps only reach the control because of the SetFocus call just before them.
        for (uint32_t key : {kVirtualKeyEnter, kVirtualKeyEscape, kVirtualKeyTab})
            (void)Key(key);
        for (uint32_t key = kVirtualKeyLeft; key <= kVirtualKeyDown; ++key)
            (void)Key(key);
        Idle(20);
    } catch (const std::exception& error) {
        // FAIL() returns from this function, so when a step throws, the paint check below is
        // skipped.
        FAIL() << name << " raised during the script: " << error.what();
    }
    // Inks at level 254 or above must span the whole window, kWindowWidth by kWindowHeight from
    // the origin.
    const PixelImage image = Render();
    // The scene's opaque window look covers everything whatever the control did.
    EXPECT_EQ((PixelRect{0, 0, kWindowWidth, kWindowHeight}), InkBounds(image, 254)) << name;
}

// Builds with the default kBareLookCount looks.
void NoChildrenTest::RunNoChildrenCase(const NoChildrenCase& entry)
{
    const ControlRCPtr control = BuildBare(entry.className);
    // When the factory gives nothing, the case stops here, before the script and before the
    // class's own operations.
    ASSERT_TRUE(control);
    RunStandardScript(control);
    // ownOperations may be empty, so it is tested before it is called.
    if (entry.ownOperations)
        entry.ownOperations(*this, control);
}

}  // namespace ZQTest
