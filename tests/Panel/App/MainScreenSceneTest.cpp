// The main screen as users see it: the program's own skin rendered in its states, against reviewed goldens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "PixelAssertions.h"
#include "ScreenTestSupport.h"
#include "ZQFramework/Controls/ComboMenu.h"
#include "ZQFramework/Controls/MainMenu.h"
#include "ZQFramework/Controls/ProgressBar.h"

namespace {

using Engine = LUpdateEngineInterface;
using ZQTest::ScreenTest;

// file names both the image written out and the golden it is compared with. openState is the
// device state the engine reports at Open. A null act keeps the look the screen has right after
// opening.
struct Scene {
    const char* file;
    int32_t openState;
    // What brings the screen into its state after it opened.
    std::function<void(ScreenTest&, ZQTest::FakeUpdateEngine&, ZQ::LMainControl&)> act;
};

// gtest calls this to name a Scene in failure messages, so a message shows the file name instead
// of the struct's bytes.
void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.file;
}

// The protected helpers are made public so the scene lambdas, which get only a ScreenTest&, can
// call them after a static_cast to this fixture.
class MainScreenSceneTest : public ScreenTest, public ::testing::WithParamInterface<Scene> {
public:
    using ScreenTest::Idle;
    using ScreenTest::PostCompletion;
    using ScreenTest::PostDeviceState;
};

TEST_P(MainScreenSceneTest, LooksAsReviewed)
{
    const Scene& scene = GetParam();
    mEngine->deviceState = scene.openState;
    // Every scene starts with an update needed. The up-to-date scene clears this itself.
    mEngine->updateNeeded = true;
    ASSERT_TRUE(Open());
    if (scene.act)
        scene.act(*this, *mEngine, Screen());
    // The idle pass runs after the act, so notifications posted by it are handled before the
    // picture is taken.
    Idle();
    const ZQTest::PixelImage image = Render();
    // The size is asserted first, so a window of another size stops the test before the golden
    // comparison.
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 630);
    // The rendered image is written on every run, including passing ones.
    ZQTest::WritePng(image, ZQTest::TestImagePath(std::string("UpdaterScreen_") + scene.file));
    EXPECT_TRUE(ZQTest::MatchesGolden(image, std::string(ZQ_TEST_GOLDEN_DIR) + "/UpdaterScreen_" + scene.file,
                                      8, 300));
}

// Drops down the menu bar's title of that index, as a click on it does.
void OpenMenu(ZQ::LMainControl& screen, int32_t index)
{
    // These asserts only return from this void helper on failure; the calling scene then goes on,
    // and the golden comparison fails.
    auto* bar = dynamic_cast<ZQ::LMainMenu*>(screen.FindChild(ZQ::WString(u"mainMenu")).Get());
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->GetBarItemCount(), index);
    const ZQ::RCPtr<ZQ::LComboMenu> title = bar->GetBarItem(index);
    ASSERT_EQ(title->ShowDropDown(true), S_OK);
    ASSERT_TRUE(title->IsDroppedDown());
}

const Scene kScenes[] = {
    {"NoDevice.png", Engine::NoDeviceFound, nullptr},
    {"ReadyToUpdate.png", Engine::DeviceNotInUpdateMode, nullptr},
    {"UpToDate.png", Engine::DeviceNotInUpdateMode,
     [](ScreenTest&, ZQTest::FakeUpdateEngine& engine, ZQ::LMainControl& screen) {
         engine.updateNeeded = false;
         engine.deviceVersion = "1.5.0.2";
         // The allow-downgrade option switched off.
         (void)screen.ReceiveNotification(nullptr,
                                          ZQ::LNotification::Create(u"NID_MENU_OPTIONS_ALLOW_DOWNGRADE"));
     }},
    {"EnteringUpdateMode.png", Engine::DeviceNotInUpdateMode,
     [](ScreenTest&, ZQTest::FakeUpdateEngine& engine, ZQ::LMainControl& screen) {
         // The look while the device restarts, with the wait's status text.
         engine.deviceState = Engine::TransitioningToUpdateMode;
         // The engine is set as well as the arguments, so the screen's engine queries agree with
         // the refresh.
         screen.UpdateControls(0, Engine::TransitioningToUpdateMode, Engine::FileFoundVersionKnown);
         (void)ZQ::LFrameworkApp::GetInstance()->SetStatusText(
             ZQ::LFrameworkApp::GetAppString(u"WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE"), true);
     }},
    {"Transfer.png", Engine::DeviceInUpdateMode,
     [](ScreenTest&, ZQTest::FakeUpdateEngine& engine, ZQ::LMainControl& screen) {
         screen.StartUpdateProcess();
         // The progress is posted after the start, so the render catches a transfer partway
         // through.
         engine.NotifyFirmwareUpdateProgress(0, 0.42, false, 37, false, ZQ::WString());
     }},
    {"Succeeded.png", Engine::DeviceInUpdateMode,
     [](ScreenTest& test, ZQTest::FakeUpdateEngine& engine, ZQ::LMainControl& screen) {
         screen.StartUpdateProcess();
         // The idle pass lets the start take effect before the result is posted.
         static_cast<MainScreenSceneTest&>(test).Idle();
         engine.updateState = Engine::Succeeded;
         engine.updateNeeded = false;
         engine.deviceVersion = "1.5.0.2";
         // The hook makes the refresh after completion find the device back out of update mode. It
         // holds the engine by reference, which is the fixture's and outlives the scene.
         engine.onRefresh = [&engine] {
             engine.deviceState = Engine::DeviceNotInUpdateMode;
             return S_OK;
         };
         static_cast<MainScreenSceneTest&>(test).PostCompletion(true);
     }},
    {"Failed.png", Engine::DeviceInUpdateMode,
     [](ScreenTest& test, ZQTest::FakeUpdateEngine& engine, ZQ::LMainControl& screen) {
         screen.StartUpdateProcess();
         static_cast<MainScreenSceneTest&>(test).Idle();
         engine.updateState = Engine::Failed;
         engine.errorCode = Engine::DeviceAccessFailure;
         // The device state is posted before completion, so a failed update meets a device that
         // cannot be updated, with the access-failure code set just above.
         static_cast<MainScreenSceneTest&>(test).PostDeviceState(Engine::DeviceCannotBeUpdated);
         static_cast<MainScreenSceneTest&>(test).PostCompletion(false);
     }},
    {"DriverTooOld.png", Engine::DeviceCannotBeUpdated,
     [](ScreenTest&, ZQTest::FakeUpdateEngine& engine, ZQ::LMainControl& screen) {
         engine.errorCode = Engine::DriverTooOld;
         screen.UpdateControls(0, Engine::DeviceCannotBeUpdated, Engine::FileFoundVersionKnown);
     }},
    {"FileMenu.png", Engine::DeviceNotInUpdateMode,
     [](ScreenTest&, ZQTest::FakeUpdateEngine&, ZQ::LMainControl& screen) { OpenMenu(screen, 0); }},
    {"OptionsMenu.png", Engine::DeviceNotInUpdateMode,
     [](ScreenTest&, ZQTest::FakeUpdateEngine&, ZQ::LMainControl& screen) { OpenMenu(screen, 1); }},
    {"NoFile.png", Engine::DeviceNotInUpdateMode,
     [](ScreenTest&, ZQTest::FakeUpdateEngine& engine, ZQ::LMainControl& screen) {
         engine.fileState = Engine::FileInvalid;
         // The engine and the refresh both carry FileInvalid, as in the table's "invalid file"
         // row.
         screen.UpdateControls(0, Engine::DeviceNotInUpdateMode, Engine::FileInvalid);
     }},
};

INSTANTIATE_TEST_SUITE_P(States, MainScreenSceneTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             std::string name = info.param.file;
                             // The test name drops the extension: "NoDevice.png" gives "NoDevice".
                             // A name with no dot is kept whole.
                             return name.substr(0, name.find('.'));
                         });

// The darkest pixel of the control's rectangle: the ink of its text.
uint32_t InkOf(const ZQTest::PixelImage& image, const ZQ::LControl& control)
{
    // Positions are in root coordinates, and truncating to int gives the pixel rows and columns
    // the control covers.
    const ZQ::PointD origin = control.GetRootPosition();
    const ZQ::RectD& rect = control.GetRect();
    uint32_t ink = 0xFFFFFFFF;
    // 766 is above the brightest possible sum of 765, so the first pixel scanned always replaces
    // the white start value. An empty rectangle returns 0xFFFFFFFF.
    int darkest = 3 * 255 + 1;
    for (int32_t y = static_cast<int32_t>(origin.y); y < static_cast<int32_t>(origin.y + rect.height); ++y) {
        for (int32_t x = static_cast<int32_t>(origin.x); x < static_cast<int32_t>(origin.x + rect.width);
             ++x) {
            const uint32_t pixel = image.At(x, y);
            // Darkness is the plain sum of the red, green and blue channels. On a tie, the first
            // pixel in row order is kept.
            const int sum = static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
            if (sum < darkest) {
                darkest = sum;
                ink = pixel;
            }
        }
    }
    return ink;
}

struct LabelCase {
    const char* name;
    bool upToDate;
    int32_t errorCode;
};

void PrintTo(const LabelCase& label, std::ostream* out)
{
    *out << label.name;
}

class CannotUpdateLabelTest : public ScreenTest, public ::testing::WithParamInterface<LabelCase> {};

// One label tells both "up to date" and the failures: its ink is a strong neutral, never an alarm red.
TEST_P(CannotUpdateLabelTest, DrawsItsTextInAStrongNeutralInk)
{
    const LabelCase& label = GetParam();
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    // The device reports the file's version, so the up-to-date case really has nothing to update.
    mEngine->deviceVersion = "1.5.0.2";
    ASSERT_TRUE(Open());
    if (label.upToDate) {
        mEngine->updateNeeded = false;
        // The allow-downgrade option switched off.
        (void)Screen().ReceiveNotification(nullptr,
                                           ZQ::LNotification::Create(u"NID_MENU_OPTIONS_ALLOW_DOWNGRADE"));
        Screen().UpdateControls(0, Engine::DeviceNotInUpdateMode, Engine::FileFoundVersionKnown);
        // This confirms the label shows the not-needed text before its ink is measured.
        EXPECT_EQ(SkinText(u"labelDeviceCannotUpdateError", u"LABEL_UPDATE_NOT_NEEDED"),
                  TextOf(u"labelDeviceCannotUpdateError"));
    } else {
        mEngine->updateNeeded = true;
        mEngine->errorCode = label.errorCode;
        mEngine->deviceState = Engine::DeviceCannotBeUpdated;
        Screen().UpdateControls(0, Engine::DeviceCannotBeUpdated, Engine::FileFoundVersionKnown);
    }
    Idle();
    // The label must be visible, or the darkest pixel would come from whatever lies beneath it.
    ASSERT_TRUE(Shown(u"labelDeviceCannotUpdateError"));
    const uint32_t ink = InkOf(Render(), *Child(u"labelDeviceCannotUpdateError"));
    const int red = static_cast<int>((ink >> 16) & 0xFF);
    const int green = static_cast<int>((ink >> 8) & 0xFF);
    const int blue = static_cast<int>(ink & 0xFF);
    // The ink must be near grey and dark. For example, 0x303030 has a spread of 0 and a sum of 144
    // (below 192) and passes, while 0xC02020 has a spread of 160 and fails.
    EXPECT_LE(std::max({red, green, blue}) - std::min({red, green, blue}), 24) << std::hex << ink;
    EXPECT_LT(red + green + blue, 3 * 64) << std::hex << ink;
}

INSTANTIATE_TEST_SUITE_P(Texts, CannotUpdateLabelTest,
                         ::testing::Values(LabelCase{"UpToDate", true, Engine::NoReason},
                                           LabelCase{"DriverTooOld", false, Engine::DriverTooOld},
                                           LabelCase{"DeviceAccessFailure", false,
                                                     Engine::DeviceAccessFailure}),
                         [](const ::testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

}  // namespace
