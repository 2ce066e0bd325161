// The desktop file chooser over stub zenity and kdialog programs on a private PATH.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "FakeFileChooser.h"
#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Shell/DesktopFileChooser.h"
#include "ScratchFolder.h"
#include "StubPrograms.h"

namespace {

using namespace Platform::Shell;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Two description-and-patterns pairs ending in a final bar; the first pair's patterns are split by
// ";", which the chooser is expected to turn into spaces for both programs.
constexpr const char* kFirmwareFilter = "Firmware Files (*.vbin)|*.vbin;*.bin|All files (*.*)|*.*|";

// Each test gets a stub PATH, a data folder inside the stubs' scratch folder, and a capture of
// every problem the chooser reports while the test runs.
class DesktopFileChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(Data());
        // "three words.vbin" checks that a path with spaces survives the line-by-line reading of
        // the program's answer.
        for (const char* name : {"one.vbin", "two.vbin", "three words.vbin"})
            ZQTest::ScratchFolder::Write(Data() / name, "x");
        // The sink's appends and Problems' reads both take mLock; the previous sink is kept so
        // TearDown can put it back before the fixture is destroyed.
        mPreviousSink = Platform::Diagnostics::SetProblemSink([this](std::string_view text) {
            std::lock_guard<std::mutex> guard(mLock);
            mProblems += std::string(text) + "\n";
        });
    }
    void TearDown() override { Platform::Diagnostics::SetProblemSink(mPreviousSink); }

    fs::path Data() const { return mStubs.Scratch() / "data"; }
    std::string File(const char* name) const { return (Data() / name).string(); }
    std::string Problems()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mProblems;
    }
    // The default request every test starts from: firmware filter, a real folder and single
    // selection unless multiple is asked for.
    FileChooserRequest Request(bool multiple = false) const
    {
        FileChooserRequest request;
        request.title = "Select Firmware File";
        request.filter = kFirmwareFilter;
        request.folder = Data().string();
        request.multiple = multiple;
        return request;
    }

    // Declared first, so PATH already holds only the stub bin folder when mChooser is built, and,
    // since members are destroyed in reverse order, PATH is restored after everything else is
    // gone.
    ZQTest::StubPrograms mStubs;
    DesktopFileChooser mChooser;
    std::mutex mLock;
    std::string mProblems;
    Platform::Diagnostics::ProblemSink mPreviousSink;
};

// With both programs present zenity is the one run. The folder reaches --filename with a trailing
// "/", and each pair becomes one --file-filter of "description | patterns".
TEST_F(DesktopFileChooserTest, ZenityGetsTitleFolderAndOneFilterPerPair)
{
    mStubs.Add("zenity");
    mStubs.Add("kdialog");
    mStubs.Reply("zenity", File("one.vbin") + "\n");
    const FileChooserResult result = mChooser.Choose(Request());
    EXPECT_EQ(result.status, FileChooserStatus::Chosen);
    EXPECT_EQ(result.paths, Strings{File("one.vbin")});
    EXPECT_EQ(mStubs.Arguments("zenity"), (Strings{"--file-selection", "--title=Select Firmware File",
                                                   "--filename=" + Data().string() + "/",
                                                   "--file-filter=Firmware Files (*.vbin) | *.vbin *.bin",
                                                   "--file-filter=All files (*.*) | *.*"}));
    EXPECT_FALSE(mStubs.Ran("kdialog"));
}

// A status of 1 is read as Cancelled, so only the arguments matter here; each run rewrites the
// stub's .args file, so Arguments always reads the latest call.
TEST_F(DesktopFileChooserTest, FilterWithAndWithoutFinalBarGivesTheSamePairs)
{
    mStubs.Add("zenity");
    mStubs.Add("kdialog");
    mStubs.Status("zenity", 1);
    for (const char* filter : {"a|b|c|d", "a|b|c|d|"}) {
        FileChooserRequest request;
        request.filter = filter;
        EXPECT_EQ(mChooser.Choose(request).status, FileChooserStatus::Cancelled);
        EXPECT_EQ(mStubs.Arguments("zenity"),
                  (Strings{"--file-selection", "--file-filter=a | b", "--file-filter=c | d"}))
            << filter;
    }
    // With zenity's script gone it counts as not installed, and the same requests fall through to
    // kdialog.
    fs::remove(mStubs.Scratch() / "bin" / "zenity");
    mStubs.Status("kdialog", 1);
    for (const char* filter : {"a|b|c|d", "a|b|c|d|"}) {
        FileChooserRequest request;
        request.filter = filter;
        EXPECT_EQ(mChooser.Choose(request).status, FileChooserStatus::Cancelled);
        // An empty title gives kdialog no --title, an empty folder becomes ".", and all pairs go
        // as one argument of "patterns|description" lines joined by newlines.
        EXPECT_EQ(mStubs.Arguments("kdialog"), (Strings{"--getopenfilename", ".", "b|a\nd|c"})) << filter;
    }
}

TEST_F(DesktopFileChooserTest, ThreeFilesAtOnceWithMultipleSelection)
{
    mStubs.Add("zenity");
    mStubs.Reply("zenity",
                 File("one.vbin") + "\n" + File("three words.vbin") + "\n" + File("two.vbin") + "\n");
    const FileChooserResult result = mChooser.Choose(Request(true));
    EXPECT_EQ(result.status, FileChooserStatus::Chosen);
    EXPECT_EQ(result.paths, (Strings{File("one.vbin"), File("three words.vbin"), File("two.vbin")}));
    const Strings args = mStubs.Arguments("zenity");
    ASSERT_GE(args.size(), 2u);
    // Only the last two arguments are checked: multiple selection adds --multiple and a newline
    // separator, which is how the three reply lines split back into paths.
    EXPECT_EQ(Strings(args.end() - 2, args.end()), (Strings{"--multiple", "--separator=\n"}));
}

// kdialog gets the folder as is, without zenity's trailing "/", and multiple selection adds
// --multiple and --separate-output.
TEST_F(DesktopFileChooserTest, KdialogServesWhenZenityIsNotInstalled)
{
    mStubs.Add("kdialog");
    mStubs.Reply("kdialog", File("one.vbin") + "\n" + File("two.vbin") + "\n");
    const FileChooserResult result = mChooser.Choose(Request(true));
    EXPECT_EQ(result.status, FileChooserStatus::Chosen);
    EXPECT_EQ(result.paths, (Strings{File("one.vbin"), File("two.vbin")}));
    EXPECT_EQ(mStubs.Arguments("kdialog"),
              (Strings{"--title", "Select Firmware File", "--getopenfilename", Data().string(),
                       "*.vbin *.bin|Firmware Files (*.vbin)\n*.*|All files (*.*)", "--multiple",
                       "--separate-output"}));
}

// The stub bin folder is empty and PATH holds nothing else, so neither program can be found.
TEST_F(DesktopFileChooserTest, NeitherInstalledIsNotInstalled)
{
    const FileChooserResult result = mChooser.Choose(Request());
    EXPECT_EQ(result.status, FileChooserStatus::NotInstalled);
    EXPECT_TRUE(result.paths.empty());
}

// Every case must come back Cancelled with no paths; reported says whether a problem is also
// logged. A nonzero status or an empty answer is silent, while an answer naming a missing file, a
// folder, or more paths than the request allows is logged.
TEST_F(DesktopFileChooserTest, AnswersThatAreNotChosenFilesAreCancels)
{
    struct Case {
        const char* name;
        int status;
        std::string reply;
        bool multiple;
        bool reported;
    };
    const Case cases[] = {
        {"cancelled", 1, "", false, false},
        {"failed with a path", 255, File("one.vbin") + "\n", false, false},
        {"empty answer", 0, "", false, false},
        {"missing file", 0, File("gone.vbin") + "\n", false, true},
        {"a folder", 0, Data().string() + "\n", false, true},
        {"one of three missing", 0,
         File("one.vbin") + "\n" + File("gone.vbin") + "\n" + File("two.vbin") + "\n", true, true},
        {"two paths without multiple selection", 0, File("one.vbin") + "\n" + File("two.vbin") + "\n", false,
         true},
    };
    mStubs.Add("zenity");
    for (const Case& c : cases) {
        // Reporting is judged by whether the problem text grew during this case, since earlier
        // cases leave their lines in place.
        const std::string before = Problems();
        mStubs.Status("zenity", c.status);
        mStubs.Reply("zenity", c.reply);
        const FileChooserResult result = mChooser.Choose(Request(c.multiple));
        EXPECT_EQ(result.status, FileChooserStatus::Cancelled) << c.name;
        EXPECT_TRUE(result.paths.empty()) << c.name;
        EXPECT_EQ(Problems().size() > before.size(), c.reported) << c.name << "\n" << Problems();
    }
}

// Were the title run through a shell, its $( ) part would create the ran file; the folder's space
// and ";" must also arrive unchanged. With no filter, only the three shown arguments are given.
TEST_F(DesktopFileChooserTest, TextsReachTheChooserAsTheyAreWithoutAShell)
{
    mStubs.Add("zenity");
    mStubs.Status("zenity", 1);
    FileChooserRequest request;
    request.title = "$(/bin/touch " + (mStubs.Scratch() / "ran").string() + "); `x` \"q\" 'q' \xC3\xA9";
    request.folder = mStubs.Scratch().Path().string() + "/a b;c";
    mChooser.Choose(request);
    EXPECT_EQ(mStubs.Arguments("zenity"), (Strings{"--file-selection", "--title=" + request.title,
                                                   "--filename=" + request.folder + "/"}));
    EXPECT_FALSE(fs::exists(mStubs.Scratch() / "ran"));
}

// Hold makes the stub wait for the go file after recording its arguments, so Choose returns only
// if it calls whileWaiting while the program runs.
TEST_F(DesktopFileChooserTest, CallerPaintsWhileTheChooserIsOpen)
{
    mStubs.Add("zenity");
    mStubs.Hold("zenity");
    mStubs.Reply("zenity", File("two.vbin") + "\n");
    int calls = 0;
    FileChooserRequest request = Request();
    // The stub waits for "go", which only a call made while it is open can give it.
    request.whileWaiting = [&] {
        // Go is written on the first call only; later calls just count.
        if (++calls == 1)
            mStubs.Go();
    };
    const FileChooserResult result = mChooser.Choose(request);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(result.status, FileChooserStatus::Chosen);
    EXPECT_EQ(result.paths, Strings{File("two.vbin")});
}

// The fake works through the FileChooser interface: it gives its one scripted answer, then
// Cancelled once nothing is left, and keeps every request in order.
TEST_F(DesktopFileChooserTest, FakeRecordsRequestsAndAnswersItsScript)
{
    ZQTest::FakeFileChooser fake;
    fake.AnswerChosen({File("one.vbin")});
    FileChooser& chooser = fake;
    int painted = 0;
    FileChooserRequest request = Request();
    request.whileWaiting = [&] { ++painted; };
    EXPECT_EQ(chooser.Choose(request).paths, Strings{File("one.vbin")});
    EXPECT_EQ(chooser.Choose(Request(true)).status, FileChooserStatus::Cancelled);
    ASSERT_EQ(fake.Requests().size(), 2u);
    EXPECT_EQ(fake.Requests()[0].filter, kFirmwareFilter);
    EXPECT_TRUE(fake.Requests()[1].multiple);
    // Only the first request set whileWaiting, and the fake called it exactly once.
    EXPECT_EQ(painted, 1);
}

}  // namespace
