// The controls test kit: the test application's recorders, the skin loading, input helpers, idle passes and scene rendering.
#include "ControlsTestKit.h"

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Controls/ControlClassTable.h"
#include "ZQFramework/Controls/ToolTip.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "ZQFramework/Renderer/RenderContextInfo.h"

namespace ZQTest {

using namespace ZQ;

// --- ControlsTestApp -------------------------------------------------------------------------------------------

ControlsTestApp::ControlsTestApp()
{
    (void)RegisterFrameworkControlClasses(*mFactory);
    (void)mFactory->RegisterControlClass(WString(u"Tests.Scene"), &LControl::Create<LControl>);
}

ControlsTestApp::~ControlsTestApp() = default;

// A key never given to SetKeyState answers up and not toggled; a key that was set answers exactly
// the pair last stored for it.
void ControlsTestApp::GetKeyState(int32_t virtualKey, bool& down, bool& toggled)
{
    const auto found = mKeyStates.find(virtualKey);
    down = found != mKeyStates.end() && found->second.first;
    toggled = found != mKeyStates.end() && found->second.second;
}

// Moves nothing: the point is only recorded, and the answer is whatever cursorWarpResult holds, so
// a test can make a warp fail.
ZQRESULT ControlsTestApp::SetCursorPos(const PointL& screenPoint)
{
    cursorWarps.push_back(screenPoint);
    return cursorWarpResult;
}

// The text is kept narrowed to a std::string with its immediate flag; statusResult, shared with
// ResetStatusText, is the answer of both.
ZQRESULT ControlsTestApp::SetStatusText(const WString& text, bool immediate)
{
    statusTexts.push_back({Narrow(text), immediate});
    return statusResult;
}

ZQRESULT ControlsTestApp::ResetStatusText(bool immediate)
{
    statusResets.push_back(immediate);
    return statusResult;
}

// Runs no loop: the control's name (or "(null)" for an empty pointer) is recorded and modalResult
// comes back at once, so the caller sees its run end with that result; the flag is ignored.
int32_t ControlsTestApp::DoModal(const RCPtr<LControl>& control, bool)
{
    modalRuns.push_back(control ? Narrow(control->GetName()) : std::string("(null)"));
    return modalResult;
}

// A fresh framework string table is built on every call; when none comes back or the id is
// unknown, the text stays empty.
WString ControlsTestApp::FrameworkString(const char16_t* id)
{
    ConstRCPtr<LStringTable> table;
    LControlFactory::CreateFrameworkStringTable(table);
    WString text;
    if (table)
        (void)table->GetString(id, text);
    return text;
}

// --- LControlEventListener ---------------------------------------------------------------------------------------

NHRESULT LControlEventListener::ReceiveNotification(const NotificationDistributorRCPtr&,
                                                    const ConstNotificationRCPtr& notification)
{
    // An event from a listener labelled "slider" for NID_VALUE_CHANGE is stored as
    // "slider:NID_VALUE_CHANGE"; every notification answers NH_HANDLED.
    mEvents->push_back(mLabel + ":" + Narrow(notification->GetNotificationName()));
    return NH_HANDLED;
}

// --- ControlsTest ------------------------------------------------------------------------------------------------

void ControlsTest::SetUp()
{
    // The tooltip's last hide time is static and so outlives a test; clearing it here and again in
    // TearDown keeps one test's tooltip timing out of the next.
    LToolTip::ResetLastHideTime();
    mServices.clientRect = {0, 0, kWindowWidth, kWindowHeight};
    // The pointer starts outside the 640 x 360 client area, so no control begins under it.
    mServices.mousePosition = {-100, -100};
    JsonSkinStorageBackend backend;
    backend.SetBasePath(WString(ZQ_CONTROLS_SKIN_DIR));
    // Each ASSERT returns from SetUp on failure, so a step runs only after the ones before it
    // succeeded; the skin has to be the factory's descriptor with skin 0 current before the root
    // control is made from it.
    ASSERT_EQ(S_OK, backend.LoadApplicationDescriptor(mSkin, WString(u"Controls.dsc")));
    ASSERT_EQ(S_OK, mApp.mFactory->SetApplicationDescriptor(mSkin));
    ASSERT_EQ(S_OK, mApp.mFactory->SetCurrentSkinIndex(0));
    mRootWindow = LRootWindow::Create(RCPtr<LRenderer>(mRenderer.Get()), &mServices);
    mApp.AddRootWindow(mRootWindow);
    // The root control comes from the skin's "scene" descriptor and is laid out once before the
    // test body runs.
    ASSERT_EQ(S_OK, mRootWindow->CreateRootControl(WString(u"scene")));
    ASSERT_TRUE(Root());
    (void)Root()->UpdateLayout();
}

void ControlsTest::TearDown()
{
    // Listeners are unregistered before the window and the root control release their references.
    for (const RCPtr<LControlEventListener>& listener : mListeners)
        (void)listener->UnregisterForAllNotifications();
    mListeners.clear();
    if (mRootWindow) {
        // The root control is held here so it can still be released after the window has been
        // removed and has released its own references.
        const ControlRCPtr root = Root();
        mApp.RemoveRootWindow(mRootWindow.Get());
        (void)mRootWindow->ReleaseInternalReferences();
        if (root)
            (void)root->ReleaseInternalReferences();
    }
    mRootWindow = nullptr;
    (void)mApp.mFactory->SetApplicationDescriptor(nullptr);
    LToolTip::ResetLastHideTime();
}

RCPtr<LControlDescriptor> ControlsTest::SkinDescriptor(const char16_t* skinName)
{
    // A missing name fails the test through EXPECT, not ASSERT, so the caller goes on and receives
    // a null pointer.
    const RCPtr<LControlDescriptor>& descriptor = mApp.mFactory->FindControlDescriptor(WString(skinName));
    EXPECT_TRUE(descriptor) << "no top-level control \"" << Narrow(WString(skinName))
                            << "\" in the test skin";
    return descriptor;
}

ControlRCPtr ControlsTest::Add(const char16_t* skinName, double x, double y, double width, double height,
                               const char16_t* newName, const ControlRCPtr& parent)
{
    const RCPtr<LControlDescriptor> source = SkinDescriptor(skinName);
    // The missing skin name has already failed the test in SkinDescriptor; nothing is created.
    if (!source)
        return nullptr;
    RCPtr<LLayoutDescriptor> layout;
    // The layout is copied so the shared top-level descriptor keeps its own; only the absolute
    // parts change, while relative parts and anchors stay as the skin sets them. Example:
    // Add(u"slider", 20, 20, 200, 24) gives x 20, y 20, width 200, height 24.
    source->GetLayout()->CreateCopy(layout);
    for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
        LayoutPositionSpec position = layout->GetPosition(axis);
        position.absolute = axis == LLayoutDescriptor::kX ? x : y;
        layout->SetPosition(axis, position);
        LayoutSizeSpec size = layout->GetSize(axis);
        size.absolute = axis == LLayoutDescriptor::kX ? width : height;
        layout->SetSize(axis, size);
    }
    RCPtr<LControlDescriptor> descriptor;
    mApp.mFactory->CreateDerivedDescriptor(descriptor, source, layout,
                                           newName ? WString(newName) : WString(skinName));
    ControlRCPtr control;
    // A null parent means the root control.
    const ControlRCPtr& owner = parent ? parent : Root();
    mApp.mFactory->CreateControl(control, descriptor, ConstRCPtr<LControl>(owner.Get()));
    // Laid out at once so the control's rect, and so CentreOf, holds the new size before any input
    // arrives.
    if (control)
        (void)control->UpdateLayout();
    return control;
}

ZQRESULT ControlsTest::PressAt(int32_t x, int32_t y, uint32_t button)
{
    // The services' pointer position and button mask change before the event, so anything asked of
    // the services during it sees the new state; action 0 is the press, ReleaseAt sends 1.
    mServices.mousePosition = {x, y};
    mServices.mouseButtons |= button;
    return mRootWindow->ProcessMouseButton(0, button, 0, {x, y}, 0);
}

ZQRESULT ControlsTest::MoveTo(int32_t x, int32_t y)
{
    mServices.mousePosition = {x, y};
    return mRootWindow->ProcessMouseMove({x, y}, 0, 0);
}

ZQRESULT ControlsTest::ReleaseAt(int32_t x, int32_t y, uint32_t button)
{
    mServices.mousePosition = {x, y};
    // Only this button's bit is cleared, so other buttons held stay down.
    mServices.mouseButtons &= ~button;
    return mRootWindow->ProcessMouseButton(1, button, 0, {x, y}, 0);
}

PointL ControlsTest::CentreOf(const ControlRCPtr& control) const
{
    // Root position plus half the size, truncated toward zero: origin (20, 20) and size 200 x 24
    // give (120, 32).
    const PointD origin = control->GetRootPosition();
    const RectD& rect = control->GetRect();
    return {static_cast<int32_t>(origin.x + rect.width / 2),
            static_cast<int32_t>(origin.y + rect.height / 2)};
}

void ControlsTest::Click(const ControlRCPtr& control)
{
    // The move comes first so the window sees the pointer over the control before the press.
    const PointL centre = CentreOf(control);
    (void)MoveTo(centre.x, centre.y);
    (void)PressAt(centre.x, centre.y);
    (void)ReleaseAt(centre.x, centre.y);
}

ZQRESULT ControlsTest::Key(uint32_t virtualKey, uint32_t modifiers)
{
    RCPtr<LKeyParam> press;
    // The release is the same key code with kPressedBit cleared; only the press's result is
    // returned, the release's is dropped.
    LKeyParam::Create(press, KeyCode::FromVirtualKey(virtualKey, modifiers), true);
    const ZQRESULT result = mRootWindow->ProcessKey(press);
    KeyCode released = KeyCode::FromVirtualKey(virtualKey, modifiers);
    released.code &= ~KeyCode::kPressedBit;
    RCPtr<LKeyParam> release;
    LKeyParam::Create(release, released, true);
    (void)mRootWindow->ProcessKey(release);
    return result;
}

void ControlsTest::Idle(int32_t passes, int32_t stepMs)
{
    for (int32_t i = 0; i < passes; ++i) {
        // The clock steps before each pass, so timers see the time already advanced: Idle(20)
        // moves it 20 x 33 = 660 ms.
        mApp.StepMs(static_cast<uint32_t>(stepMs));
        (void)mRootWindow->ProcessIdle(true);
    }
}

void ControlsTest::Listen(const ControlRCPtr& control, std::initializer_list<const char16_t*> names,
                          const std::string& label)
{
    // An empty label falls back to the control's name; a name that fails to register (id 0) fails
    // the test and returns at once, before the listener is kept for TearDown.
    const RCPtr<LControlEventListener> listener(
        new LControlEventListener(label.empty() ? Narrow(control->GetName()) : label, &mEvents));
    for (const char16_t* name : names)
        ASSERT_NE(0u,
                  listener->RegisterForNotification(NotificationDistributorRCPtr(control.Get()), name, 0));
    mListeners.push_back(listener);
}

PixelImage ControlsTest::Render()
{
    PixelImage image;
    RCPtr<LRenderContextInfo> context;
    EXPECT_EQ(S_OK, mRenderer->InitRenderContextInfo({0, 0, kWindowWidth, kWindowHeight},
                                                     Platform::WindowHandle::Null, true, context));
    const RCPtr<LGDIRenderContextInfo> cairo(dynamic_cast<LGDIRenderContextInfo*>(context.Get()));
    // Any context type other than LGDIRenderContextInfo fails the test and yields an empty image.
    if (!cairo) {
        ADD_FAILURE() << "the Cairo renderer made no Cairo context";
        return image;
    }
    RectList region;
    region.AddRect({0, 0, kWindowWidth, kWindowHeight});
    // The whole window is both the paint region and the context's update region, so every pixel is
    // repainted.
    cairo->GetUpdateRegion().AddRect({0, 0, kWindowWidth, kWindowHeight});
    (void)mRenderer->RenderStart(context);
    EXPECT_EQ(S_OK, mRootWindow->Paint(region));
    // The pixels are copied out of the front surface before RenderFinish.
    image = ImageFromSurface(cairo->GetFrontSurface()->GetSurface());
    (void)mRenderer->RenderFinish(context);
    return image;
}

std::string ControlsTest::WriteScene(const PixelImage& image, const std::string& fileName)
{
    const std::string path = TestImagePath(fileName);
    WritePng(image, path);
    return path;
}

::testing::AssertionResult ControlsTest::MatchesSceneGolden(const PixelImage& image,
                                                            const std::string& fileName)
{
    return MatchesGolden(image, std::string(ZQ_CONTROLS_GOLDEN_DIR) + "/" + fileName, 8, 24);
}

}  // namespace ZQTest
