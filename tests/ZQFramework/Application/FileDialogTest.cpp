// The file dialog through a fake chooser and through stub zenity, kdialog and xdg-open programs on PATH.
#include <gtest/gtest.h>

#include <memory>

#include "FakeFileChooser.h"
#include "MessageBoxRecorder.h"
#include "Platform/Shell/FilterText.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"
#include "ZQFramework/Application/FileChooser.h"
#include "ZQFramework/Application/FileDialog.h"
#include "ZQFramework/Application/OpenUrl.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"
#include "tests/Platform/Shell/StubPrograms.h"

using Platform::Shell::FileChooserStatus;
using ZQ::LFileDialog;
using ZQ::RCPtr;
using ZQ::WString;

namespace {

// Turns a wide string from the dialog back into the byte path form that the fake chooser records,
// so results can be compared with plain std::string literals.
std::string Text(const WString& text)
{
    return ZQ::PathBytes::Encode(text);
}

// The inverse of Text: it builds the wide strings the dialog takes from byte literals, using the
// same path-bytes codec so that paths round-trip unchanged.
WString Wide(const std::string& text)
{
    return ZQ::PathBytes::Decode(text);
}

// Installs a chooser for the test's life.
class InstalledChooser {
public:
    // Install returns the chooser it replaces, and that one is kept so the destructor can put it
    // back and one test's chooser never outlives it; the desktop tests pass nullptr here and then
    // see the stub zenity and kdialog run.
    explicit InstalledChooser(std::shared_ptr<Platform::Shell::FileChooser> chooser)
        : mPrevious(ZQ::FileChooser::Install(std::move(chooser)))
    {
    }
    // The chooser that this restoring Install hands back is the test's own, so it is discarded.
    ~InstalledChooser() { (void)ZQ::FileChooser::Install(mPrevious); }

private:
    std::shared_ptr<Platform::Shell::FileChooser> mPrevious;
};

// Members initialise in declaration order, so mFake exists before mInstalled installs it, and each
// test's dialog starts at /data/start with that chooser in place.
class FileDialogTest : public ::testing::Test {
protected:
    std::shared_ptr<ZQTest::FakeFileChooser> mFake = std::make_shared<ZQTest::FakeFileChooser>();
    InstalledChooser mInstalled{mFake};
    RCPtr<LFileDialog> mDialog{new LFileDialog(Wide("/data/start"))};
};

}  // namespace

// With no answer queued the fake gives E_FAIL, yet each Show still records its request; filter
// texts with and without a trailing '|' split into the same two name/pattern pairs.
TEST_F(FileDialogTest, FilterTitleFolderAndSelectionModeReachTheChooser)
{
    const std::vector<Platform::Shell::FileFilter> pairs = {{"a", "b"}, {"c", "d"}};
    for (const char* filter : {"a|b|c|d", "a|b|c|d|"}) {
        EXPECT_EQ(mDialog->Show(Wide(filter), Wide("vbin"), Wide("Choose"), false), E_FAIL);
        // back() is the request made by this iteration's Show, because each Show appends one
        // request.
        const Platform::Shell::FileChooserRequest& request = mFake->Requests().back();
        EXPECT_EQ(Platform::Shell::FilterText::Split(request.filter), pairs) << filter;
        EXPECT_EQ(request.title, "Choose");
        EXPECT_EQ(request.folder, "/data/start");
        EXPECT_FALSE(request.multiple);
    }
    (void)mDialog->Show(Wide("a|b|c|d|e"), WString(), WString(), true);
    // An odd count of parts ("a|b|c|d|e") still yields the two pairs: the unpaired "e" is dropped.
    EXPECT_EQ(Platform::Shell::FilterText::Split(mFake->Requests().back().filter), pairs);
    EXPECT_TRUE(mFake->Requests().back().multiple);
}

// The first Show takes the one queued answer; the second finds none, which the fake turns into a
// cancel, so Show returns E_FAIL and the file name is emptied.
TEST_F(FileDialogTest, CancelAnswersFailureWithAnEmptyNameAndTheSameFolderNextTime)
{
    mFake->AnswerChosen({"/data/old/first.vbin"});
    ASSERT_EQ(mDialog->Show(Wide("F|*.vbin"), WString(), WString(), false), S_OK);
    EXPECT_EQ(mDialog->Show(Wide("F|*.vbin"), WString(), WString(), false), E_FAIL);
    EXPECT_EQ(Text(mDialog->GetFileName()), "");
    (void)mDialog->Show(Wide("F|*.vbin"), WString(), WString(), false);
    // Requests [1] and [2] are the second and third Show: both open in /data/old, so a cancel
    // keeps the folder learned from the last real choice.
    EXPECT_EQ(mFake->Requests()[1].folder, "/data/old");
    EXPECT_EQ(mFake->Requests()[2].folder, "/data/old");
}

// For a single choice the file name is the full path, the title is its last component, and no
// chosen paths are listed; the next Show opens in the parent folder, space included.
TEST_F(FileDialogTest, ChosenFileIsTheFileNameAndItsFolderIsWhereTheNextShowOpens)
{
    mFake->AnswerChosen({"/data/fw dir/image.vbin"});
    ASSERT_EQ(mDialog->Show(Wide("F|*.vbin"), WString(), WString(), false), S_OK);
    EXPECT_EQ(Text(mDialog->GetFileName()), "/data/fw dir/image.vbin");
    EXPECT_EQ(Text(mDialog->GetFileTitle()), "image.vbin");
    EXPECT_TRUE(mDialog->GetChosenPaths().empty());
    (void)mDialog->Show(Wide("F|*.vbin"), WString(), WString(), false);
    EXPECT_EQ(mFake->Requests().back().folder, "/data/fw dir");
}

// Answers are consumed in queue order: three files give their shared folder /d/x as the file name,
// while one file gives its full path.
TEST_F(FileDialogTest, MultipleSelectionListsEveryFullPathAndTheFileNameIsTheirFolder)
{
    mFake->AnswerChosen({"/d/x/a.vbin", "/d/x/b.vbin", "/d/x/c.vbin"});
    mFake->AnswerChosen({"/e/one.vbin"});
    ASSERT_EQ(mDialog->Show(Wide("F|*.vbin"), WString(), WString(), true), S_OK);
    EXPECT_EQ(Text(mDialog->GetFileName()), "/d/x");
    ASSERT_EQ(mDialog->Show(Wide("F|*.vbin"), WString(), WString(), true), S_OK);
    EXPECT_EQ(Text(mDialog->GetFileName()), "/e/one.vbin");
    std::vector<std::string> chosen;
    for (const WString& path : mDialog->GetChosenPaths())
        chosen.push_back(Text(path));
    // Four entries after two Shows: the chosen paths of the second Show are added after those of
    // the first rather than replacing them.
    EXPECT_EQ(chosen, (std::vector<std::string>{"/d/x/a.vbin", "/d/x/b.vbin", "/d/x/c.vbin", "/e/one.vbin"}));
    // The second Show opened in /d/x, the folder of the first selection, and afterwards the
    // initial folder is /e, the parent of the last file chosen.
    EXPECT_EQ(mFake->Requests()[1].folder, "/d/x");
    EXPECT_EQ(Text(mDialog->GetInitialFolder()), "/e");
}

TEST_F(FileDialogTest, TheInstalledWaitStepRunsWhileTheChooserIsOpen)
{
    int steps = 0;
    // SetWaitStep returns the step it replaces, which is put back afterwards so the counting
    // lambda, which captures a local, is not left installed.
    const auto previous = ZQ::FileChooser::SetWaitStep([&] { ++steps; });
    (void)mDialog->Show(Wide("F|*"), WString(), WString(), false);
    (void)ZQ::FileChooser::SetWaitStep(previous);
    // One Show with this fake runs the installed step exactly once.
    EXPECT_EQ(steps, 1);
}

// With both stubs on PATH, zenity is used and kdialog never runs; each filter pair becomes one
// --file-filter with ';' turned into spaces, and the folder goes into --filename with a trailing
// '/'.
TEST(FileDialogDesktopTest, StubZenityIsAskedWithTheRequestAndItsAnswerIsTheFileName)
{
    ZQTest::StubPrograms stubs;
    InstalledChooser desktop(nullptr);
    stubs.Add("zenity");
    stubs.Add("kdialog");
    const std::string file = (stubs.Scratch() / "image.vbin").string();
    // The file is written because only an answer naming an existing file counts as a choice; the
    // next test gets a cancel for a missing one.
    ZQTest::ScratchFolder::Write(file, "x");
    // The reply ends in a newline, which does not reach the file name, since the check compares
    // against the bare path.
    stubs.Reply("zenity", file + "\n");
    RCPtr<LFileDialog> dialog(new LFileDialog(Wide(stubs.Scratch().Path().string())));
    ASSERT_EQ(dialog->Show(Wide("Firmware Files (*.vbin)|*.vbin;*.bin|All files (*.*)|*.*"), Wide("vbin"),
                           Wide("Open Firmware"), false),
              S_OK);
    EXPECT_EQ(Text(dialog->GetFileName()), file);
    const std::vector<std::string> expected = {
        "--file-selection",
        "--title=Open Firmware",
        "--filename=" + stubs.Scratch().Path().string() + "/",
        "--file-filter=Firmware Files (*.vbin) | *.vbin *.bin",
        "--file-filter=All files (*.*) | *.*",
    };
    // The default extension "vbin" adds no argument of its own to the expected list.
    EXPECT_EQ(stubs.Arguments("zenity"), expected);
    EXPECT_FALSE(stubs.Ran("kdialog"));
}

// Only kdialog is on PATH, so it is the one run; its answer names a file that does not exist,
// which counts as a cancel and leaves the initial folder at "/".
TEST(FileDialogDesktopTest, AnAnswerThatIsNoFileIsACancel)
{
    ZQTest::StubPrograms stubs;
    InstalledChooser desktop(nullptr);
    stubs.Add("kdialog");
    stubs.Reply("kdialog", (stubs.Scratch() / "missing.vbin").string() + "\n");
    RCPtr<LFileDialog> dialog(new LFileDialog(Wide("/")));
    EXPECT_EQ(dialog->Show(Wide("F|*.vbin"), WString(), Wide("T"), false), E_FAIL);
    EXPECT_TRUE(stubs.Ran("kdialog"));
    EXPECT_EQ(Text(dialog->GetFileName()), "");
    EXPECT_EQ(Text(dialog->GetInitialFolder()), "/");
}

// With no chooser program on PATH, Show fails and exactly one error box tells the user to pass the
// file on the command line; only the icon bits of the style are compared.
TEST(FileDialogDesktopTest, NoChooserProgramShowsTheBoxNamingTheCommandLineOption)
{
    ZQTest::StubPrograms stubs;
    InstalledChooser desktop(nullptr);
    ZQTest::MessageBoxRecorder boxes;
    RCPtr<LFileDialog> dialog(new LFileDialog(Wide("/")));
    EXPECT_EQ(dialog->Show(Wide("F|*.vbin"), WString(), Wide("T"), false), E_FAIL);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "No file chooser is installed (zenity or kdialog). Start the updater with "
              "-ABSOLUTE_FIRMWARE_FILE_PATH=<file> instead.");
    EXPECT_EQ(boxes.Shown()[0].style & Platform::Shell::MessageBoxStyle::kIconMask,
              Platform::Shell::MessageBoxStyle::kIconError);
}

TEST(OpenUrlTest, XdgOpenGetsTheTextAsItsOneArgumentAndAMissingOneFails)
{
    ZQTest::StubPrograms stubs;
    // Before the stub is added, no xdg-open is found, so OpenUrl fails.
    EXPECT_EQ(ZQ::OpenUrl(Wide("https://example.org/a b?x=1&y=\"2\"")), E_FAIL);
    stubs.Add("xdg-open");
    // S_OK can come back before the program has run, so the test polls Ran instead of checking at
    // once; the text with its space, quotes and '&' arrives as one argument, unsplit.
    ASSERT_EQ(ZQ::OpenUrl(Wide("https://example.org/a b?x=1&y=\"2\"")), S_OK);
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return stubs.Ran("xdg-open"); }));
    EXPECT_EQ(stubs.Arguments("xdg-open"), (std::vector<std::string>{"https://example.org/a b?x=1&y=\"2\""}));
}
