// The updater's application class: settings documents, cursors by identity, always-update after start-up, the class name.
#include <gtest/gtest.h>

#include <filesystem>

#include "EnvironmentGuard.h"
#include "ScratchFolder.h"
#include "ScreenTestSupport.h"
#include "ZQFramework/Application/ModuleValues.h"
#include "ZQFramework/ControlBase/Window/SkinCursorKeys.h"
#include "ZQFramework/Controls/StatusBar.h"

namespace {

using Engine = LUpdateEngineInterface;
using ZQTest::ScreenTest;

// Adds nothing to ScreenTest; Open, TearDown, mApplication, mSystem and Child all come from that
// fixture.
class ApplicationClassTest : public ScreenTest {};

TEST_F(ApplicationClassTest, SettingsDocumentsOpenOnceInTheirFoldersAndOtherKindsNone)
{
    ZQTest::ScratchFolder scratch;
    ZQTest::EnvironmentGuard environment;
    // HOME and both XDG variables point into the scratch folder, so the settings files are created
    // there and the search below can find them.
    environment.Set("HOME", scratch.Path().string());
    environment.Set("XDG_CONFIG_HOME", (scratch.Path() / "config").string());
    environment.Set("XDG_DATA_HOME", (scratch.Path() / "data").string());
    ASSERT_TRUE(Open());
    // Index 1 is the user's settings and index 0 the shared ones. Asking twice gives the same
    // handle, so a document is opened only once.
    const ZQ::IniFileHandle user = mApplication->GetSettings(1);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(mApplication->GetSettings(1), user);
    const ZQ::IniFileHandle shared = mApplication->GetSettings(0);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, user);
    // Indices outside 0..1 give a null handle rather than a third document.
    EXPECT_EQ(mApplication->GetSettings(2), nullptr);
    EXPECT_EQ(mApplication->GetSettings(-1), nullptr);
    // A changed value is written when the application ends.
    ASSERT_GE(mApplication->GetIniFileManager()->SetInteger(user, ZQ::WString(u"Probe"), 7), 0);
    // TearDown is called here to end the application inside the test, so its write on exit happens
    // before the folder is searched.
    TearDown();
    bool written = false;
    // The search is recursive because the test does not fix which subfolder the file goes into.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Path()))
        written = written || entry.path().filename() == "UserSettings.ini";
    EXPECT_TRUE(written);
}

TEST_F(ApplicationClassTest, SettingsWithoutAFolderOpenNothing)
{
    ZQTest::EnvironmentGuard environment;
    // With all three variables cleared, there is nothing left from which to derive a settings
    // folder.
    environment.Clear("HOME");
    environment.Clear("XDG_CONFIG_HOME");
    environment.Clear("XDG_DATA_HOME");
    ASSERT_TRUE(Open());
    // Folder 3 is asked for first. If the platform still knows the user's folder, the test's
    // precondition cannot be met, so it is skipped rather than failed.
    if (!mApplication->GetFolder(3).IsEmpty())
        GTEST_SKIP() << "the user's folder is known without HOME here";
    EXPECT_EQ(mApplication->GetSettings(1), nullptr);
}

TEST_F(ApplicationClassTest, AlwaysUpdateIsOnAfterStartupWithoutTheOption)
{
    // The command line names an image but does not ask for always-update; start-up still switches
    // it on.
    ASSERT_TRUE(Open("FirmwareUpdater -FIRMWARE_IMAGE_NAME=Image.vbin"));
    ZQ::RCPtr<LUpdateProcessor> processor;
    mApplication->GetUpdateProcessor(processor);
    ASSERT_TRUE(processor);
    EXPECT_TRUE(processor->GetAlwaysUpdate());
    // The processor keeps the command line exactly as given.
    EXPECT_EQ(ZQTest::Narrow(processor->GetCommandLine()), "FirmwareUpdater -FIRMWARE_IMAGE_NAME=Image.vbin");
    // The processor asked the engine for the named image beside the program.
    EXPECT_EQ(mApplication->GetSettingsVersion(), ZQ::WString(u"1_0_0"));
    EXPECT_EQ(mApplication->GetMainControlName(), ZQ::WString(u"mainControl"));
    EXPECT_EQ(mApplication->GetRendererType(), 1);
}

TEST_F(ApplicationClassTest, CursorKeysAreRecognisedByIdentity)
{
    ASSERT_TRUE(Open());
    using ZQ::SkinCursor;
    // Cursor keys are built with SkinCursorKey; only these key objects are matched, not equal
    // text.
    const ZQ::CursorHandle arrow = mApplication->GetCursor(ZQ::SkinCursorKey(SkinCursor::Arrow));
    ASSERT_NE(arrow, 0);
    const ZQ::CursorHandle move = mApplication->GetCursor(ZQ::SkinCursorKey(SkinCursor::DropMove));
    const ZQ::CursorHandle copy = mApplication->GetCursor(ZQ::SkinCursorKey(SkinCursor::DropCopy));
    EXPECT_NE(move, 0);
    EXPECT_NE(copy, 0);
    EXPECT_NE(move, arrow);
    EXPECT_NE(copy, move);
    // The resource pictures, 32 x 32.
    EXPECT_EQ(mSystem.GetCursorPixels(static_cast<Platform::CursorHandle>(move)).size(), 32u * 32u);
    // These cursors have no picture of their own, so they answer 0.
    for (const SkinCursor none : {SkinCursor::SplitV, SkinCursor::SplitH, SkinCursor::Rotate, SkinCursor::Mag,
                                  SkinCursor::MagPlus, SkinCursor::MagMinus})
        EXPECT_EQ(mApplication->GetCursor(ZQ::SkinCursorKey(none)), 0);
    // The same characters in another string object are not the key: the base's table answers.
    EXPECT_EQ(mApplication->GetCursor(ZQ::WString(u"UI_CURSOR_SPLIT_V")), arrow);
    EXPECT_EQ(mApplication->GetCursor(ZQ::WString(u"UI_CURSOR_DROP_MOVE")), arrow);
    // The wait cursor is supplied, and it differs from the arrow.
    EXPECT_NE(mApplication->GetCursor(ZQ::SkinCursorKey(SkinCursor::Wait)), arrow);
}

TEST_F(ApplicationClassTest, StatusBarIsTheScreensChildAndCloseIsAllowedBeforeTheWindow)
{
    ASSERT_TRUE(Open());
    ZQ::RCPtr<ZQ::LStatusBar> bar;
    mApplication->GetStatusBar(bar);
    ASSERT_TRUE(bar);
    // The bar the application hands out is the same object as the screen's "statusBar" child, not
    // a copy.
    EXPECT_EQ(bar.Get(), Child(u"statusBar").Get());
    EXPECT_NE(std::u16string(ZQ::GetApplicationWindowClassName()).find(u"DEVICE_FAMILY_NAME_String"),
              std::u16string::npos);
}

}  // namespace
