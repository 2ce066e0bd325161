// Tests of the root window's first half: dirty region, client rectangle, pointer and key state, cursor, capture, focus, modal end, idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class RootWindowTest : public ::testing::Test {
protected:
    // Clears the shared control event log so entries left by an earlier test cannot satisfy a
    // std::find below.
    void SetUp() override
    {
        ControlEvents().clear();
        mRootWindow = LRootWindow::Create(nullptr, &mServices);
    }
    // The null check covers the test that drops mRootWindow itself in order to check that the
    // cycle breaks.
    void TearDown() override
    {
        if (mRootWindow)
            (void)mRootWindow->ReleaseInternalReferences();
        mRootWindow = nullptr;
    }

    // Moves the pending dirty region out of the window and copies it into a vector for comparison.
    std::vector<RectEdges> TakeRegion()
    {
        RectList region;
        mRootWindow->TakeDirtyRegion(region);
        return std::vector<RectEdges>(region.begin(), region.end());
    }

    TestFrameworkApp mApp;
    FakeWindowOSServices mServices;
    RCPtr<LRootWindow> mRootWindow;
};

int64_t Area(const std::vector<RectEdges>& rects)
{
    int64_t area = 0;
    for (const RectEdges& r : rects)
        area += int64_t{r.right - r.left} * (r.bottom - r.top);
    return area;
}

}  // namespace

TEST_F(RootWindowTest, ClientRectComesFromTheServicesAndStartsAt1024By768)
{
    const RCPtr<LRootWindow> detached = LRootWindow::Create(nullptr, nullptr);
    // Without services the window reports a default 1024 by 768 client area at 0,0.
    EXPECT_EQ((RectL{0, 0, 1024, 768}), detached->GetClientRect());
    EXPECT_EQ((PointL{1024, 768}), detached->GetClientSize());
    (void)detached->ReleaseInternalReferences();

    mServices.clientRect = {0, 0, 640, 480};
    mServices.screenOrigin = {30, 40};
    // The origin comes from screenOrigin and the size from clientRect: origin {30, 40} with size
    // 640 by 480 gives {30, 40, 640, 480}.
    EXPECT_EQ((RectL{30, 40, 640, 480}), mRootWindow->GetClientRect());
    EXPECT_EQ((PointL{640, 480}), mRootWindow->GetClientSize());
}

TEST_F(RootWindowTest, DirtyRectanglesAreClippedToTheClientArea)
{
    mServices.clientRect = {0, 0, 100, 80};
    // Rectangles are given as x, y, width, height; -10..10 on each axis is clipped to the 0..10
    // part inside the 100 by 80 client area, and only that part is invalidated.
    EXPECT_EQ(S_OK, mRootWindow->AddDirtyRect({-10, -10, 20, 20}));
    EXPECT_EQ((std::vector<std::string>{"InvalidateRect:0,0,10,10"}),
              mServices.CallsStartingWith("InvalidateRect"));
    // Lying wholly outside, having zero width, or sitting at the edge of the int32 range each give
    // S_FALSE with no InvalidateRect call.
    EXPECT_EQ(S_FALSE, mRootWindow->AddDirtyRect({150, 10, 20, 20}));
    EXPECT_EQ(S_FALSE, mRootWindow->AddDirtyRect({10, 10, 0, 5}));
    EXPECT_EQ(S_FALSE, mRootWindow->AddDirtyRect({INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX}));
    EXPECT_EQ(1u, mServices.CallsStartingWith("InvalidateRect").size());
    EXPECT_EQ((std::vector<RectEdges>{{0, 0, 10, 10}}), TakeRegion());
}

TEST_F(RootWindowTest, OverlappingDirtyRectanglesAreKeptDisjointAndTakenOnce)
{
    ASSERT_EQ(S_OK, mRootWindow->AddDirtyRect({0, 0, 50, 50}));
    ASSERT_EQ(S_OK, mRootWindow->AddDirtyRect({25, 25, 50, 50}));
    ASSERT_EQ(S_OK, mRootWindow->AddDirtyRect({10, 10, 5, 5}));
    const std::vector<RectEdges> region = TakeRegion();
    for (size_t i = 0; i < region.size(); ++i) {
        for (size_t j = i + 1; j < region.size(); ++j)
            EXPECT_FALSE(region[i].Overlaps(region[j]));
    }
    // Two 50 by 50 squares overlapping in a 25 by 25 corner cover 2500 + 2500 - 625; the small
    // rectangle lies inside the first square and adds nothing.
    EXPECT_EQ(2500 + 2500 - 625, Area(region));
    // Taking the region empties it.
    EXPECT_TRUE(TakeRegion().empty());
}

TEST_F(RootWindowTest, WholeWindowDirtyAddsTheClientAreaAtTheNextTake)
{
    mServices.clientRect = {0, 0, 300, 200};
    mRootWindow->SetWholeWindowDirty();
    // The whole client area is added only when the region is taken, and only once.
    EXPECT_EQ((std::vector<RectEdges>{{0, 0, 300, 200}}), TakeRegion());
    EXPECT_TRUE(TakeRegion().empty());
    EXPECT_EQ(S_OK, mRootWindow->InvalidateAll());
    EXPECT_EQ((std::vector<RectEdges>{{0, 0, 300, 200}}), TakeRegion());
}

TEST_F(RootWindowTest, EndModalReachesTheServicesInTheNextIdleStep)
{
    // EndModal only records the request; the services see the result at the next idle step,
    // exactly once.
    EXPECT_EQ(S_OK, mRootWindow->EndModal(5));
    EXPECT_TRUE(mServices.endModalResults.empty());
    EXPECT_TRUE(mRootWindow->IsEndModalRequested());
    (void)mRootWindow->ProcessIdle(true);
    EXPECT_EQ((std::vector<int32_t>{5}), mServices.endModalResults);
    (void)mRootWindow->ProcessIdle(true);
    EXPECT_EQ(1u, mServices.endModalResults.size());

    const RCPtr<LRootWindow> detached = LRootWindow::Create(nullptr, nullptr);
    // A window without services cannot end a modal loop, so the request fails and nothing is
    // recorded.
    EXPECT_EQ(E_FAIL, detached->EndModal(3));
    EXPECT_FALSE(detached->IsEndModalRequested());
    (void)detached->ReleaseInternalReferences();
}

TEST_F(RootWindowTest, ApplicationIdleRunsTheCentersAndEveryRootWindow)
{
    mApp.AddRootWindow(mRootWindow);
    // Adding the same window twice registers it once.
    mApp.AddRootWindow(mRootWindow);
    EXPECT_EQ(1u, mApp.GetRootWindowCount());
    ASSERT_EQ(S_OK, mRootWindow->EndModal(7));
    ASSERT_EQ(S_OK, mRootWindow->Post(LNotification::Create(u"NID_TEST_QUEUED")));
    (void)mApp.Idle(true);
    EXPECT_EQ((std::vector<int32_t>{7}), mServices.endModalResults);
    EXPECT_EQ(0u, mRootWindow->GetCount());
    mApp.RemoveRootWindow(mRootWindow.Get());
    EXPECT_EQ(0u, mApp.GetRootWindowCount());
    EXPECT_EQ(-1, mApp.FindRootWindow(mRootWindow.Get()));
}

TEST_F(RootWindowTest, PointerStateComesFromTheServicesWhenActiveElseFromTheApplication)
{
    mServices.mousePosition = {12, 34};
    mServices.mouseButtons = 1;
    mApp.cursorPosition = {130, 90};
    mApp.mouseButtons = 4;
    EXPECT_EQ((PointL{12, 34}), mRootWindow->GetMousePosition());
    EXPECT_EQ(1u, mRootWindow->GetMouseButtons());
    mServices.active = false;
    // When the window is inactive, the position is derived from the application's cursor position
    // of 130,90 (here 30,40) and the buttons come from the application.
    EXPECT_EQ((PointL{30, 40}), mRootWindow->GetMousePosition());
    EXPECT_EQ(4u, mRootWindow->GetMouseButtons());

    const RCPtr<LRootWindow> detached = LRootWindow::Create(nullptr, nullptr);
    EXPECT_EQ((PointL{0, 0}), detached->GetMousePosition());
    EXPECT_EQ(0u, detached->GetMouseButtons());
    // A window without services reports no pointer state and returns 0 from SetCursor.
    EXPECT_EQ(0u, detached->SetCursor(5));
    (void)detached->ReleaseInternalReferences();
}

TEST_F(RootWindowTest, KeyModifiersComeFromTheApplicationsKeyState)
{
    EXPECT_EQ(0u, mRootWindow->GetKeyModifiers());
    mApp.keysDown = {0x11, 0x12};
    // Modifiers are built only from the application's list of keys held down: no keys gives 0, the
    // two keys listed give 0x41 and the single key gives 0x8.
    EXPECT_EQ(0x41u, mRootWindow->GetKeyModifiers());
    mApp.keysDown = {0x10};
    EXPECT_EQ(0x8u, mRootWindow->GetKeyModifiers());
}

TEST_F(RootWindowTest, ANullCursorStandsForTheArrowCursor)
{
    EXPECT_EQ(0u, mRootWindow->SetCursor(0x55));
    // SetCursor returns the previous cursor, 0 at first; passing 0 sends the application's arrow
    // cursor to the services.
    EXPECT_EQ(0x55u, mRootWindow->SetCursor(0));
    EXPECT_EQ(mApp.arrowCursor, mServices.cursor);
}

TEST_F(RootWindowTest, TextInputIsActivatedOnlyForTheFocusControl)
{
    const ControlRCPtr box = Build(MakeDescriptor(u"box"));
    mRootWindow->SetTextInputActive(true, box, 3);
    // The box is not the focus control, so the request is ignored.
    EXPECT_TRUE(mServices.CallsStartingWith("SetTextInputActive").empty());
    mRootWindow->SetFocusControl(box);
    mRootWindow->SetTextInputActive(true, box, 3);
    mRootWindow->SetTextInputActive(false, box, 4);
    // Once the box has focus, the flag and the third argument reach the services unchanged.
    EXPECT_EQ((std::vector<std::string>{"SetTextInputActive:1,3", "SetTextInputActive:0,4"}),
              mServices.CallsStartingWith("SetTextInputActive"));
    // Saving moves the focus control into the saved slot and leaves focus empty.
    mRootWindow->SaveFocusControl();
    EXPECT_FALSE(mRootWindow->GetFocusControl());
    EXPECT_EQ(box.Get(), mRootWindow->GetSavedFocusControl().Get());
}

TEST_F(RootWindowTest, ANewCaptureControlTakesTheCaptureFromThePreviousOne)
{
    const ControlRCPtr top = Build(MakeDescriptor(u"top"));
    ASSERT_EQ(S_OK, top->SetRootWindow(mRootWindow));
    const ControlRCPtr first = Build(MakeDescriptor(u"first"), top);
    const ControlRCPtr second = Build(MakeDescriptor(u"second"), top);
    // A null capture control is rejected with E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, mRootWindow->SetCaptureControl(nullptr));
    AsRecording(first)->SetPressedForTest(true, false);
    ASSERT_EQ(S_OK, mRootWindow->SetCaptureControl(first));
    EXPECT_EQ(first.Get(), mRootWindow->GetCaptureControl().Get());
    ASSERT_EQ(S_OK, mRootWindow->SetCaptureControl(second));
    // Taking the capture for second clears first's capture flag.
    EXPECT_FALSE(AsRecording(first)->HasCaptureFlag());
    EXPECT_EQ(second.Get(), mRootWindow->GetCaptureControl().Get());
    EXPECT_EQ(S_OK, mRootWindow->ReleaseCaptureControl());
    EXPECT_FALSE(mRootWindow->GetCaptureControl());
    (void)top->Detach();
}

TEST_F(RootWindowTest, WindowRectMovesTheNativeWindowOnlyWhenItDiffers)
{
    mServices.clientRect = {0, 0, 400, 300};
    mServices.screenOrigin = {10, 20};
    // A rectangle equal to the current client rectangle (origin plus size) is a no-op and returns
    // S_FALSE.
    EXPECT_EQ(S_FALSE, mRootWindow->SetWindowRect({10, 20, 400, 300}));
    EXPECT_TRUE(mServices.CallsStartingWith("SetClientRect").empty());
    EXPECT_EQ(S_OK, mRootWindow->SetWindowRect({50, 60, 500, 350}));
    EXPECT_EQ((std::vector<std::string>{"SetClientRect:50,60,500,350"}),
              mServices.CallsStartingWith("SetClientRect"));
    // After the move the client rectangle reads back the new value.
    EXPECT_EQ((RectL{50, 60, 500, 350}), mRootWindow->GetClientRect());
}

TEST_F(RootWindowTest, DisplayRectIsRecordedAfterTheApplicationsHook)
{
    mRootWindow->SetDisplayRect({5, 5, 100, 100}, {0, 0, 1920, 1080});
    mRootWindow->SetDisplayRect({5, 5, 100, 100}, {0, 0, 2560, 1440});
    // Each call hands the application's hook the old and new display rectangles, so the window
    // stores the new one only after the hook has seen the previous one, starting from all zero.
    EXPECT_EQ((std::vector<std::string>{"0,0,0,0->0,0,1920,1080", "0,0,1920,1080->0,0,2560,1440"}),
              mApp.displayChanges);
    EXPECT_EQ((RectL{0, 0, 2560, 1440}), mRootWindow->GetDisplayRect());
}

TEST_F(RootWindowTest, InstallingARootControlFillsTheClientAreaAndReleasesCleanly)
{
    mServices.clientRect = {0, 0, 320, 240};
    const ControlRCPtr top = Build(MakeDescriptor(u"main"));
    const int32_t internalBefore = mRootWindow->GetInternalReferenceCount();
    // Installing the root control links it back to the window, gives it a layout that fills the
    // client area, and marks the whole 320 by 240 area dirty.
    ASSERT_EQ(S_OK, mRootWindow->SetRootControl(top));
    EXPECT_EQ(top.Get(), mRootWindow->GetRootControl().Get());
    EXPECT_EQ(mRootWindow.Get(), top->GetRootWindow().Get());
    // The root control's reference back counts as internal.
    EXPECT_EQ(internalBefore + 1, mRootWindow->GetInternalReferenceCount());
    const LLayoutDescriptor::SizeSpec width = top->GetLayout()->GetSize(LLayoutDescriptor::kX);
    EXPECT_EQ(LLayoutDescriptor::kSizeClient, width.reference);
    EXPECT_EQ(1.0f, width.relative);
    EXPECT_EQ(LLayoutDescriptor::kPositionClient,
              top->GetLayout()->GetPosition(LLayoutDescriptor::kY).reference);
    EXPECT_EQ((std::vector<RectEdges>{{0, 0, 320, 240}}), TakeRegion());

    // Releasing the last outside reference breaks the cycle through the root control.
    const int before = LRecordingControl::Destroyed();
    // The control survives because the test still holds top, but its link to the window is gone.
    mRootWindow = nullptr;
    EXPECT_EQ(nullptr, top->GetRootWindow().Get());
    EXPECT_EQ(before, LRecordingControl::Destroyed());
}

TEST_F(RootWindowTest, ModalWindowMemberHoldsTheWindowShownOverThisOne)
{
    const RCPtr<LRootWindow> dialog = LRootWindow::Create(nullptr, nullptr);
    mRootWindow->SetModalWindow(dialog);
    EXPECT_EQ(dialog.Get(), mRootWindow->GetModalWindow().Get());
    mRootWindow->SetModalWindow(nullptr);
    // The member only holds the dialog; setting null clears it.
    EXPECT_FALSE(mRootWindow->GetModalWindow());
    (void)dialog->ReleaseInternalReferences();
}

TEST_F(RootWindowTest, CreateRootControlInstallsTheFactorysTopLevelControlAndTheEmptyNameRemovesIt)
{
    // A single skin holding one control descriptor named mainControl, with a LABEL, is registered
    // with the application's factory.
    RCPtr<LControlDescriptor> main(
        new LControlDescriptor(RecordingClassName(), WString(u"mainControl"), WString(), WString(u"Skin1")));
    ASSERT_GE(main->SetLayoutDescriptor(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor())), 0);
    SetLabel(main, u"LABEL", u"Firmware Updater");
    RCPtrArray<LControlDescriptor, 1, 0> controls;
    (void)controls.AddItem(main);
    RCPtr<LAppSkin> skin;
    LAppSkin::Create(skin, AppSkinName(WString(u"Skin1")), {}, {}, controls);
    RCPtrArray<LAppSkin, 1, 0> skins;
    (void)skins.AddItem(skin);
    RCPtr<LApplicationDescriptor> application;
    LApplicationDescriptor::Create(application, WString(u"App"), skins);
    ASSERT_EQ(S_OK, mApp.mFactory->SetApplicationDescriptor(application));
    ASSERT_EQ(S_OK, mApp.mFactory->SetCurrentSkinIndex(0));

    // The factory builds the named control and installs it as the root control, and the label
    // becomes the native window title.
    ASSERT_EQ(S_OK, mRootWindow->CreateRootControl(WString(u"mainControl")));
    const ControlRCPtr root = mRootWindow->GetRootControl();
    ASSERT_TRUE(root);
    EXPECT_EQ("mainControl", Narrow(root->GetName()));
    EXPECT_EQ(mRootWindow.Get(), root->GetRootWindow().Get());
    EXPECT_EQ((std::vector<std::string>{"SetTitle:Firmware Updater"}),
              mServices.CallsStartingWith("SetTitle"));

    // An empty name removes the root control, which loses its window and logs RootWindowLost.
    EXPECT_EQ(S_OK, mRootWindow->CreateRootControl(WString()));
    EXPECT_FALSE(mRootWindow->GetRootControl());
    EXPECT_FALSE(root->GetRootWindow());
    EXPECT_NE(ControlEvents().end(),
              std::find(ControlEvents().begin(), ControlEvents().end(), "mainControl:RootWindowLost"));
    (void)mApp.mFactory->SetApplicationDescriptor(nullptr);
}
