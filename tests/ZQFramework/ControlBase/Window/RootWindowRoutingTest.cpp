// Tests of the root window's second half: painting with unclipped controls, hit testing, hover and tool tips, pointer, wheel and key routing, focus, size limits, drops.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DebugLogCapture.h"
#include "RecordingRenderer.h"
#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// One log shared by every probe, by the scripted root window's hit test and by the tests; as a
// function-local static it outlives each test, which is why SetUp clears it twice.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Records every input call as "name:Call ..." and answers as its fields say.
class LProbeControl : public LControl {
public:
    // The parent goes straight to LControl; Probe always passes null here and attaches the control
    // afterwards through SetParent.
    LProbeControl(const ControlRCPtr& parent, const char16_t* name) : LControl(parent, WString(name)) {}

    std::string Name() const { return Narrow(GetName()); }
    // Each entry is prefixed with the control's name, so a test can compare the whole log against
    // an ordered list such as "button:Enter", "button:Move 30,15".
    void Record(const std::string& text) { Events().push_back(Name() + ":" + text); }

    ZQRESULT MouseEnter() override
    {
        Record("Enter");
        return S_OK;
    }
    ZQRESULT MouseLeave() override
    {
        Record("Leave");
        return S_OK;
    }
    ZQRESULT MouseMove(const RCPtr<LPointWithModifiersParam>& p) override
    {
        Record("Move " + std::to_string(p->x) + "," + std::to_string(p->y));
        return S_OK;
    }
    ZQRESULT MouseButtonDown(const RCPtr<LMouseButtonParam>& p) override
    {
        Record("Down " + std::to_string(p->button) + " at " + std::to_string(p->x) + "," +
               std::to_string(p->y) + (p->doubleClick ? " double" : ""));
        return S_OK;
    }
    ZQRESULT MouseButtonUp(const RCPtr<LMouseButtonParam>& p) override
    {
        Record("Up " + std::to_string(p->button) + " at " + std::to_string(p->x) + "," +
               std::to_string(p->y) + (p->doubleClick ? " double" : ""));
        return S_OK;
    }
    ZQRESULT MouseWheel(const RCPtr<LMouseWheelParam>& p) override
    {
        Record("Wheel " + std::to_string(p->direction) + " at " + std::to_string(p->x) + "," +
               std::to_string(p->y));
        // Returning wheelResult lets a test make the control decline a step with S_FALSE and then
        // check that the root window hands the step on to the focus control.
        return wheelResult;
    }
    ZQRESULT MouseHWheel(const RCPtr<LMouseWheelParam>& p) override
    {
        Record("HWheel " + std::to_string(p->direction));
        return wheelResult;
    }
    ZQRESULT KeyInput(const RCPtr<LKeyParam>& p) override
    {
        Record("Key " + Narrow(p->ToString()));
        return S_OK;
    }
    ZQRESULT CaptureLost() override
    {
        // As a pointer-handling control does: it gives the capture back.
        Record("CaptureLost");
        // Without a root window there is no capture to give back, so the control answers S_FALSE.
        return GetRootWindowPtr() ? GetRootWindowPtr()->ReleaseCaptureControl() : S_FALSE;
    }
    // An empty toolTip leaves the control without a tip; in the hover test only the button, which
    // has text, receives ToolTip calls.
    WString GetToolTipText() override { return WString(toolTip.c_str()); }
    ZQRESULT ShowToolTip(bool show) override
    {
        Record(show ? "ToolTip on" : "ToolTip off");
        return S_OK;
    }
    bool CanAcceptFileDrop(const RCPtr<FileNameList>& files) override
    {
        // Logs the number of offered files, or 0 when the list is null.
        Record("CanAccept " + std::to_string(files ? files->GetCount() : 0));
        return acceptsDrop;
    }
    ZQRESULT AcceptFileDrop(const RCPtr<FileNameList>&) override
    {
        Record("AcceptDrop");
        return S_OK;
    }
    ZQRESULT Draw(const RCPtr<LRenderer>&, const RectList&, std::vector<ControlRCPtr>& deferred,
                  int32_t pass) override
    {
        // The pass is logged because the painting tests expect the tree to draw in pass 0 and
        // deferred controls in pass 1.
        Record("Draw " + std::to_string(pass));
        // The throw comes after the log entry but before any unclipped control is deferred, so the
        // paint test can check that the root window catches and logs it.
        if (throwOnDraw)
            throw std::runtime_error("broken look");
        // Controls listed in unclipped are handed back so that the root window draws them after
        // the tree.
        for (const ControlRCPtr& control : unclipped)
            deferred.push_back(control);
        return S_OK;
    }

    // Tests set these fields before driving input: the wheel answer, the tool tip text, whether a
    // drop is accepted, whether Draw throws, and the controls to defer.
    ZQRESULT wheelResult = S_OK;
    std::u16string toolTip;
    bool acceptsDrop = false;
    bool throwOnDraw = false;
    std::vector<ControlRCPtr> unclipped;
};

// Hit results chosen by the test: the control and local point answered for every point.
class LScriptedRootWindow : public LRootWindow {
public:
    // The constructor is private, so this is the only way to build one; LinkQueue is run on the
    // new object before it is handed out.
    static RCPtr<LScriptedRootWindow> Make(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
    {
        RCPtr<LScriptedRootWindow> made(new LScriptedRootWindow(renderer, services));
        LinkQueue(*made);
        return made;
    }
    // Ignores the control tree and answers hit for any point, with a local point shifted by 10 on
    // each axis; for example 40,25 becomes 30,15, which is the "Move 30,15" the press test
    // expects.
    void FindControlAtPoint(ControlRCPtr& out, const PointL& point, PointL& localPoint,
                            bool updateHover) override
    {
        out = hit;
        localPoint = {point.x - 10, point.y - 10};
        Events().push_back("hit " + std::to_string(point.x) + "," + std::to_string(point.y) +
                           (updateHover ? " hover" : ""));
        // Only hover-updating searches call SetHoverControl, and that call is what produces the
        // Enter and Leave entries seen in the tests.
        if (updateHover)
            SetHoverControl(out);
    }
    // Null makes every point miss, which the drop test uses for the DragOver at 900,10.
    ControlRCPtr hit;

private:
    using LRootWindow::LRootWindow;
};

// Builds the control detached, gives it a layout and then attaches it to parent if one is given;
// the root control is made with the default null parent.
RCPtr<LProbeControl> Probe(const char16_t* name, const ControlRCPtr& parent = nullptr)
{
    RCPtr<LProbeControl> control(new LProbeControl(nullptr, name));
    // A layout of its own, as a built control has.
    EXPECT_EQ(S_OK, control->SetLayout(0, LayoutPositionSpec(), LayoutSizeSpec()));
    if (parent) {
        EXPECT_EQ(S_OK, control->SetParent(parent));
    }
    return control;
}

class RootWindowRoutingTest : public ::testing::Test {
protected:
    // The renderer and window come first, then the root control is installed, then the two
    // children are added; the service calls and events are cleared last so each test sees only its
    // own activity.
    void SetUp() override
    {
        Events().clear();
        mRenderer = new LRecordingRenderer();
        mRootWindow = LScriptedRootWindow::Make(mRenderer, &mServices);
        mRoot = Probe(u"root");
        ASSERT_EQ(S_OK, mRootWindow->SetRootControl(mRoot));
        mButton = Probe(u"button", mRoot);
        mOther = Probe(u"other", mRoot);
        mServices.calls.clear();
        Events().clear();
    }
    // ReleaseInternalReferences runs before the pointer is dropped, because the installed root
    // control holds a reference back to the window that counts as internal.
    void TearDown() override
    {
        (void)mRootWindow->ReleaseInternalReferences();
        mRootWindow = nullptr;
    }

    // Builds a paint region from edge rectangles, for example {0, 0, 50, 50}.
    RectList Region(std::initializer_list<RectEdges> rects)
    {
        RectList list;
        for (const RectEdges& r : rects)
            list.AddRect(r);
        return list;
    }
    // rfind(prefix, 0) matches only at the start of an entry, so Without("hit") drops the hit-test
    // lines and keeps every "name:..." line.
    std::vector<std::string> Without(const std::string& prefix)
    {
        std::vector<std::string> kept;
        for (const std::string& e : Events()) {
            if (e.rfind(prefix, 0) != 0)
                kept.push_back(e);
        }
        return kept;
    }

    // Members are destroyed in reverse order, so the window and controls go before the fake
    // services and the application they use.
    TestFrameworkApp mApp;
    FakeWindowOSServices mServices;
    RCPtr<LRecordingRenderer> mRenderer;
    RCPtr<LScriptedRootWindow> mRootWindow;
    RCPtr<LProbeControl> mRoot;
    RCPtr<LProbeControl> mButton;
    RCPtr<LProbeControl> mOther;
};

// --- Painting ---------------------------------------------------------------------------------------

TEST_F(RootWindowRoutingTest, UnclippedControlsPaintAfterTheTreeInStableZOrder)
{
    auto first = Probe(u"z2a", mRoot);
    auto second = Probe(u"z1", mRoot);
    auto third = Probe(u"z2b", mRoot);
    // Z-orders 2, 1, 2; the expected order z1, z2a, z2b shows that deferred controls are sorted by
    // z-order and that equal values keep their listed order.
    first->GetLayout()->SetZOrder(2);
    second->GetLayout()->SetZOrder(1);
    third->GetLayout()->SetZOrder(2);
    mRoot->unclipped = {first, second, third};
    RCPtr<LRenderContextInfo> context;
    ASSERT_EQ(S_OK, mRenderer->InitRenderContextInfo({0, 0, 800, 600}, {}, false, context));
    ASSERT_EQ(S_OK, mRenderer->RenderStart(context));
    EXPECT_EQ(S_OK, mRootWindow->Paint(Region({{0, 0, 50, 50}})));
    // An empty saved-state stack after Paint shows that the paint restored every renderer state it
    // pushed.
    EXPECT_TRUE(context->GetSavedStates().empty());
    ASSERT_EQ(S_OK, mRenderer->RenderFinish(context));
    EXPECT_EQ(Events(), (std::vector<std::string>{"root:Draw 0", "z1:Draw 1", "z2a:Draw 1", "z2b:Draw 1"}));
}

TEST_F(RootWindowRoutingTest, APaintInsideAPaintInvalidatesInsteadAndAnEmptyListDrawsNothing)
{
    RCPtr<LRenderContextInfo> context;
    ASSERT_EQ(S_OK, mRenderer->InitRenderContextInfo({0, 0, 800, 600}, {}, false, context));
    ASSERT_EQ(S_OK, mRenderer->RenderStart(context));
    // An empty region returns S_FALSE without drawing or invalidating anything.
    EXPECT_EQ(S_FALSE, mRootWindow->Paint(RectList()));
    ASSERT_EQ(S_OK, mRenderer->PushClip());
    // With a clip pushed the renderer is already mid-paint, so Paint refuses with S_FALSE and
    // invalidates the whole window instead, which is the single InvalidateAll call expected below.
    EXPECT_EQ(S_FALSE, mRootWindow->Paint(Region({{0, 0, 5, 5}})));
    ASSERT_EQ(S_OK, mRenderer->PopClip());
    ASSERT_EQ(S_OK, mRenderer->RenderFinish(context));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(mServices.calls, std::vector<std::string>{"InvalidateAll"});
}

TEST_F(RootWindowRoutingTest, AThrowingControlLeavesThePaintFinishedAndTheOthersDrawn)
{
    // Captures debug log lines so the test can require exactly one line that names both the
    // control and the exception text.
    DebugLogCapture log;
    auto menu = Probe(u"menu", mRoot);
    mRoot->unclipped = {menu};
    mRoot->throwOnDraw = true;
    RCPtr<LRenderContextInfo> context;
    ASSERT_EQ(S_OK, mRenderer->InitRenderContextInfo({0, 0, 800, 600}, {}, false, context));
    ASSERT_EQ(S_OK, mRenderer->RenderStart(context));
    EXPECT_NO_THROW((void)mRootWindow->Paint(Region({{0, 0, 50, 50}})));
    EXPECT_TRUE(context->GetSavedStates().empty());
    EXPECT_EQ(S_OK, mRenderer->RenderFinish(context));
    // Only root's pass 0 appears, because root throws before it pushes menu into the deferred
    // list.
    EXPECT_EQ(Events(), std::vector<std::string>{"root:Draw 0"});
    EXPECT_EQ(1u, log.LinesWith({"root", "broken look"}).size());
}

TEST_F(RootWindowRoutingTest, RedrawAllNowDirtiesTheClientAreaAndRedrawsAtOnce)
{
    EXPECT_EQ(S_OK, mRootWindow->RedrawAllNow());
    // The client rectangle reported by the fake services is invalidated first, and only then is an
    // immediate redraw requested.
    EXPECT_EQ(mServices.calls, (std::vector<std::string>{"InvalidateRect:0,0,800,600", "RedrawNow"}));
}

// --- Pointer ----------------------------------------------------------------------------------------

TEST_F(RootWindowRoutingTest, AReleaseReachesOnlyTheCaptureControl)
{
    mRootWindow->hit = mButton;
    mServices.mousePosition = {30, 30};
    // Going by these tests, the first argument selects the action (0 press, 2 double-click press,
    // 1 release) and the second is the button number; the press sets GetPointerButtons(0) to 1.
    EXPECT_EQ(S_OK, mRootWindow->ProcessMouseButton(0, 1, 0, {30, 30}, 0));
    EXPECT_EQ(1u, mRootWindow->GetPointerButtons(0));
    // The capture is taken after the press; the pointer then moves over other at 500,400.
    ASSERT_EQ(S_OK, mRootWindow->SetCaptureControl(mButton));
    mRootWindow->hit = mOther;
    mServices.mousePosition = {500, 400};
    Events().clear();
    (void)mRootWindow->ProcessMouseButton(1, 1, 0, {500, 400}, 0);
    // The release goes to the capture control, in its own coordinates (it sits at 0, 0).
    EXPECT_EQ(Without("hit"), std::vector<std::string>{"button:Up 1 at 500,400"});
    // The release clears the pressed state back to 0 even though it went to the capture control.
    EXPECT_EQ(0u, mRootWindow->GetPointerButtons(0));

    ASSERT_EQ(S_OK, mRootWindow->ReleaseCaptureControl());
    Events().clear();
    // With no capture and no earlier press, a release over other reaches no control and returns
    // S_FALSE.
    EXPECT_EQ(S_FALSE, mRootWindow->ProcessMouseButton(1, 1, 0, {500, 400}, 0));
    EXPECT_TRUE(Without("hit").empty());
}

TEST_F(RootWindowRoutingTest, ADoubleClicksReleaseCarriesTheFlagAndTheNextClickDoesNot)
{
    mRootWindow->hit = mButton;
    // The capture makes every event go to button, and since button sits at 0,0 the coordinates
    // arrive unchanged.
    ASSERT_EQ(S_OK, mRootWindow->SetCaptureControl(mButton));
    (void)mRootWindow->ProcessMouseButton(2, 1, 0, {0, 0}, 0);
    (void)mRootWindow->ProcessMouseButton(1, 1, 0, {0, 0}, 0);
    (void)mRootWindow->ProcessMouseButton(0, 1, 0, {0, 0}, 0);
    (void)mRootWindow->ProcessMouseButton(1, 1, 0, {0, 0}, 0);
    // The double flag rides on the double press and on the release that follows it; the next
    // ordinary press and release come without it.
    EXPECT_EQ(Without("hit"),
              (std::vector<std::string>{"button:Down 1 at 0,0 double", "button:Up 1 at 0,0 double",
                                        "button:Down 1 at 0,0", "button:Up 1 at 0,0"}));
}

// The services put the pointer at 0,0 but the press is at 40,25, so the root window first sends a
// hover move (Enter, then Move at 30,15) and then hit-tests again for the press; button 4 and the
// Shift modifier do not change this.
TEST_F(RootWindowRoutingTest, APressAtANewPointMovesFirstAndHitsWithHover)
{
    mRootWindow->hit = mButton;
    mServices.mousePosition = {0, 0};
    (void)mRootWindow->ProcessMouseButton(0, 4, kKeyModifierShift, {40, 25}, 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"hit 40,25 hover", "button:Enter", "button:Move 30,15",
                                                  "hit 40,25 hover", "button:Down 4 at 30,15"}));
}

TEST_F(RootWindowRoutingTest, InactiveWindowsAndUnknownButtonsReachNoControl)
{
    mRootWindow->hit = mButton;
    mServices.active = false;
    EXPECT_EQ(S_FALSE, mRootWindow->ProcessMouseButton(0, 1, 0, {0, 0}, 0));
    EXPECT_EQ(S_FALSE, mRootWindow->ProcessMouseMove({3, 3}, 0, 0));
    EXPECT_EQ(S_FALSE, mRootWindow->ProcessMouseWheel({3, 3}, 0, 1));
    // Not even a hit test runs while the window is inactive.
    EXPECT_TRUE(Events().empty());
    mServices.active = true;
    (void)mRootWindow->ProcessMouseButton(0, 3, 0, {0, 0}, 0);
    // Button 3 is not delivered as a press; only the hover change that precedes it reaches the
    // button.
    EXPECT_EQ(Without("hit"), std::vector<std::string>{"button:Enter"});
}

TEST_F(RootWindowRoutingTest, WithACaptureOnlyTheCaptureControlCanBeHovered)
{
    ASSERT_EQ(S_OK, mRootWindow->SetCaptureControl(mButton));
    mRootWindow->hit = mOther;
    (void)mRootWindow->ProcessMouseMove({70, 80}, 0, 0);
    // During a capture, moves go to the capture control at 70,80 rather than at the hit's shifted
    // local point, and other is not hovered.
    EXPECT_EQ(Without("hit"), std::vector<std::string>{"button:Move 70,80"});
    EXPECT_FALSE(mRootWindow->GetHoverControl());
    mRootWindow->hit = mButton;
    (void)mRootWindow->ProcessMouseMove({71, 80}, 0, 0);
    // Hover is set once the hit is the capture control itself.
    EXPECT_EQ(mRootWindow->GetHoverControl().Get(), mButton.Get());
}

TEST_F(RootWindowRoutingTest, HoverMovesTheToolTipToTheControlWithAText)
{
    mButton->toolTip = u"Start the update";
    mRootWindow->hit = mButton;
    (void)mRootWindow->ProcessMouseMove({5, 5}, 0, 0);
    mRootWindow->hit = mOther;
    (void)mRootWindow->ProcessMouseMove({6, 5}, 0, 0);
    // The tip is shown before Enter; moving onto other, which has no text, turns the button's tip
    // off before Leave, and the local points are the client points less 10.
    EXPECT_EQ(Without("hit"), (std::vector<std::string>{"button:ToolTip on", "button:Enter",
                                                        "button:Move -5,-5", "button:ToolTip off",
                                                        "button:Leave", "other:Enter", "other:Move -4,-5"}));
    // No control holds the tip afterwards, since other has no text.
    EXPECT_FALSE(mRootWindow->GetToolTipControl());
}

TEST_F(RootWindowRoutingTest, AnUnhandledWheelStepReachesTheFocusControlWithClientCoordinates)
{
    mRootWindow->hit = mButton;
    mButton->wheelResult = S_FALSE;
    (void)mRootWindow->ProcessMouseWheel({120, 90}, 0, 1);
    // The third argument chose the vertical wheel here; the button declines, no focus control
    // exists yet, and the point stays in client coordinates (120,90, not 110,80).
    EXPECT_EQ(Without("hit"), (std::vector<std::string>{"button:Enter", "button:Wheel 1 at 120,90"}));
    mRootWindow->SetFocusControl(mOther);
    Events().clear();
    (void)mRootWindow->ProcessMouseWheel({120, 90}, 0, 2);
    // Direction 2 goes to HWheel; the button's S_FALSE passes the step on to the new focus
    // control.
    EXPECT_EQ(Without("hit"), (std::vector<std::string>{"button:HWheel 2", "other:HWheel 2"}));
}

TEST_F(RootWindowRoutingTest, LosingTheSystemCaptureTellsTheCaptureControl)
{
    ASSERT_EQ(S_OK, mRootWindow->SetCaptureControl(mButton));
    EXPECT_EQ(S_OK, mRootWindow->ProcessCaptureLost());
    EXPECT_EQ(Events(), std::vector<std::string>{"button:CaptureLost"});
    // The probe's own release inside CaptureLost is what empties the capture here.
    EXPECT_FALSE(mRootWindow->GetCaptureControl());
    // A second loss with no capture control returns S_FALSE.
    EXPECT_EQ(S_FALSE, mRootWindow->ProcessCaptureLost());
}

// --- Keys and focus ---------------------------------------------------------------------------------

TEST_F(RootWindowRoutingTest, KeysGoToTheFocusControlAtOnceOrAreDropped)
{
    RCPtr<LKeyParam> key;
    LKeyParam::Create(key, KeyCode(0x41, true, 0, kKeyModifierShift | kKeyModifierLeftShift), true);
    EXPECT_EQ(S_FALSE, mRootWindow->ProcessKey(key));
    // The key is dropped and not queued: the later delivery below logs only the key sent after
    // focus is set.
    EXPECT_TRUE(Events().empty());
    mRootWindow->SetFocusControl(mButton);
    EXPECT_EQ(S_OK, mRootWindow->ProcessKey(key));
    EXPECT_EQ(Events(), std::vector<std::string>{"button:Key " + Narrow(key->key.ToString())});
}

TEST_F(RootWindowRoutingTest, FocusNextWindowDoesNothingInAModalLoopAndCyclesWindowsOtherwise)
{
    RCPtr<LKeyParam> tab;
    LKeyParam::Create(tab, KeyCode::FromVirtualKey(0x09, 0), true);
    FakeWindowOSServices firstServices;
    FakeWindowOSServices secondServices;
    firstServices.active = false;
    secondServices.active = false;
    auto first = LRootWindow::Create(nullptr, &firstServices);
    auto second = LRootWindow::Create(nullptr, &secondServices);
    // Windows are registered in the order first, second, this one; Tab moves to the next window
    // after this one, wrapping to first, and Shift-Tab moves to the one before it, second.
    mApp.AddRootWindow(first);
    mApp.AddRootWindow(second);
    mApp.AddRootWindow(mRootWindow);
    mServices.modal = true;
    // In a modal loop the key is refused and no other window is focused.
    EXPECT_EQ(S_FALSE, mRootWindow->FocusNextWindow(tab));
    EXPECT_TRUE(firstServices.calls.empty());
    mServices.modal = false;
    EXPECT_EQ(S_OK, mRootWindow->FocusNextWindow(tab));
    EXPECT_EQ(firstServices.calls, std::vector<std::string>{"SetFocus"});
    RCPtr<LKeyParam> backTab;
    LKeyParam::Create(backTab, KeyCode::FromVirtualKey(0x09, kKeyModifierShift), true);
    EXPECT_EQ(S_OK, mRootWindow->FocusNextWindow(backTab));
    EXPECT_EQ(secondServices.calls, std::vector<std::string>{"SetFocus"});
    // The extra windows are unregistered and released here because TearDown only handles
    // mRootWindow.
    for (auto* window : {first.Get(), second.Get(), static_cast<LRootWindow*>(mRootWindow.Get())})
        mApp.RemoveRootWindow(window);
    (void)first->ReleaseInternalReferences();
    (void)second->ReleaseInternalReferences();
}

TEST_F(RootWindowRoutingTest, LosingTheWindowFocusEndsTheHover)
{
    mRootWindow->hit = mButton;
    (void)mRootWindow->ProcessMouseMove({5, 5}, 0, 0);
    Events().clear();
    (void)mRootWindow->ProcessWindowFocusLost();
    // Losing the window focus sends Leave to the hovered control and leaves both the hover and
    // focus slots empty.
    EXPECT_EQ(Events(), std::vector<std::string>{"button:Leave"});
    EXPECT_FALSE(mRootWindow->GetHoverControl());
    EXPECT_FALSE(mRootWindow->GetFocusControl());
}

// --- Sizes, close, drops ----------------------------------------------------------------------------

TEST(RootWindowSizeTest, ClampClientSizeWithoutARootControlKeepsAtLeastOnePixel)
{
    TestFrameworkApp app;
    FakeWindowOSServices services;
    auto rootWindow = LRootWindow::Create(nullptr, &services);
    struct Case {
        SizeL proposed;
        SizeL expected;
        int32_t changed;
    };
    // With no root control, each axis is raised to at least 1 and the result is 1 when anything
    // changed; for example {-5, 7} becomes {1, 7} and {640, 480} returns 0.
    for (const Case& c :
         {Case{{0, 0}, {1, 1}, 1}, Case{{-5, 7}, {1, 7}, 1}, Case{{640, 480}, {640, 480}, 0}}) {
        SizeL size = c.proposed;
        EXPECT_EQ(c.changed, rootWindow->ClampClientSize(size));
        EXPECT_EQ(c.expected.width, size.width);
        EXPECT_EQ(c.expected.height, size.height);
    }
    (void)rootWindow->ReleaseInternalReferences();
}

TEST_F(RootWindowRoutingTest, ClampClientSizeAppliesTheRootControlsLimits)
{
    LayoutSizeSpec minimum;
    LayoutSizeSpec maximum;
    // The current limits are read first so that only the absolute fields change.
    ASSERT_EQ(S_OK, mRoot->GetSizeLimits(0, minimum, maximum));
    minimum.absolute = 300;
    maximum.absolute = 900;
    ASSERT_EQ(S_OK, mRoot->SetSizeLimits(0, minimum, maximum));
    SizeL size{100, 200};
    // Only the limits for axis 0 were set, so the width goes from 100 up to 300 while the height
    // of 200 is left alone.
    EXPECT_EQ(1, mRootWindow->ClampClientSize(size));
    EXPECT_EQ(300, size.width);
    EXPECT_EQ(200, size.height);
    size = {1000, 200};
    EXPECT_EQ(1, mRootWindow->ClampClientSize(size));
    EXPECT_EQ(900, size.width);
    size = {500, 200};
    EXPECT_EQ(0, mRootWindow->ClampClientSize(size));
}

TEST_F(RootWindowRoutingTest, RequestCloseEndsTheLoopWithZeroAtTheNextIdleStep)
{
    // The request is deferred; no EndModal reaches the services until the idle step.
    EXPECT_EQ(S_OK, mRootWindow->RequestClose());
    EXPECT_TRUE(mServices.endModalResults.empty());
    (void)mRootWindow->ProcessIdle(true);
    EXPECT_EQ(mServices.endModalResults, std::vector<int32_t>{0});
}

TEST_F(RootWindowRoutingTest, ADropAsksTheTargetOnceAndHandsItTheFiles)
{
    RCPtr<FileNameList> files(new FileNameList());
    (void)files->Add(WString(u"/tmp/update.vbin"));
    mButton->acceptsDrop = true;
    mRootWindow->hit = mButton;
    EXPECT_EQ(S_OK, mRootWindow->DragEnter(files));
    // The first DragOver on a target asks it once; a second DragOver over the same target does not
    // ask again.
    EXPECT_TRUE(mRootWindow->DragOver({10, 10}));
    EXPECT_TRUE(mRootWindow->DragOver({11, 10}));
    mRootWindow->hit = nullptr;
    EXPECT_FALSE(mRootWindow->DragOver({900, 10}));
    mRootWindow->hit = mButton;
    // Returning after a miss asks the button again, which is the second CanAccept in the log.
    EXPECT_TRUE(mRootWindow->DragOver({12, 10}));
    EXPECT_EQ(S_OK, mRootWindow->Drop());
    EXPECT_EQ(S_OK, mRootWindow->DragLeave());
    // After DragLeave there is no target, so Drop returns S_FALSE.
    EXPECT_EQ(S_FALSE, mRootWindow->Drop());
    EXPECT_EQ(Without("hit"),
              (std::vector<std::string>{"button:CanAccept 1", "button:CanAccept 1", "button:AcceptDrop"}));
    // The drag hit test carries no " hover" suffix, so dragging never changes the hover control.
    EXPECT_EQ(Events().front(), "hit 10,10");
}

}  // namespace
