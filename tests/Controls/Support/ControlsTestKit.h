// The controls test kit: a test application with fake clock, key table and recorders, a headless root window over the test skin, input helpers, scenes and golden images.
//
// How to use the kit (link zq_controls_kit; label your suites `controls`):
//
//   #include "ControlsTestKit.h"
//   using namespace ZQ;
//   using namespace ZQTest;
//
//   class SliderTest : public ControlsTest {};             // a root window 640 x 360 over the test skin,
//                                                           // its root control "scene" installed
//   TEST_F(SliderTest, DragMovesTheThumb)
//   {
//       const ControlRCPtr slider = Add(u"slider", 20, 20, 200, 24);   // a top-level descriptor of
//                                                                       // tests/Controls/skins/Controls.dsc,
//                                                                       // placed under the scene
//       Listen(slider, {u"NID_VALUE_CHANGE"});                         // Events() gets "slider:NID_VALUE_CHANGE"
//       PressAt(30, 32); MoveTo(120, 32); ReleaseAt(120, 32);          // root-window client coordinates
//       Key(0x27);                                                     // a press of a virtual key (Right)
//       Idle(20);                                                      // 20 idle passes, 33 ms each
//       PixelImage image = Render();                                   // the whole window through Cairo
//       EXPECT_TRUE(MatchesSceneGolden(image, "Slider.png"));          // tests/Controls/golden, small tolerance
//   }
//
// The application (mApp, a ControlsTestApp) is the process-wide one while the test runs: its clock
// (mApp.NowMs(), mApp.StepMs()) is what LFrameworkApp::GetTime/GetTimeMs answer, its key table
// (mApp.SetKeyState) what GetKeyState answers, and it records pointer warps (cursorWarps), status
// texts (statusTexts, statusResets) and modal runs (modalRuns, answered with modalResult). Its factory
// knows every row of ZQ::GetFrameworkControlClassTable plus "Tests.Scene" (a plain LControl).
// mServices records every window-service call; CountCalls("RedrawNow"), CountCalls("SetCursor:") and
// CountCalls("SetTextInputActive:") count them. Skins: add what your classes need to
// tests/Controls/skins/Controls.dsc (colour parts only). The no-children fixture lives in NoChildren.h.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ControlsTestApp.h"
#include "PixelAssertions.h"
#include "PngWriter.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace ZQTest {

// Writes every notification it is registered for into the kit's event list as "label:NID_...".
class LControlEventListener : public ZQ::LNotificationClient {
public:
    LControlEventListener(std::string label, std::vector<std::string>* events)
        : mLabel(std::move(label)), mEvents(events)
    {
    }
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override;

private:
    std::string mLabel;
    std::vector<std::string>* mEvents;
};

// A root window (640 x 360 client) over recording window services, painting through the Cairo renderer,
// with the test skin loaded and its "scene" control installed as the root control.
// Skin images load as the control factory loads them while this lives; as a fixture member it spans
// SetUp to TearDown and gives the previous loader back afterwards.
class SkinImageLoading {
public:
    SkinImageLoading() : mPrevious(ZQ::LBitmap::SetImageLoader(&ZQ::LoadFileOrResource)) {}
    ~SkinImageLoading() { (void)ZQ::LBitmap::SetImageLoader(mPrevious); }
    SkinImageLoading(const SkinImageLoading&) = delete;
    SkinImageLoading& operator=(const SkinImageLoading&) = delete;

private:
    ZQ::LBitmap::ImageLoader mPrevious;
};

class ControlsTest : public ::testing::Test {
public:
    static constexpr int32_t kIdleStepMs = 33;
    static constexpr int32_t kWindowWidth = 640;
    static constexpr int32_t kWindowHeight = 360;

    void SetUp() override;
    void TearDown() override;

    // --- Building -----------------------------------------------------------------------------------------
    // A control made from the skin's top-level descriptor of that name, placed at (x, y) with that size in
    // the parent's client area (the root control when null), renamed when a new name is given.
    ZQ::ControlRCPtr Add(const char16_t* skinName, double x, double y, double width, double height,
                         const char16_t* newName = nullptr, const ZQ::ControlRCPtr& parent = nullptr);
    // The skin's top-level descriptor of that name (fails the test when missing).
    ZQ::RCPtr<ZQ::LControlDescriptor> SkinDescriptor(const char16_t* skinName);
    const ZQ::ControlRCPtr& Root() const { return mRootWindow->GetRootControl(); }

    // --- Input, in root-window client coordinates ------------------------------------------------------------
    ZQRESULT PressAt(int32_t x, int32_t y, uint32_t button = 1);
    ZQRESULT MoveTo(int32_t x, int32_t y);
    ZQRESULT ReleaseAt(int32_t x, int32_t y, uint32_t button = 1);
    // Move, press and release at the centre of the control.
    void Click(const ZQ::ControlRCPtr& control);
    // The centre of a control in root-window client coordinates.
    ZQ::PointL CentreOf(const ZQ::ControlRCPtr& control) const;
    // A press and a release of a virtual key (modifiers: Ctrl 1, Shift 8, Alt 64) through the root window.
    ZQRESULT Key(uint32_t virtualKey, uint32_t modifiers = 0);
    // Idle passes: each steps the clock, then runs the root window's idle step.
    void Idle(int32_t passes = 1, int32_t stepMs = kIdleStepMs);

    // --- Recorders ----------------------------------------------------------------------------------------------
    void Listen(const ZQ::ControlRCPtr& control, std::initializer_list<const char16_t*> names,
                const std::string& label = std::string());
    std::vector<std::string>& Events() { return mEvents; }
    size_t CountCalls(const std::string& prefix) const { return mServices.CallsStartingWith(prefix).size(); }

    // --- Scenes ---------------------------------------------------------------------------------------------------
    // The whole window painted through the root window into an offscreen Cairo surface.
    PixelImage Render();
    // Writes the image beside the other test images (TestImagePath) and returns the path.
    static std::string WriteScene(const PixelImage& image, const std::string& fileName);
    // The image against tests/Controls/golden/<fileName>, a small tolerance for antialiased text.
    static ::testing::AssertionResult MatchesSceneGolden(const PixelImage& image,
                                                         const std::string& fileName);

    ControlsTestApp mApp;
    FakeWindowOSServices mServices;
    ZQ::RCPtr<ZQ::LGDIRenderer> mRenderer{new ZQ::LGDIRenderer};
    ZQ::RCPtr<ZQ::LRootWindow> mRootWindow;
    ZQ::ConstRCPtr<ZQ::LApplicationDescriptor> mSkin;
    std::vector<ZQ::RCPtr<LControlEventListener>> mListeners;
    std::vector<std::string> mEvents;
};

}  // namespace ZQTest
