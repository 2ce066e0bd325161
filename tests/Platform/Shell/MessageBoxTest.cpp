// The message box stand-in: buttons and default answers of a style, and the routes a box takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "MessageBoxRecorder.h"
#include "Platform/Shell/MessageBox.h"
#include "ScratchFolder.h"

namespace {

using namespace Platform::Shell;
namespace Style = MessageBoxStyle;
namespace Answer = MessageBoxAnswer;

// Standard error into a file for the object's lifetime.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        // Flushing first sends anything already buffered to the real standard error rather than
        // into the file.
        std::fflush(stderr);
        // The saved copy of descriptor 2 is what Restore puts back.
        mSaved = ::dup(2);
        // The file replaces descriptor 2 and the extra descriptor is closed, so only descriptor 2
        // keeps the file open.
        const int file = ::open((mScratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
    }
    ~StandardErrorCapture() { Restore(); }
    // Restoring before reading flushes the last buffered text into the file and ends the capture,
    // so Text can be called once per capture.
    std::string Text()
    {
        Restore();
        return ZQTest::ScratchFolder::Read(mScratch / "stderr");
    }

private:
    // mSaved of -1 marks the capture as already ended, so Text followed by the destructor restores
    // only once.
    void Restore()
    {
        if (mSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(mSaved, 2);
        ::close(mSaved);
        mSaved = -1;
    }
    ZQTest::ScratchFolder mScratch;
    int mSaved = -1;
};

// A video presenter that shows every box and answers No, or answers nothing ("no video").
class VideoStandIn {
public:
    // The presenter counts every call; answering No stands for a video route that showed the box,
    // and nullopt for one with no video to show it on.
    explicit VideoStandIn(bool videoRuns)
    {
        mPrevious = MessageBox::SetVideoPresenter(
            [this, videoRuns](const MessageBoxRequest&) -> std::optional<int32_t> {
                ++mCalls;
                return videoRuns ? std::optional<int32_t>(Answer::kNo) : std::nullopt;
            });
    }
    // Puts back whatever presenter was installed before, so later tests see the route they expect.
    ~VideoStandIn() { MessageBox::SetVideoPresenter(mPrevious); }
    int Calls() const { return mCalls; }

private:
    MessageBoxPresenter mPrevious;
    int mCalls = 0;
};

// The default-button bits pick among the style's buttons by position; a position past the last
// button, as with kDefaultButton4 on Yes/No, falls back to the first.
TEST(MessageBoxTest, StyleGivesButtonsAndDefaultAnswer)
{
    struct Case {
        uint32_t style;
        std::vector<int32_t> answers;
        int32_t defaultAnswer;
    };
    const Case cases[] = {
        {Style::kOk | Style::kIconError, {Answer::kOk}, Answer::kOk},
        {Style::kOkCancel | Style::kDefaultButton2, {Answer::kOk, Answer::kCancel}, Answer::kCancel},
        {Style::kAbortRetryIgnore | Style::kDefaultButton3,
         {Answer::kAbort, Answer::kRetry, Answer::kIgnore},
         Answer::kIgnore},
        {Style::kYesNoCancel, {Answer::kYes, Answer::kNo, Answer::kCancel}, Answer::kYes},
        {Style::kYesNo | Style::kDefaultButton2 | Style::kIconQuestion,
         {Answer::kYes, Answer::kNo},
         Answer::kNo},
        {Style::kRetryCancel, {Answer::kRetry, Answer::kCancel}, Answer::kRetry},
        {Style::kCancelTryContinue | Style::kDefaultButton3,
         {Answer::kCancel, Answer::kTryAgain, Answer::kContinue},
         Answer::kContinue},
        {Style::kYesNo | Style::kDefaultButton4,
         {Answer::kYes, Answer::kNo},
         Answer::kYes},                     // no fourth button
        {0xE, {Answer::kOk}, Answer::kOk},  // unknown set
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBox::AnswersOf(c.style), c.answers) << std::hex << c.style;
        EXPECT_EQ(MessageBox::DefaultAnswerOf(c.style), c.defaultAnswer) << std::hex << c.style;
    }
    // Labels are display text, so kTryAgain reads with a space.
    EXPECT_EQ(MessageBox::LabelOf(Answer::kTryAgain), "Try Again");
}

// The recorder answers Yes once from its script; the second box, with nothing scripted, gets its
// default No from kDefaultButton2. The video presenter is never asked although it would answer.
TEST(MessageBoxTest, RecorderTakesEveryBoxBeforeAnyOtherRoute)
{
    VideoStandIn video(true);
    ZQTest::MessageBoxRecorder recorder;
    recorder.Answer(Answer::kYes);
    EXPECT_EQ(MessageBox::Show({"Update now?", "Updater", Style::kYesNo | Style::kDefaultButton2}),
              Answer::kYes);
    EXPECT_EQ(MessageBox::Show({"Again?", "Updater", Style::kYesNo | Style::kDefaultButton2}), Answer::kNo);
    ASSERT_EQ(recorder.Shown().size(), 2u);
    EXPECT_EQ(recorder.Shown()[0].text, "Update now?");
    EXPECT_EQ(recorder.Shown()[1].caption, "Updater");
    EXPECT_EQ(video.Calls(), 0);
}

// The variable is cleared so an earlier setting cannot force standard error; the presenter's No is
// returned and nothing is written.
TEST(MessageBoxTest, VideoShowsTheBoxWhileItRuns)
{
    ::unsetenv("ZQ_MESSAGE_BOX");
    VideoStandIn video(true);
    StandardErrorCapture capture;
    EXPECT_EQ(MessageBox::Show({"Update now?", "Updater", Style::kYesNo}), Answer::kNo);
    EXPECT_EQ(video.Calls(), 1);
    EXPECT_EQ(capture.Text(), "");
}

// The presenter is asked once and declines, so the box becomes one "caption: text" line and the
// answer is the default, Cancel from kDefaultButton2.
TEST(MessageBoxTest, WithoutVideoTheBoxIsOneLineOnStandardErrorAnsweringTheDefault)
{
    ::unsetenv("ZQ_MESSAGE_BOX");
    VideoStandIn video(false);
    StandardErrorCapture capture;
    EXPECT_EQ(MessageBox::Show({"The application encountered problems during startup and will now close.",
                                "Error", Style::kOkCancel | Style::kDefaultButton2 | Style::kIconError}),
              Answer::kCancel);
    EXPECT_EQ(video.Calls(), 1);
    EXPECT_EQ(capture.Text(),
              "Error: The application encountered problems during startup and will now close.\n");
}

// With the variable set to "stderr" the presenter is skipped entirely: the answer is the default
// Yes, the first button, not the presenter's No.
TEST(MessageBoxTest, VariableForcesStandardErrorAndTheDefaultAnswer)
{
    ::setenv("ZQ_MESSAGE_BOX", "stderr", 1);
    VideoStandIn video(true);
    StandardErrorCapture capture;
    EXPECT_EQ(MessageBox::Show({"Update now?", "Updater", Style::kYesNo}), Answer::kYes);
    EXPECT_EQ(video.Calls(), 0);
    EXPECT_EQ(capture.Text(), "Updater: Update now?\n");
    ::unsetenv("ZQ_MESSAGE_BOX");
}

}  // namespace
