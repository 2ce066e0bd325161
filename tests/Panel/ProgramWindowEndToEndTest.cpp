// FirmwareUpdater's window end to end on a private Xvfb display: orbel-sim joins the bridge after the window
// opened, a user's clicks at the laid-out buttons update it, the states come from the debug log, and the
// screen is captured in each state (kept under the build folder).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MainControlLayout.h"
#include "ProgramEndToEndFixture.h"
#include "SkinPalette.h"
#include "ZQFramework/Application/ModuleValues.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

// After GoogleTest and the framework: Xlib's macros (None, Bool, Status) would break their headers.
#include "XScreenCapture.h"
#include "XvfbServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ZQTest::ChildProcess;
using ZQTest::ExitCodeOf;
using ZQTest::PixelImage;
using ZQTest::PixelRect;
using ZQTest::ReadFile;

// The device's restart after the update is stretched so that the screen's reset wait can be seen.
constexpr const char* kEndRestartDelayMs = "2500";
// Discovery of the device in its bootloader (six unanswered queries of 2 s) bounds the longest step.
constexpr uint32_t kStepLimitMs = 40000;
// The log and the screen are read again at each poll: often enough for every state, cheap for the CI.
constexpr std::chrono::microseconds kPoll = 20ms;

uint32_t Colour(SkinArt::ArtColor colour)
{
    return 0xFF000000u | uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 | colour.blue;
}

const uint32_t kStatusBand = Colour(SkinArt::Palette::kStatusBand);

// The part of the image inside the rect.
PixelImage Crop(const PixelImage& image, const PixelRect& rect)
{
    PixelImage part;
    part.width = std::max(0, std::min(rect.Right(), image.width) - rect.x);
    part.height = std::max(0, std::min(rect.Bottom(), image.height) - rect.y);
    for (int32_t y = 0; y < part.height; ++y)
        for (int32_t x = 0; x < part.width; ++x)
            part.pixels.push_back(image.At(rect.x + x, rect.y + y));
    return part;
}

PixelRect Offset(const PixelRect& found, const PixelRect& by)
{
    return found.IsEmpty() ? found : PixelRect{found.x + by.x, found.y + by.y, found.width, found.height};
}

const SkinArt::ArtColor kAccents[] = {SkinArt::Palette::kAccent, SkinArt::Palette::kAccentHover,
                                      SkinArt::Palette::kAccentPressed};

bool IsAccent(uint32_t pixel)
{
    for (const SkinArt::ArtColor colour : kAccents) {
        const uint32_t want = Colour(colour);
        bool near = true;
        for (int shift = 0; shift <= 16; shift += 8)
            near = near && std::abs(int((pixel >> shift) & 0xFF) - int((want >> shift) & 0xFF)) <= 6;
        if (near)
            return true;
    }
    return false;
}

// The accent inside the rect (at rest, under the pointer or pressed: the primary button, the progress
// fill, a focus frame), in window pixels; empty for none.
PixelRect AccentIn(const PixelImage& image, const PixelRect& rect)
{
    int32_t left = rect.Right(), top = rect.Bottom(), right = rect.x - 1, bottom = rect.y - 1;
    for (int32_t y = rect.y; y < rect.Bottom(); ++y)
        for (int32_t x = rect.x; x < rect.Right(); ++x)
            if (IsAccent(image.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < left ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1};
}

// Whether most of the rect is the accent: the primary button's face (a focus frame is not).
bool AccentFace(const PixelImage& image, const PixelRect& rect)
{
    int32_t count = 0;
    for (int32_t y = rect.y; y < rect.Bottom(); ++y)
        for (int32_t x = rect.x; x < rect.Right(); ++x)
            count += IsAccent(image.At(x, y)) ? 1 : 0;
    return count * 2 > rect.width * rect.height;
}

// The text of the status bar's left half (the right one holds the updater's version), in window
// pixels: whatever differs from its band.
PixelRect StatusText(const PixelImage& image, const PixelRect& statusBar)
{
    const PixelRect left{statusBar.x, statusBar.y, statusBar.width / 2, statusBar.height};
    return Offset(ZQTest::InkBoundsOver(Crop(image, left), kStatusBand, 40), left);
}

// One "LMainControl: UpdateControls" line of the debug log.
struct ControlsLine {
    int u = -1;
    int d = -1;
    int f = -1;
    std::string process;
};

class ProgramWindowEndToEndTest : public ZQTest::ProgramEndToEndFixture {
protected:
    void SetUp() override
    {
        ProgramEndToEndFixture::SetUp();
        if (!ZQTest::XvfbServer::Available())
            GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup.sh installs them)";
        mServer = std::make_unique<ZQTest::XvfbServer>();
        ASSERT_TRUE(mServer->Running()) << mServer->Problem();
        mEnv["DISPLAY"] = mServer->Display();
        mEnv["SDL_VIDEODRIVER"] = "x11";
        mLayout = ZQTest::LayOutMainControl();
        ASSERT_FALSE(mLayout.empty()) << "the program's descriptor did not lay out";
        fs::create_directories(UPDATER_WINDOW_ARTIFACTS);
    }

    void TearDown() override
    {
        mUpdater.reset();
        ProgramEndToEndFixture::TearDown();
        mServer.reset();
    }

    PixelRect Laid(const std::string& name) const
    {
        const auto found = mLayout.find(name);
        EXPECT_NE(found, mLayout.end()) << name << " is not in the descriptor";
        return found == mLayout.end() ? PixelRect{} : found->second;
    }

    void StartUpdater(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> args{FIRMWARE_UPDATER_PATH};
        args.insert(args.end(), arguments.begin(), arguments.end());
        mUpdater = std::make_unique<ChildProcess>(args, mEnv, mFolder / "updater", true);
        ASSERT_TRUE(mUpdater->Started());
    }

    std::vector<ControlsLine> ControlsLines() const
    {
        std::vector<ControlsLine> lines;
        std::istringstream in(mUpdater->Err());
        for (std::string text; std::getline(in, text);) {
            ControlsLine line;
            char process[128] = {};
            if (std::sscanf(text.c_str(), "LMainControl: UpdateControls u=%d d=%d f=%d process=%127s",
                            &line.u, &line.d, &line.f, process) == 4) {
                line.process = process;
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Waits for an UpdateControls line after the first `from` ones that shows the update and device
    // states; its index, or -1 when none came (or the program ended).
    int WaitForControls(int u, int d, size_t from = 0, uint32_t limitMs = kStepLimitMs)
    {
        int found = -1;
        (void)ZQTest::WaitUntil(
            [&] {
                const std::vector<ControlsLine> lines = ControlsLines();
                for (size_t i = from; i < lines.size(); ++i)
                    if (lines[i].u == u && lines[i].d == d) {
                        found = static_cast<int>(i);
                        return true;
                    }
                return !mUpdater->Running();
            },
            limitMs, kPoll);
        return found;
    }

    // The program's main window, found by its class as a user's tools find it.
    bool FindWindow()
    {
        const std::string className = ZQ::Utf16ToUtf8Text(ZQ::GetApplicationWindowClassName());
        return ZQTest::WaitUntil(
                   [&] {
                       const std::optional<std::string> found = mServer->Xdotool(
                           {"search", "--onlyvisible", "--classname", className});
                       if (found && !found->empty())
                           mWindow = std::stoul(found->substr(0, found->find('\n')));
                       return mWindow != 0 || !mUpdater->Running();
                   },
                   kStepLimitMs, kPoll) &&
               mWindow != 0;
    }

    // A click at the centre of the laid-out control.
    bool ClickOn(const std::string& name)
    {
        const PixelRect rect = Laid(name);
        const std::string id = std::to_string(mWindow);
        return mServer->Xdotool({"mousemove", "--window", id, std::to_string(rect.x + rect.width / 2),
                                 std::to_string(rect.y + rect.height / 2)}) &&
               mServer->Xdotool({"click", "1"});
    }

    // Captures the window until the condition holds of a capture (or the limit runs out); the last
    // capture, written as an artifact under the name.
    PixelImage CaptureWhen(const std::string& name, const std::function<bool(const PixelImage&)>& condition,
                           uint32_t limitMs = ZQTest::WAIT_LIMIT_MS * 2)
    {
        PixelImage shot;
        (void)ZQTest::WaitUntil(
            [&] {
                const std::optional<PixelImage> capture = ZQTest::CaptureWindowArea(mServer->Display(),
                                                                                    mWindow);
                if (capture)
                    shot = *capture;
                return capture && condition(shot);
            },
            limitMs, kPoll);
        if (shot.width > 0)
            ZQTest::WritePng(shot, (fs::path(UPDATER_WINDOW_ARTIFACTS) / (name + ".png")).string());
        return shot;
    }

    std::unique_ptr<ZQTest::XvfbServer> mServer;
    std::map<std::string, PixelRect> mLayout;
    std::unique_ptr<ChildProcess> mUpdater;
    unsigned long mWindow = 0;
};

TEST_F(ProgramWindowEndToEndTest, UserFindsTheDeviceUpdatesItThroughBothWaitsAndExits)
{
    const PixelRect scanButton = Laid("buttonScanForDevice");
    const PixelRect updateButton = Laid("buttonUpdateFirmware");
    const PixelRect exitButton = Laid("buttonExit");
    const PixelRect progressBar = Laid("progressBar");
    const PixelRect statusBar = Laid("statusBar");
    const uint32_t surface = Colour(SkinArt::Palette::kSurface);
    // Sections of 128 KiB take the transfer over the bridge several seconds.
    const fs::path image = mFolder / "image.vbin";
    ChildProcess writer(
        {IMAGE_WRITER_PATH, "--out", image.string(), "--region", "0xA5B1", "--random-section",
         "0x08000000:131072:1", "--region", "0xA5B1", "--random-section", "0x08020000:131072:2"},
        {}, mFolder / "writer");
    ASSERT_EQ(ExitCodeOf(writer.Wait(30s)), 0) << writer.Err();

    // No device yet: the program waits for one on the bridge, finds none and opens its window.
    StartUpdater({"-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()});
    ASSERT_GE(WaitForControls(0, 2), 0) << mUpdater->Err();
    ASSERT_TRUE(FindWindow()) << mUpdater->Err();
    // The window maps black: a capture counts once a frame reached the screen (the status band shows).
    const auto framed = [&](const PixelImage& shot) {
        return shot.width == 800 && shot.height == 630 &&
               ZQTest::PixelNear(shot, statusBar.x + 2, statusBar.y + statusBar.height / 2, kStatusBand, 4);
    };
    const PixelImage noDevice = CaptureWhen("1-NoDevice", framed);
    ASSERT_EQ(noDevice.width, 800);
    ASSERT_EQ(noDevice.height, 630);
    // A frame really reached the screen: the scan button's face, no primary button, "Ready" below.
    EXPECT_TRUE(
        ZQTest::PixelNear(noDevice, scanButton.x + scanButton.width / 2, scanButton.y + 3, surface, 8));
    EXPECT_FALSE(AccentFace(noDevice, updateButton)) << "the update button shows without a device";
    EXPECT_TRUE(
        ZQTest::PixelNear(noDevice, exitButton.x + exitButton.width / 2, exitButton.y + 3, surface, 8));
    const PixelRect readyText = StatusText(noDevice, statusBar);
    ASSERT_FALSE(readyText.IsEmpty());

    // The device joins the bridge; the user asks for it.
    StartSimulator({"--mode", "firmware", "--version", "1.4.9.9", "--end-restart-delay", kEndRestartDelayMs});
    ASSERT_TRUE(WaitForState("host", "connected")) << ReadFile(StateFile());
    const size_t beforeScan = ControlsLines().size();
    ASSERT_TRUE(ClickOn("buttonScanForDevice"));
    ASSERT_GE(WaitForControls(0, 6, beforeScan), 0) << mUpdater->Err();
    const PixelImage found = CaptureWhen(
        "2-DeviceFound", [&](const PixelImage& shot) { return AccentFace(shot, updateButton); });
    // The primary button took the scan button's place (under the pointer, so in its hover look, its
    // focus ring on the edge).
    EXPECT_TRUE(AccentFace(found, updateButton));
    EXPECT_TRUE(ZQTest::BoundsNear(AccentIn(found, updateButton), updateButton, 4));
    EXPECT_FALSE(ZQTest::PixelNear(found, scanButton.x + scanButton.width / 2, scanButton.y + 3, surface, 8));

    // The update: the device restarts into its bootloader while the screen waits for it, without buttons.
    const size_t beforeUpdate = ControlsLines().size();
    ASSERT_TRUE(ClickOn("buttonUpdateFirmware"));
    ASSERT_GE(WaitForControls(0, 7, beforeUpdate), 0) << mUpdater->Err();
    const PixelImage enterWait = CaptureWhen("3-EnterUpdateModeWait", [&](const PixelImage& shot) {
        return StatusText(shot, statusBar).width > 2 * readyText.width;
    });
    const PixelRect enterText = StatusText(enterWait, statusBar);
    EXPECT_GT(enterText.width, 2 * readyText.width) << "no wait text in the status bar: " << enterText;
    EXPECT_TRUE(AccentIn(enterWait, updateButton).IsEmpty()) << "the update button stays in the wait";
    EXPECT_FALSE(
        ZQTest::PixelNear(enterWait, exitButton.x + exitButton.width / 2, exitButton.y + 3, surface, 8));
    EXPECT_EQ(ControlsLines().back().u, 0) << "the transfer began before the device was in its bootloader";

    // The transfer: the bar fills; Alt+F4 is refused while it runs.
    ASSERT_GE(WaitForControls(1, 9, beforeUpdate), 0) << mUpdater->Err();
    const PixelImage transfer = CaptureWhen("4-Transfer", [&](const PixelImage& shot) {
        const PixelRect fill = AccentIn(shot, progressBar);
        return fill.width > progressBar.width / 10 && fill.width < progressBar.width * 9 / 10;
    });
    const PixelRect fill = AccentIn(transfer, progressBar);
    EXPECT_GT(fill.width, progressBar.width / 10) << fill;
    EXPECT_LT(fill.width, progressBar.width * 9 / 10) << fill;
    const PixelRect track = ZQTest::ColourBounds(Crop(transfer, progressBar),
                                                 Colour(SkinArt::Palette::kTrack), 4);
    // The fill starts at the bar's left and the bare track goes on where it ends.
    EXPECT_NEAR(fill.x, progressBar.x, 4) << fill;
    EXPECT_NEAR(fill.Right(), progressBar.x + track.x, 2) << fill << " in the track " << track;
    const std::string id = std::to_string(mWindow);
    ASSERT_TRUE(mServer->Xdotool({"windowfocus", "--sync", id}));
    ASSERT_TRUE(mServer->Xdotool({"key", "alt+F4"}));
    ASSERT_TRUE(ZQTest::WaitUntil(
        [&] {
            return mUpdater->Err().find("LApplication: closing refused while the update runs") !=
                   std::string::npos;
        },
        ZQTest::WAIT_LIMIT_MS, kPoll))
        << mUpdater->Err();
    EXPECT_TRUE(mUpdater->Running());

    // Success: the screen waits for the device's restart, then says so.
    const int succeeded = WaitForControls(4, 9, beforeUpdate);
    ASSERT_GE(succeeded, 0) << mUpdater->Err();
    const PixelImage resetWait = CaptureWhen("5-ResetWait", [&](const PixelImage& shot) {
        const PixelRect text = StatusText(shot, statusBar);
        return text.width > 2 * readyText.width && text.width != enterText.width;
    });
    const PixelRect resetText = StatusText(resetWait, statusBar);
    EXPECT_GT(resetText.width, 2 * readyText.width) << "no reset wait text in the status bar: " << resetText;
    EXPECT_NE(resetText.width, enterText.width) << "both waits show the same text";
    ASSERT_GE(WaitForControls(4, 6, static_cast<size_t>(succeeded) + 1), 0) << mUpdater->Err();
    const PixelImage done = CaptureWhen("6-Succeeded", [&](const PixelImage& shot) {
        return StatusText(shot, statusBar).width == readyText.width &&
               ControlsLines().back().process == "LABEL_UPDATE_SUCCEEDED";
    });
    EXPECT_EQ(ControlsLines().back().process, "LABEL_UPDATE_SUCCEEDED");
    EXPECT_EQ(StatusText(done, statusBar), readyText) << "the wait text stays after the wait";
    EXPECT_TRUE(AccentIn(done, progressBar).IsEmpty()) << "the progress bar stays after the update";
    EXPECT_TRUE(ZQTest::PixelNear(done, exitButton.x + exitButton.width / 2, exitButton.y + 3, surface, 8));

    ASSERT_TRUE(ClickOn("buttonExit"));
    EXPECT_EQ(ExitCodeOf(mUpdater->Wait(std::chrono::milliseconds(kStepLimitMs))), 0) << mUpdater->Err();
    ASSERT_TRUE(WaitForState("host", "none"));
    StopSimulator();
    EXPECT_EQ(State()["mode"], "firmware");
    EXPECT_EQ(State()["version"], "1.5.0.2");
    EXPECT_EQ(State()["verified-regions"], "0,1");
}

}  // namespace
