// Tests of the native window over the headless window service: painting through the Cairo renderer, the modal loop, input routing, close, drops, cursors, size limits and the placement record.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Window/HeadlessWindowSystem.h"
#include "Platform/Window/WindowPlacement.h"
#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Ordered log of what the probe receives, shared by every test and cleared in each SetUp, so a
// test can compare whole sequences such as the draw counts.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Turns a packed ARGB value into a ColorF; PixelAt later masks the alpha off, so 0xFFFF0080 reads
// back as 0xFF0080.
ColorF Argb(uint32_t argb)
{
    ColorF colour;
    ColorFromArgb(colour, argb);
    return colour;
}

// Fills itself with one colour and records what reaches it.
class LPaintProbe : public LControl {
public:
    LPaintProbe() : LControl(nullptr, WString(u"probe")) {}

    // Logs the number of rectangles in the update region, then fills each one by turning its edges
    // into a position and size: left 50 and right 60 give a width of 10.
    ZQRESULT Draw(const RCPtr<LRenderer>& renderer, const RectList& region, std::vector<ControlRCPtr>&,
                  int32_t) override
    {
        Events().push_back("Draw " + std::to_string(region.GetCount()));
        // Throws after the draw is logged, so the throwing test can check that the renderer closed
        // its contexts anyway.
        if (throwOnDraw)
            throw std::runtime_error("broken");
        for (const RectEdges& r : region)
            renderer->FillRect({r.left, r.top, r.right - r.left, r.bottom - r.top}, colour, false);
        return S_OK;
    }
    ZQRESULT MouseButtonDown(const RCPtr<LMouseButtonParam>& p) override
    {
        Events().push_back("Down " + std::to_string(p->button) + " at " + std::to_string(p->x) + "," +
                           std::to_string(p->y));
        return S_OK;
    }
    ZQRESULT KeyInput(const RCPtr<LKeyParam>& p) override
    {
        Events().push_back("Key " + Narrow(p->ToString()));
        return S_OK;
    }
    // Logs only the first file name and accepts every drop, so the drop test sees the offer and
    // then the drop.
    bool CanAcceptFileDrop(const RCPtr<FileNameList>& files) override
    {
        Events().push_back("CanAccept " + Narrow(files->GetAt(0)));
        return true;
    }
    ZQRESULT AcceptFileDrop(const RCPtr<FileNameList>&) override
    {
        Events().push_back("Drop");
        return S_OK;
    }
    // Answers every hit itself with the point unchanged, so routed clicks and drops land on the
    // probe at window coordinates.
    void FindControlAtPoint(ControlRCPtr& out, const PointL& point, bool, PointL& local, int32_t&) override
    {
        out = ControlRCPtr(this);
        local = point;
    }

    // Default fill colour, which the pixel checks read back as 0xFF0080.
    ColorF colour = Argb(0xFFFF0080u);
    bool throwOnDraw = false;
};

class OSWindowTest : public ::testing::Test {
protected:
    // Each test gets a 200 x 150 client area at (100, 80) drawn by the Cairo renderer, with the
    // probe as root control; TakeCalls empties the system's call log so later checks see only the
    // test's own calls.
    void SetUp() override
    {
        Events().clear();
        RegisterGDIRenderer();
        mWindow = new OSWindow(mSystem);
        Platform::WindowOptions options;
        options.title = "Updater";
        options.clientRect = {100, 80, 200, 150};
        ASSERT_TRUE(mWindow->Create(options));
        ASSERT_EQ(S_OK, mWindow->CreateRenderer(LRenderer::kTypeCairo));
        mProbe = new LPaintProbe();
        ASSERT_EQ(S_OK, mWindow->GetRootWindow()->SetRootControl(mProbe));
        (void)mSystem.TakeCalls();
    }
    // Deletes the window unless a test has already ended it and nulled the pointer; deleting a
    // null pointer does nothing.
    void TearDown() override
    {
        delete mWindow;
        mProbe = nullptr;
    }
    // The pitch is in bytes and each pixel is four, so the row stride is pitch / 4 pixels: a pitch
    // of 800 puts (55, 55) at index 55 * 200 + 55 = 11055. The mask drops the alpha byte.
    uint32_t PixelAt(int32_t x, int32_t y)
    {
        Platform::WindowSurface* surface = mSystem.GetSurface(mWindow->GetHandle());
        return surface->GetPixels()[y * (surface->GetPitch() / 4) + x] & 0xFFFFFFu;
    }
    // Runs the window's loop until the idle step after the injected input; the window is gone then.
    int32_t RunOnce(int32_t result)
    {
        (void)mWindow->GetRootWindow()->EndModal(result);
        // EndModal is requested before the loop starts, so the loop handles the injected input and
        // then returns the result at idle; nulling mWindow keeps TearDown from deleting it again.
        const int32_t got = mWindow->RunModal();
        mWindow = nullptr;
        return got;
    }

    // Declared first, so the application is built before the window system and destroyed after it.
    TestFrameworkApp mApp;
    Platform::HeadlessWindowSystem mSystem;
    OSWindow* mWindow = nullptr;
    RCPtr<LPaintProbe> mProbe;
};

// Window 1 is the fixture's window in the headless system's numbering (its calls name it as 1);
// the dialog test switches to 2.
Platform::WindowInput Input(Platform::WindowInputKind kind)
{
    Platform::WindowInput input;
    input.kind = kind;
    input.windowId = 1;
    return input;
}

// The client origin is (100, 80), so screen point (110, 90) maps to client y 10.
TEST_F(OSWindowTest, TheRootWindowIsRegisteredAndReadsTheClientArea)
{
    EXPECT_EQ(mApp.GetRootWindow(0).Get(), mWindow->GetRootWindow().Get());
    RectL client{};
    EXPECT_EQ(S_OK, mWindow->GetClientRect(client));
    EXPECT_EQ(200, client.width);
    EXPECT_EQ(150, client.height);
    EXPECT_EQ(100, mWindow->ClientToScreen({0, 0}).x);
    EXPECT_EQ(10, mWindow->ScreenToClient({110, 90}).y);
}

TEST_F(OSWindowTest, PaintsDrawTheDirtyRectanglesOrTheWholeViewportIntoTheWindowSurface)
{
    ASSERT_TRUE(mSystem.PaintNow(mWindow->GetHandle()));
    EXPECT_EQ(0xFF0080u, PixelAt(0, 0));
    EXPECT_EQ(0xFF0080u, PixelAt(199, 149));

    // Only the two dirty rectangles are repainted in green: (55, 55) lies inside the second, while
    // (30, 30) keeps the first colour.
    mProbe->colour = Argb(0xFF00FF00u);
    ASSERT_EQ(S_OK, mWindow->GetRootWindow()->AddDirtyRect({0, 0, 10, 10}));
    ASSERT_EQ(S_OK, mWindow->GetRootWindow()->AddDirtyRect({50, 50, 10, 10}));
    ASSERT_TRUE(mSystem.PaintNow(mWindow->GetHandle()));
    EXPECT_EQ(0x00FF00u, PixelAt(55, 55));
    EXPECT_EQ(0xFF0080u, PixelAt(30, 30));

    // A resize makes the whole viewport the one update rectangle.
    Platform::WindowInput resized = Input(Platform::WindowInputKind::Resized);
    resized.size = {200, 150};
    // After the resize, the 5 x 5 invalidation still repaints everything: (30, 30) lies outside it
    // and turns green, and the log shows one rectangle.
    mWindow->HandleWindowInput(resized);
    mSystem.Invalidate(mWindow->GetHandle(), {0, 0, 5, 5});
    ASSERT_TRUE(mSystem.PaintNow(mWindow->GetHandle()));
    EXPECT_EQ(0x00FF00u, PixelAt(30, 30));
    EXPECT_EQ(Events(), (std::vector<std::string>{"Draw 1", "Draw 2", "Draw 1"}));
}

TEST_F(OSWindowTest, AThrowingControlLeavesThePaintFinished)
{
    mProbe->throwOnDraw = true;
    ASSERT_TRUE(mSystem.PaintNow(mWindow->GetHandle()));
    // Zero active contexts shows the paint was closed even though Draw threw; the next full paint
    // then works normally.
    EXPECT_EQ(0u, mWindow->GetRootWindow()->GetRenderer()->GetActiveContextCount());
    mProbe->throwOnDraw = false;
    mSystem.InvalidateAll(mWindow->GetHandle());
    ASSERT_TRUE(mSystem.PaintNow(mWindow->GetHandle()));
    EXPECT_EQ(0xFF0080u, PixelAt(20, 20));
}

TEST_F(OSWindowTest, EndModalAtIdleEndsTheLoopWithItsResult)
{
    EXPECT_EQ(5, RunOnce(5));
    // Ending the loop also removes the window from the application's root windows.
    EXPECT_EQ(0u, mApp.GetRootWindowCount());
}

TEST_F(OSWindowTest, AClickAndAKeyReachTheRootWindowWithTheirPointAndCode)
{
    Platform::WindowInput press = Input(Platform::WindowInputKind::MouseButton);
    press.point = {30, 40};
    press.button = 1;
    press.activates = true;
    mSystem.Inject(press);
    Platform::WindowInput key = Input(Platform::WindowInputKind::Key);
    key.virtualKey = 0x41;
    key.pressed = true;
    // Both shift flags are set, but the expected key code below carries only kKeyModifierShift.
    key.modifiers = kKeyModifierShift | kKeyModifierLeftShift;
    mSystem.Inject(key);
    // Focus is set after the injection but before the loop, which is where the injected input is
    // delivered.
    mWindow->GetRootWindow()->SetFocusControl(mProbe);
    EXPECT_EQ(3, RunOnce(3));
    // The loop may paint any number of times; with the "Draw 1" entries removed, exactly the click
    // and the key must remain.
    ASSERT_EQ(2u, Events().size() - std::count(Events().begin(), Events().end(), "Draw 1"));
    EXPECT_NE(std::find(Events().begin(), Events().end(), "Down 1 at 30,40"), Events().end());
    const std::string expectedKey = "Key " + Narrow(KeyCode(0x41, true, 0, kKeyModifierShift).ToString());
    EXPECT_NE(std::find(Events().begin(), Events().end(), expectedKey), Events().end());
}

TEST_F(OSWindowTest, TheWindowTellsTheApplicationsClipboardWhenAnotherProgramTakesIt)
{
    const RCPtr<LClipboard>& clipboard = mApp.GetClipboard();
    ASSERT_TRUE(clipboard);
    clipboard->SetWindowSystem(&mSystem);
    const RCPtr<LRefCountedObject> object(new LWrapper<std::vector<int>>(std::vector<int>{1, 2}));
    ASSERT_EQ(S_OK, clipboard->SetText(object));
    // The foreign text does not release the content at once; the window system passes the change
    // on inside the loop, after which only the test's reference remains.
    EXPECT_EQ(2, object->GetReferenceCount());  // ours, and the clipboard's content
    mSystem.SetForeignClipboardText("from another program");
    EXPECT_EQ(2, object->GetReferenceCount());  // the system tells the window, in the loop
    EXPECT_EQ(1, RunOnce(1));
    EXPECT_EQ(1, object->GetReferenceCount());
    // Detaches the application's clipboard from the fixture's window system before the fixture
    // goes away.
    clipboard->SetWindowSystem(nullptr);
}

TEST_F(OSWindowTest, ADroppedFileIsOfferedAndTakenWhole)
{
    Platform::WindowInput drop = Input(Platform::WindowInputKind::FileDrop);
    // A name over 300 characters ending in a non-ASCII UTF-8 sequence must reach the control
    // unshortened and byte for byte.
    const std::string name = "/tmp/" + std::string(300, 'x') + " \xc3\xa9.vbin";
    drop.files = {name};
    drop.point = {5, 5};
    mWindow->HandleWindowInput(drop);
    EXPECT_EQ(Events(), (std::vector<std::string>{"CanAccept " + name, "Drop"}));
    // Once the drop has been handled, no drop target is left behind.
    EXPECT_FALSE(mWindow->GetRootWindow()->GetDropTargetControl());
}

TEST_F(OSWindowTest, ACloseBoxOnAnotherWindowEndsItsLoopWithZero)
{
    // A child dialog of the main window becomes window 2 and shares its renderer.
    OSWindow* dialog = new OSWindow(mSystem);
    Platform::WindowOptions options;
    options.clientRect = {0, 0, 50, 50};
    options.parent = mWindow->GetHandle();
    ASSERT_TRUE(dialog->Create(options));
    ASSERT_EQ(S_OK, dialog->SetRenderer(mWindow->GetRootWindow()->GetRenderer()));
    Platform::WindowInput close = Input(Platform::WindowInputKind::CloseRequested);
    close.windowId = 2;
    mSystem.Inject(close);
    EXPECT_EQ(0, dialog->RunModal());
    // Closing the dialog ends only its own loop: the main window stays registered and enabled.
    EXPECT_EQ(1u, mApp.GetRootWindowCount());
    EXPECT_TRUE(mSystem.IsEnabled(mWindow->GetHandle()));
}

TEST_F(OSWindowTest, DropCursorsComeFromTheEmbeddedImagesWithTheirHotSpot)
{
    const CursorHandle move = OSWindow::LoadCursor(mSystem, OSWindow::kCursorDropMove);
    const CursorHandle copy = OSWindow::LoadCursor(mSystem, OSWindow::kCursorDropCopy);
    ASSERT_NE(0u, move);
    ASSERT_NE(0u, copy);
    EXPECT_NE(move, copy);
    const std::vector<std::string> calls = mSystem.TakeCalls();
    ASSERT_EQ(2u, calls.size());
    // The first of the two cursor creations is 32 x 32 with its hot spot at (16, 8), so its pixel
    // data holds 1024 values.
    EXPECT_NE(std::string::npos, calls[0].find("32x32 at 16,8"));
    EXPECT_EQ(32u * 32u, mSystem.GetCursorPixels(static_cast<Platform::CursorHandle>(move)).size());
    EXPECT_NE(0u, OSWindow::LoadCursor(mSystem, OSWindow::kCursorHelp));
    // The last cursor is one for the process: setting it again changes nothing.
    (void)mWindow->SetCursor(move);
    EXPECT_EQ(move, mWindow->SetCursor(move));
}

TEST_F(OSWindowTest, AWindowWhoseRootControlHasOneSizeIsNotResizable)
{
    LayoutSizeSpec minimum;
    LayoutSizeSpec maximum;
    for (int32_t axis : {0, 1}) {
        ASSERT_EQ(S_OK, mProbe->GetSizeLimits(axis, minimum, maximum));
        // Minimum and maximum are set to the same value, 200 wide on axis 0 and 150 high on axis
        // 1, so showing the window passes equal limits and turns resizing off.
        minimum.absolute = maximum.absolute = axis == 0 ? 200 : 150;
        ASSERT_EQ(S_OK, mProbe->SetSizeLimits(axis, minimum, maximum));
    }
    (void)mWindow->Show(true);
    const std::vector<std::string> calls = mSystem.TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetClientSizeLimits 1 200x150 200x150"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetResizable 1 off"), calls.end());
}

TEST_F(OSWindowTest, TheMainWindowWritesItsPlacementWhenDestroyed)
{
    std::vector<uint8_t> written;
    mWindow->SetPlacementWriter(
        [&](std::span<const uint8_t> bytes) { written.assign(bytes.begin(), bytes.end()); });
    // Destroying the window is what writes the placement; no loop is needed.
    delete mWindow;
    mWindow = nullptr;
    ASSERT_EQ(Platform::WindowPlacement::kSize, written.size());
    const auto placement = Platform::WindowPlacement::FromBytes(written);
    ASSERT_TRUE(placement.has_value());
    // The record holds the outer frame: the client rectangle grows by a side frame left and right,
    // the top frame above and a side-sized frame below.
    Platform::WindowRect expected{
        100 - Platform::HeadlessWindowSystem::kFrameSide, 80 - Platform::HeadlessWindowSystem::kFrameTop,
        200 + 2 * Platform::HeadlessWindowSystem::kFrameSide,
        150 + Platform::HeadlessWindowSystem::kFrameTop + Platform::HeadlessWindowSystem::kFrameSide};
    EXPECT_EQ(expected, placement->normalRect);
    EXPECT_EQ(0u, mApp.GetRootWindowCount());
}

}  // namespace
