// A text box and a numeric up-down in a real window: characters, caret keys, Backspace and select-all typed with xdotool reach them, and the up-down's filter keeps only the number.
#include <gtest/gtest.h>

#include "GuiProbeSession.h"

using ZQTest::GuiProbeSession;

namespace {

const std::string kBox = "textBox";
const std::string kUpDown = "numericUpDown";
const std::string kUpDownText = kUpDown + "/textBox";
const std::string kFocusLine = "notification: " + kBox + ":NID_HAS_FOCUS_CONDITION_CHANGE";

class TextEntryProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = GuiProbeSession::Unavailable();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        // The up-down's range comes after it is made, as a program sets it.
        ASSERT_TRUE(mProbe.Start(
            GUI_PROBE_PATH,
            {"-SKIN=" GUI_PROBE_CONTROLS_SKIN, "-ROOT=scene", "-ADD=textBox@20,20,200,26",
             "-ADD=numericUpDown@20,70,120,26", "-RANGE=" + kUpDown + ":0,100", "-TEXT=" + kBox,
             "-TEXT=" + kUpDownText, "-LISTEN=" + kBox + ":NID_HAS_FOCUS_CONDITION_CHANGE", "-RECTS"}))
            << mProbe.Problem();
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            EXPECT_EQ(0, mProbe.Stop()) << mProbe.Err();
        }
    }

    GuiProbeSession mProbe;
};

}  // namespace

TEST_F(TextEntryProbeTest, TypedKeysEditTheTextBoxAndTheUpDownKeepsOnlyItsNumber)
{
    const std::optional<GuiProbeSession::Rect> box = mProbe.WaitForRect(kBox);
    const std::optional<GuiProbeSession::Rect> upDown = mProbe.WaitForRect(kUpDownText);
    ASSERT_TRUE(box && upDown) << mProbe.Out();
    ASSERT_TRUE(mProbe.WaitForText(kBox, "")) << mProbe.Out();
    ASSERT_TRUE(mProbe.WaitForText(kUpDownText, "0")) << mProbe.Out();

    ASSERT_TRUE(mProbe.ClickAt(box->CentreX(), box->CentreY()));
    ASSERT_TRUE(mProbe.Type("ab"));
    ASSERT_TRUE(mProbe.WaitForText(kBox, "ab")) << mProbe.Out();
    ASSERT_TRUE(mProbe.Key("Left"));
    ASSERT_TRUE(mProbe.Type("c"));
    ASSERT_TRUE(mProbe.WaitForText(kBox, "acb")) << mProbe.Out();
    ASSERT_TRUE(mProbe.Key("BackSpace"));
    ASSERT_TRUE(mProbe.WaitForText(kBox, "ab")) << mProbe.Out();
    ASSERT_TRUE(mProbe.Key("ctrl+a"));
    ASSERT_TRUE(mProbe.Type("x"));
    EXPECT_TRUE(mProbe.WaitForText(kBox, "x")) << mProbe.Out();

    ASSERT_TRUE(mProbe.ClickAt(upDown->CentreX(), upDown->CentreY()));
    ASSERT_TRUE(mProbe.Key("ctrl+a"));
    ASSERT_TRUE(mProbe.Type("7a"));
    EXPECT_TRUE(mProbe.WaitForText(kUpDownText, "7")) << mProbe.Out();
    // Back in the box (its third focus change): every key before has been handled, the letter too.
    ASSERT_TRUE(mProbe.ClickAt(box->CentreX(), box->CentreY()));
    ASSERT_TRUE(mProbe.WaitForCount(kFocusLine, 3)) << mProbe.Out();
    EXPECT_EQ("x", mProbe.TextOf(kBox).value_or("(none)")) << mProbe.Out();
    EXPECT_EQ("7", mProbe.TextOf(kUpDownText).value_or("(none)")) << mProbe.Out();
    EXPECT_EQ(0u, mProbe.CountLines("text: " + kUpDownText + "=7a")) << mProbe.Out();
}
