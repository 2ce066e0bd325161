// The main screen's presentation: texts and visibilities for the engine's states, the debug-log line, a missing child.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DebugLogCapture.h"
#include "ScreenTestSupport.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"

namespace {

using Engine = LUpdateEngineInterface;
using ZQTest::ScreenTest;

// The children whose visibility the refresh decides, with short names for the expectations.
const std::pair<const char16_t*, const char*> kChildren[] = {
    {u"labelDeviceInformation", "D"},
    {u"labelFirmwareFileInformation", "F"},
    {u"labelUpdateProcessInformation", "P"},
    {u"buttonUpdateFirmware", "U"},
    {u"labelFileFirmwareVersion", "FV"},
    {u"labelDeviceFirmwareVersion", "DV"},
    {u"progressBar", "B"},
    {u"buttonExit", "X"},
    {u"buttonReinitialize", "R"},
    {u"labelDeviceCannotUpdateError", "C"},
    {u"buttonScanForDevice", "S"},
};

// The fixture adds one helper that sums up all eleven visibilities as a single string, so one
// expectation checks every child at once.
class MainControlStateTest : public ScreenTest {
protected:
    // The short names of the shown children, in the order above, joined by spaces.
    std::string ShownChildren() const
    {
        // Shown() is false for a child the skin lacks, so a missing child just drops its code. For
        // example, if only the device label, process label and update button are visible, the
        // result is "D P U".
        std::string shown;
        for (const auto& [name, code] : kChildren)
            if (Shown(name))
                shown += (shown.empty() ? "" : " ") + std::string(code);
        return shown;
    }
};

// Each row drives one refresh. The fields u, d and f are both written to the engine and passed to
// UpdateControls as the update, device and file states. The field needed becomes updateNeeded,
// always goes to SetAlwaysUpdate, and errorCode is what the engine reports. Null ids skip the text
// checks.
struct StateCase {
    const char* what;
    int32_t u, d, f;
    bool needed;
    bool always;
    int32_t errorCode;
    const char* shown;
    const char16_t* processId;  // null: not checked
    const char16_t* cannotId;   // null: not checked
};

TEST_F(MainControlStateTest, VisibilitiesAndTextsFollowTheStates)
{
    // The rows compare neighbouring cases. "up to date" and "up to date, always update" differ
    // only in the flag: the flag swaps the cannot-update label "C" for the update button and the
    // downgrade text. The two "driver too old" rows show the flag changes nothing there.
    const StateCase cases[] = {
        {"ready, older device", 0, 6, 3, true, false, 0, "D P U FV DV X", u"LABEL_READY_FOR_UPDATE", nullptr},
        {"up to date", 0, 6, 3, false, false, 0, "FV DV X C", nullptr, u"LABEL_UPDATE_NOT_NEEDED"},
        {"up to date, always update", 0, 6, 3, false, true, 0, "D P U FV DV X",
         u"LABEL_READY_FOR_DOWNGRADE_UPDATE", nullptr},
        {"driver too old", 0, 5, 3, true, false, 1, "FV X R C", nullptr, u"LABEL_DRIVER_IS_TOO_OLD"},
        {"driver too old, always update", 0, 5, 3, true, true, 1, "FV X R C", nullptr,
         u"LABEL_DRIVER_IS_TOO_OLD"},
        {"no device", 0, 2, 3, true, false, 0, "D FV X S", nullptr, nullptr},
        {"several devices", 0, 4, 3, true, false, 0, "D FV X S", nullptr, nullptr},
        {"invalid file", 0, 6, 1, true, false, 0, "F X", nullptr, nullptr},
        {"moving into update mode", 0, 7, 3, true, false, 0, "D P FV",
         u"LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE", nullptr},
        {"in update mode", 0, 8, 3, true, false, 0, "D P U FV X", nullptr, nullptr},
        {"transfer", 1, 9, 3, true, false, 0, "P FV B", u"LABEL_UPDATE_IN_PROGRESS", nullptr},
        {"failed", 2, 5, 3, true, false, 4, "F FV X R C", nullptr, u"LABEL_DEVICE_DEVICE_ACCESS_FAILURE"},
        {"aborted", 3, 8, 3, true, false, 0, "P FV X R", u"LABEL_UPDATE_ABORTED", nullptr},
        {"succeeded", 4, 6, 3, false, false, 0, "P FV DV X", u"LABEL_UPDATE_SUCCEEDED", nullptr},
        {"sent, still older", 4, 6, 3, true, false, 0, "P FV DV X R", u"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL",
         nullptr},
        {"not back after the update", 4, 5, 3, true, false, 4, "P FV X R", u"LABEL_UPDATE_SUCESS_UNKNOWN",
         nullptr},
    };
    // The device state is set before Open so the screen opens ready to update, as in the first
    // row.
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    ASSERT_TRUE(Open());
    // Every engine field is set before each refresh, not only the arguments. The fake's
    // GetCurrentDeviceErrorCode reports errorCode only while deviceState is DeviceCannotBeUpdated,
    // so a row like "failed" needs d written to the engine too.
    for (const StateCase& c : cases) {
        mEngine->updateState = c.u;
        mEngine->deviceState = c.d;
        mEngine->fileState = c.f;
        mEngine->updateNeeded = c.needed;
        mEngine->errorCode = c.errorCode;
        // The processor is fetched again on each pass. The raw pointer is used after the local
        // RCPtr has gone, so it relies on the application still holding its own reference.
        LUpdateProcessor* processor = nullptr;
        {
            ZQ::RCPtr<LUpdateProcessor> held;
            mApplication->GetUpdateProcessor(held);
            processor = held.Get();
        }
        (void)processor->SetAlwaysUpdate(c.always);
        Screen().UpdateControls(c.u, c.d, c.f);
        EXPECT_EQ(ShownChildren(), c.shown) << c.what;
        // The process text is checked twice: once as the id the screen reports, and once as the
        // label's shown text against that id's wording in the label's own skin strings.
        if (c.processId) {
            EXPECT_EQ(ZQTest::Narrow(Screen().GetProcessLabelStringId()),
                      ZQTest::Narrow(ZQ::WString(c.processId)))
                << c.what;
            EXPECT_EQ(TextOf(u"labelUpdateProcessInformation"),
                      SkinText(u"labelUpdateProcessInformation", c.processId))
                << c.what;
        }
        if (c.cannotId) {
            EXPECT_EQ(TextOf(u"labelDeviceCannotUpdateError"),
                      SkinText(u"labelDeviceCannotUpdateError", c.cannotId))
                << c.what;
        }
    }
    // The skin words the states as the screen's texts say (a few exactly).
    EXPECT_EQ(SkinText(u"labelUpdateProcessInformation", u"LABEL_UPDATE_ABORTED"), "Update aborted.");
    EXPECT_EQ(SkinText(u"labelDeviceInformation", u"LABEL_SCANNING_FOR_DEVICE"), "Looking for device.");
}

// The loops cover 2 × 2 × 5 = 20 combinations. ids is indexed by the error code, so code 3 must
// show the file-access-failure text whatever always and needed are.
TEST_F(MainControlStateTest, CannotUpdateTextFollowsTheErrorCodeInStateFiveWhateverTheFlag)
{
    const char16_t* const ids[] = {
        u"LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON", u"LABEL_DRIVER_IS_TOO_OLD",
        u"LABEL_CANNOT_UPDATE_SYSTEM_FAILURE",       u"LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE",
        u"LABEL_DEVICE_DEVICE_ACCESS_FAILURE",
    };
    // The engine is put into DeviceCannotBeUpdated before Open. Only in that state does the fake
    // pass errorCode through GetCurrentDeviceErrorCode.
    mEngine->deviceState = Engine::DeviceCannotBeUpdated;
    ASSERT_TRUE(Open());
    // This test holds the processor for the whole loop instead of fetching it on every pass.
    ZQ::RCPtr<LUpdateProcessor> processor;
    mApplication->GetUpdateProcessor(processor);
    for (const bool always : {false, true}) {
        for (const bool needed : {false, true}) {
            for (int32_t code = 0; code < 5; ++code) {
                mEngine->errorCode = code;
                mEngine->updateNeeded = needed;
                (void)processor->SetAlwaysUpdate(always);
                Screen().UpdateControls(0, Engine::DeviceCannotBeUpdated, Engine::FileFoundVersionKnown);
                const std::string what = "code " + std::to_string(code) + " always " +
                                         std::to_string(always) + " needed " + std::to_string(needed);
                EXPECT_TRUE(Shown(u"labelDeviceCannotUpdateError")) << what;
                EXPECT_FALSE(Shown(u"labelDeviceInformation")) << what;
                EXPECT_TRUE(Shown(u"buttonReinitialize")) << what;
                EXPECT_EQ(TextOf(u"labelDeviceCannotUpdateError"),
                          SkinText(u"labelDeviceCannotUpdateError", ids[code]))
                    << what;
            }
        }
    }
}

// Update state 5 is outside the 0–4 used in the table. The visibilities are compared with those
// taken right after opening, not with the no-device row's "D FV X S", so an unchanged string shows
// the visibility step was skipped while the device text still follows state 2.
TEST_F(MainControlStateTest, UnlistedUpdateStateChangesTextsButNoVisibility)
{
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    ASSERT_TRUE(Open());
    const std::string before = ShownChildren();
    // The engine is kept in the same state as the refresh's arguments, so anything the screen
    // reads from the engine agrees with them.
    mEngine->deviceState = Engine::NoDeviceFound;
    Screen().UpdateControls(5, Engine::NoDeviceFound, Engine::FileFoundVersionKnown);
    EXPECT_EQ(ShownChildren(), before);
    EXPECT_EQ(TextOf(u"labelDeviceInformation"),
              SkinText(u"labelDeviceInformation", u"LABEL_NO_DEVICE_FOUND"));
}

TEST_F(MainControlStateTest, VersionLabelsShowTheVersionsThroughTheSkinsFormats)
{
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    ASSERT_TRUE(Open());
    EXPECT_EQ(TextOf(u"labelFileFirmwareVersion"), "Update to firmware version: 1.5.0.2");
    EXPECT_EQ(TextOf(u"labelDeviceFirmwareVersion"), "Device's current firmware version: 1.4.9.9");
    // The updater's own version from the program's version resource.
    EXPECT_EQ(TextOf(u"updaterVersionLabel").rfind("Updater: ", 0), 0u) << TextOf(u"updaterVersionLabel");
    // The prefix check alone would pass on a bare "Updater: ". Requiring a longer text means a
    // version must follow the prefix.
    EXPECT_GT(TextOf(u"updaterVersionLabel").size(), std::string("Updater: ").size());
}

TEST_F(MainControlStateTest, EachRefreshWritesOneDebugLogLineWithTheStatesAndTheProcessText)
{
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    ASSERT_TRUE(Open());
    // The capture starts after Open, so only the two refreshes below can produce matching lines.
    ZQTest::DebugLogCapture log;
    Screen().UpdateControls(1, Engine::UpdateInProgress, Engine::FileFoundVersionKnown);
    Screen().UpdateControls(0, Engine::NoDeviceFound, Engine::FileInvalid);
    const std::vector<std::string> lines = log.LinesWith({"LMainControl: UpdateControls"});
    ASSERT_EQ(lines.size(), 2u);
    // The line carries the states as numbers, here u=1, d=9 (UpdateInProgress) and f=3
    // (FileFoundVersionKnown), plus the process label's string id.
    EXPECT_EQ(lines[0], "LMainControl: UpdateControls u=1 d=9 f=3 process=LABEL_UPDATE_IN_PROGRESS");
    // With no device and an invalid file, the process id reads LABEL_READY_FOR_UPDATE, even though
    // the table's "invalid file" row shows the process label hidden.
    EXPECT_EQ(lines[1], "LMainControl: UpdateControls u=0 d=2 f=1 process=LABEL_READY_FOR_UPDATE");
}

// The program's main control without one of its children, made from a copy of the skin's descriptor.
class MissingChildTest : public ScreenTest, public ::testing::WithParamInterface<const char16_t*> {};

// The screen is opened first so the factory has the program's skin loaded. Creating a main control
// from a copy that lacks the child must throw an error that names that child.
TEST_P(MissingChildTest, InitializeNamesTheMissingChild)
{
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    ASSERT_TRUE(Open());
    const ZQ::RCPtr<ZQ::LControlDescriptor> original = mFactory->FindControlDescriptorInCurrentSkin(
        ZQ::WString(u"mainControl"));
    ASSERT_TRUE(original);
    ZQ::RCPtr<ZQ::LControlDescriptor> copy;
    // A derived copy is edited so the skin's own mainControl descriptor, used by the open screen,
    // stays whole.
    original->CreateDerived(copy, ZQ::WString(u"mainControlWithoutOne"));
    ASSERT_TRUE(copy && copy->GetSkinDescriptor());
    const int32_t index = copy->GetSkinDescriptor()->FindSubControlIndex(ZQ::WString(GetParam()));
    // The index is checked to be non-negative before the cast to unsigned.
    ASSERT_GE(index, 0);
    copy->RemoveSubControl(static_cast<uint32_t>(index));
    ZQ::ControlRCPtr control;
    try {
        ZQ::LControl::CreateFromDescriptor(control, nullptr, copy);
        // This is reached only if creation returned without throwing.
        ADD_FAILURE() << "no error for a missing child";
    } catch (const std::exception& error) {
        // A substring match is used, so the message may carry more context around the child's
        // name.
        const std::string expected = "LMainControl couldn't find " + ZQTest::Narrow(ZQ::WString(GetParam()));
        EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
    }
}

// Each name here is removed in its own run.
INSTANTIATE_TEST_SUITE_P(RequiredChildren, MissingChildTest,
                         ::testing::Values(u"buttonExit", u"labelFileFirmwareVersion",
                                           u"labelDeviceFirmwareVersion", u"progressBar"));

}  // namespace

namespace {

// A skin with the optional transitioning control (a progress bar): it runs as an endless indicator.
TEST_F(MainControlStateTest, TransitioningBarRunsWhileTheDeviceMovesIntoUpdateModeAndWrapsAfterAHundred)
{
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    ASSERT_TRUE(Open());
    const ZQ::RCPtr<ZQ::LControlDescriptor> original = mFactory->FindControlDescriptorInCurrentSkin(
        ZQ::WString(u"mainControl"));
    ZQ::RCPtr<ZQ::LControlDescriptor> copy;
    // As in the missing-child test, a derived copy is edited so the skin's mainControl stays as it
    // was.
    original->CreateDerived(copy, ZQ::WString(u"mainControlWithIndicator"));
    const int32_t index = copy->GetSkinDescriptor()->FindSubControlIndex(ZQ::WString(u"progressBar"));
    ASSERT_GE(index, 0);
    ZQ::RCPtr<ZQ::LControlDescriptor> indicator;
    // The indicator is derived from the progress bar's descriptor, so it is a progress bar, and it
    // is added as an extra child under the name the screen looks for.
    copy->GetSkinDescriptor()
        ->GetSubControlList()
        ->GetAt(static_cast<uint32_t>(index))
        ->CreateDerived(indicator, ZQ::WString(u"controlTransitioningToUpdateMode"));
    (void)copy->AddSubControl(indicator);
    ZQ::ControlRCPtr control;
    ZQ::LControl::CreateFromDescriptor(control, nullptr, copy);
    auto* screen = dynamic_cast<ZQ::LMainControl*>(control.Get());
    ASSERT_NE(screen, nullptr);
    const ZQ::ControlRCPtr bar = screen->FindChild(ZQ::WString(u"controlTransitioningToUpdateMode"));
    ASSERT_TRUE(bar);

    mEngine->deviceState = Engine::TransitioningToUpdateMode;
    // The device state goes to the engine and to the refresh alike, so the screen and engine agree
    // on the transition.
    screen->UpdateControls(0, Engine::TransitioningToUpdateMode, Engine::FileFoundVersionKnown);
    EXPECT_TRUE(bar->IsVisible(false));
    EXPECT_FALSE(screen->FindChild(ZQ::WString(u"labelDeviceInformation"))->IsVisible(false));
    // An idle count of one shows the screen registered for idle passes to drive the animation.
    EXPECT_EQ(screen->GetIdleCount(), 1);
    // The value is read back in the bar's own units rather than normalized ones.
    const auto value = [&] { return bar->NormalizedToValue(bar->GetValue()); };
    (void)bar->SetValue(bar->ValueToNormalized(10.0));
    screen->ProcessIdle();
    // One idle pass moves the bar from 10 to 12, a step of 2.
    EXPECT_NEAR(value(), 12.0, 1e-9);
    (void)bar->SetValue(bar->ValueToNormalized(98.0));
    screen->ProcessIdle();
    // From 98, one step lands exactly on 100.
    EXPECT_NEAR(value(), 100.0, 1e-9);
    screen->ProcessIdle();
    // The step after 100 wraps to 0 rather than going past the end.
    EXPECT_NEAR(value(), 0.0, 1e-9);
    // The transfer's states hide it and end the animation.
    mEngine->deviceState = Engine::UpdateInProgress;
    // The transfer state hides the bar and drops the idle registration, so the count goes back to
    // zero.
    screen->UpdateControls(1, Engine::UpdateInProgress, Engine::FileFoundVersionKnown);
    EXPECT_FALSE(bar->IsVisible(false));
    EXPECT_EQ(screen->GetIdleCount(), 0);
    (void)control->Detach();
}

}  // namespace
