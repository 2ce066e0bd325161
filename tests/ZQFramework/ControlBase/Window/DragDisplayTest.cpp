// A drag on a real display: xdotool holds a mode-3 control near its parent's right edge on a private Xvfb, the parent scrolls on the real clock and the control stays under the pointer (frames before and after are written as PNG files); a right click then opens its context menu.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "FakePopupControls.h"
#include "PixelAssertions.h"
#include "Platform/Window/SdlWindowSystem.h"
#include "PointerTestSupport.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

constexpr const char* kTitle = "ZQ drag test";
constexpr uint32_t kBackground = 0xFFECEFF3;
constexpr uint32_t kTrack = 0xFFDDE3EA;
constexpr uint32_t kTick = 0xFF7D8A9C;
constexpr uint32_t kHandle = 0xFF2F6FED;
// The track in the window, and its ticks every 40 pixels of its content.
constexpr int32_t kTrackX = 20;
constexpr int32_t kTrackY = 40;
constexpr int32_t kTrackWidth = 360;
constexpr int32_t kTrackHeight = 120;
constexpr int32_t kTickSpacing = 40;
// Where the ticks are looked for: below the handle.
constexpr int32_t kTickRow = kTrackY + 100;
// The scroll that is enough to see.
constexpr double kWantedScroll = 60.0;

// Moves in mode 3, set when the left button presses it (as the splitters do when their drag starts).
class LDragHandle : public LPointerProbe {
public:
    using LPointerProbe::LPointerProbe;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override
    {
        LPointerProbe::ProcessConditionsChange(param);
        if ((GetConditions() & kConditionLeftPressed) != 0)
            (void)SetDragMode(3, 1);
    }
};

template <class T = LPointerProbe>
ControlRCPtr Box(const char16_t* name, const ControlRCPtr& parent, double x, double y, double width,
                 double height, uint32_t colour)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(name);
    (void)descriptor->SetLayoutDescriptor(FixedLayout(x, y, width, height));
    descriptor->SetCreateFunction(&LControl::Create<T>);
    SetLooks(descriptor, {colour});
    ControlRCPtr control;
    (void)LControl::Create<T>(control, ConstRCPtr<LControl>(parent.Get()), descriptor);
    return control;
}

// The first column at or right of the track's left edge whose pixel in the row is a tick.
int32_t FirstTickColumn(const PixelImage& image)
{
    for (int32_t x = kTrackX; x < kTrackX + kTrackWidth; ++x) {
        if (PixelNear(image, x, kTickRow, kTick, 8))
            return x;
    }
    return -1;
}

// The frame with a small cross where the pointer is, so a reader sees what the pointer held.
PixelImage WithPointer(PixelImage image, int32_t x, int32_t y)
{
    for (int32_t d = -6; d <= 6; ++d) {
        for (const auto& [px, py] : {std::pair{x + d, y}, std::pair{x, y + d}}) {
            if (px >= 0 && py >= 0 && px < image.width && py < image.height)
                image.pixels[static_cast<size_t>(py) * image.width + px] = 0xFFE03030;
        }
    }
    return image;
}

TEST(DragDisplay, HeldNearTheRightEdgeTheParentScrollsAndTheControlStaysUnderThePointer)
{
    if (!XvfbServer::Available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup.sh installs them)";
    XvfbServer server;
    ASSERT_TRUE(server.Running()) << server.Problem();
    UseDisplay(server);

    DisplayApp app;
    RegisterGDIRenderer();
    Platform::SdlWindowSystem system;
    const LeakCheckWhileVideoRuns leakCheck;
    auto* window = new OSWindow(system);
    app.window = window;
    Platform::WindowOptions options;
    options.title = kTitle;
    options.clientRect = {40, 30, 400, 200};
    ASSERT_TRUE(window->Create(options));
    ASSERT_EQ(S_OK, window->CreateRenderer(app.GetRendererType()));

    const ControlRCPtr top = Box(u"Top", nullptr, 0, 0, 400, 200, kBackground);
    const ControlRCPtr track = Box(u"Track", top, kTrackX, kTrackY, kTrackWidth, kTrackHeight, kTrack);
    for (int32_t i = 0; i < 40; ++i) {
        const std::u16string name = u"Tick" + std::u16string(1, static_cast<char16_t>(u'A' + i));
        (void)Box(name.c_str(), track, i * kTickSpacing + 20, 0, 4, kTrackHeight, kTick);
    }
    const ControlRCPtr handle = Box<LDragHandle>(u"Handle", track, 40, 20, 60, 40, kHandle);
    PopupSkinScope popups(app);
    ASSERT_TRUE(popups.ok);
    RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    (void)menu->InsertNewItem(0, WString(u"Reset"), WString(u"NID_MENU_RESET_CMD"), true, false);
    ASSERT_EQ(S_OK, handle->SetContextMenu(menu));
    const RCPtr<LRootWindow> rootWindow = window->GetRootWindow();
    ASSERT_EQ(S_OK, rootWindow->SetRootControl(top));
    ASSERT_EQ(S_OK, window->SetTitle(WString(u"ZQ drag test")));

    // The press point: the handle's middle, in the window.
    const int32_t pressX = kTrackX + 40 + 30;
    const int32_t pressY = kTrackY + 20 + 20;
    // Held 20 pixels inside the 30-pixel zone before the track's right edge, then brought back out.
    const int32_t heldX = kTrackX + kTrackWidth - 10;
    const int32_t backX = kTrackX + kTrackWidth - 60;
    std::optional<PixelImage> before;
    std::optional<PixelImage> after;
    std::string id;
    std::vector<std::string> problems;
    int32_t stage = 0;
    int32_t settled = 0;
    double scrollWhenBack = 0.0;
    auto xdotool = [&](const std::vector<std::string>& args) {
        if (!server.Xdotool(args))
            problems.push_back("xdotool failed: " + args[0]);
    };
    app.onIdle = [&](int32_t cycle) {
        if (stage == 0 && cycle >= 5) {
            id = FindWindowId(server, kTitle);
            if (id.empty()) {
                problems.push_back("window not found");
                (void)rootWindow->EndModal(-1);
                return;
            }
            before = PresentedFrame(*window);
            // Without a window manager nothing activates the window: input to an inactive one is dropped.
            xdotool({"windowfocus", "--sync", id});
            xdotool({"mousemove", "--window", id, "--sync", std::to_string(pressX), std::to_string(pressY)});
            xdotool({"mousedown", "1"});
            // In steps, as a hand moves: past the drag threshold, then into the zone.
            for (int32_t x : {pressX + 20, pressX + 120, heldX})
                xdotool({"mousemove", "--window", id, "--sync", std::to_string(x), std::to_string(pressY)});
            stage = 1;
        } else if (stage == 1 && track->GetScrollOffset().x >= kWantedScroll) {
            xdotool({"mousemove", "--window", id, "--sync", std::to_string(backX), std::to_string(pressY)});
            stage = 2;
        } else if (stage == 2 && !track->IsAutoScrolling(0)) {
            scrollWhenBack = track->GetScrollOffset().x;
            stage = 3;
        } else if (stage == 3 && ++settled == 5) {
            // A few cycles for the last paint.
            after = PresentedFrame(*window);
            xdotool({"mouseup", "1"});
            // Then a right click on the control opens its context menu.
            xdotool({"click", "3"});
            stage = 4;
        } else if (stage == 4 && AsPopup(handle->FindChild(WString(u"contextMenu")))) {
            (void)rootWindow->EndModal(1);
        }
    };
    EXPECT_EQ(1, window->RunModal()) << "stage " << stage << ", scroll " << track->GetScrollOffset().x
                                     << ", handle at " << handle->GetRootPosition().x << ","
                                     << handle->GetRootPosition().y;
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(after.has_value());
    WritePng(WithPointer(*before, pressX, pressY), TestImagePath("zq-drag-before.png"));
    WritePng(WithPointer(*after, backX, pressY), TestImagePath("zq-drag-after.png"));

    // The track scrolled, and stopped when the pointer left the zone.
    EXPECT_GE(scrollWhenBack, kWantedScroll);
    EXPECT_EQ(scrollWhenBack, track->GetScrollOffset().x);
    EXPECT_FALSE(track->IsAutoScrolling(0));
    // The control was carried along: its press point is where the pointer let go, in the model and on screen.
    EXPECT_NEAR(handle->GetRootPosition().x + 30.0, backX, 1.0);
    EXPECT_NEAR(handle->GetRootPosition().y + 20.0, pressY, 1.0);
    const ControlRCPtr popup = handle->FindChild(WString(u"contextMenu"));
    ASSERT_NE(AsPopup(popup), nullptr);
    EXPECT_TRUE(popup->IsVisible(false));
    EXPECT_TRUE(PixelNear(*before, pressX, pressY, kHandle, 8));
    EXPECT_TRUE(PixelNear(*after, backX, pressY, kHandle, 8));
    EXPECT_TRUE(PixelNear(*after, pressX, pressY, kTrack, 8) || PixelNear(*after, pressX, pressY, kTick, 8));
    // The ticks moved left by the scroll (seen modulo their spacing).
    const int32_t firstBefore = FirstTickColumn(*before);
    const int32_t firstAfter = FirstTickColumn(*after);
    ASSERT_GE(firstBefore, 0);
    ASSERT_GE(firstAfter, 0);
    const int32_t scroll = static_cast<int32_t>(std::lround(scrollWhenBack));
    const int32_t expected = kTrackX +
                             ((firstBefore - kTrackX - scroll) % kTickSpacing + kTickSpacing) % kTickSpacing;
    EXPECT_NEAR(firstAfter, expected, 1) << "scroll " << scroll;
    (void)top->ReleaseInternalReferences();
}

}  // namespace
