// The menu bar in a real window: clicks, a press-drag and the keyboard reach the root control's handler once; option errors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GuiProbeSession.h"

using ZQTest::GuiProbeSession;

namespace {

const std::string kTitle = "fileMenuBar/File";
const std::string kPopup = kTitle + "/popupMenu";
const std::string kFirstItem = kPopup + "/ItemControl1";
const std::string kCommandLine = "command: NID_MENU_FILE_SELECT(0)";
// The test skin's menu frame and highlighted-row colours ("MenuBorder", "MenuHighlight").
constexpr uint32_t kMenuBorder = 0xFFAEB8C6;
constexpr uint32_t kMenuHighlight = 0xFF2563EB;

bool Near(uint32_t pixel, uint32_t colour)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) >
            2)
            return false;
    return true;
}

// The first row (top down) of the column, and the first column (left to right) of the row, that has the
// colour; -1 for none.
int32_t FirstRowWith(const ZQTest::PixelImage& image, int32_t column, uint32_t colour)
{
    for (int32_t y = 0; y < image.height; ++y)
        if (Near(image.At(column, y), colour))
            return y;
    return -1;
}
int32_t FirstColumnWith(const ZQTest::PixelImage& image, int32_t row, uint32_t colour)
{
    for (int32_t x = 0; x < image.width; ++x)
        if (Near(image.At(x, row), colour))
            return x;
    return -1;
}

class MenuBarProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = GuiProbeSession::Unavailable();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        // The item's command is taken by a direct handler on the root control and watched on the root
        // window's distributor as well, where nothing may arrive.
        ASSERT_TRUE(mProbe.Start(
            GUI_PROBE_PATH, {"-SKIN=" GUI_PROBE_CONTROLS_SKIN, "-ROOT=scene", "-ADD=fileMenuBar",
                             "-COMMAND=NID_MENU_FILE_SELECT", "-DISTRIBUTOR=NID_MENU_FILE_SELECT", "-RECTS"}))
            << mProbe.Problem();
        const std::optional<GuiProbeSession::Rect> title = mProbe.WaitForRect(kTitle);
        ASSERT_TRUE(title) << mProbe.Out();
        mTitle = *title;
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            EXPECT_EQ(0, mProbe.Stop()) << mProbe.Err();
        }
    }

    // Waits until the drop-down is hidden again, then checks that the command came exactly once and
    // that the root window's distributor saw none of it.
    void ExpectOneCommandAndNothingDistributed()
    {
        EXPECT_TRUE(mProbe.WaitForCount(kCommandLine, 1)) << mProbe.Out();
        EXPECT_TRUE(mProbe.WaitUntilGone(kPopup)) << mProbe.Out();
        EXPECT_EQ(1u, mProbe.CountLines(kCommandLine)) << mProbe.Out();
        EXPECT_EQ(1u, mProbe.CountPrefixed("command: ")) << mProbe.Out();
        EXPECT_EQ(0u, mProbe.CountPrefixed("distributor: ")) << mProbe.Out();
    }

    GuiProbeSession mProbe;
    GuiProbeSession::Rect mTitle;
};

}  // namespace

TEST_F(MenuBarProbeTest, ClickingFileThenTheItemRunsTheCommandOnceAndTheOpenMenuSitsUnderItsTitle)
{
    ASSERT_TRUE(mProbe.ClickAt(mTitle.CentreX(), mTitle.CentreY()));
    const std::optional<GuiProbeSession::Rect> item = mProbe.WaitForRect(kFirstItem);
    ASSERT_TRUE(item) << mProbe.Out();
    ASSERT_TRUE(mProbe.MoveTo(item->CentreX(), item->CentreY()));

    // What the user sees: the row under the pointer highlighted, the drop-down's frame starting at the
    // title's left edge right under the title.
    std::optional<ZQTest::PixelImage> screen;
    const bool hovered = ZQTest::WaitUntil(
        [&] {
            screen = mProbe.CaptureWindow();
            return screen && Near(screen->At(item->x + 4, item->CentreY()), kMenuHighlight);
        },
        GuiProbeSession::kLimitMs);
    ASSERT_TRUE(screen);
    const std::string shot = ZQTest::TestImagePath("MenuBarProbeOpen.png");
    ZQTest::WritePng(*screen, shot);
    ASSERT_TRUE(hovered) << "the row under the pointer is not highlighted; see " << shot;
    // Past the title's right edge only the drop-down's frame has the border colour.
    const int32_t column = mTitle.Right() + 20;
    const int32_t top = FirstRowWith(*screen, column, kMenuBorder);
    const int32_t left = FirstColumnWith(*screen, item->CentreY(), kMenuBorder);
    EXPECT_NEAR(mTitle.Bottom(), top, 1) << shot;
    EXPECT_NEAR(mTitle.x, left, 1) << shot;
    EXPECT_LT(top, item->y) << shot;
    EXPECT_EQ(0u, mProbe.CountPrefixed("command: "));

    ASSERT_TRUE(mProbe.ClickAt(item->CentreX(), item->CentreY()));
    ExpectOneCommandAndNothingDistributed();
}

TEST_F(MenuBarProbeTest, PressingOnFileDraggingToTheItemAndReleasingRunsTheCommandOnce)
{
    ASSERT_TRUE(mProbe.MoveTo(mTitle.CentreX(), mTitle.CentreY()));
    ASSERT_TRUE(mProbe.Press());
    const std::optional<GuiProbeSession::Rect> item = mProbe.WaitForRect(kFirstItem);
    ASSERT_TRUE(item) << mProbe.Out();
    // Through the drop-down's top edge, then onto the item, the button held all the way.
    ASSERT_TRUE(mProbe.MoveTo(mTitle.CentreX(), mTitle.Bottom() + 2));
    ASSERT_TRUE(mProbe.MoveTo(item->CentreX(), item->CentreY()));
    EXPECT_EQ(0u, mProbe.CountPrefixed("command: "));
    ASSERT_TRUE(mProbe.Release());
    ExpectOneCommandAndNothingDistributed();
}

TEST_F(MenuBarProbeTest, DownThenEnterInTheOpenMenuRunsTheCommandOnce)
{
    ASSERT_TRUE(mProbe.ClickAt(mTitle.CentreX(), mTitle.CentreY()));
    ASSERT_TRUE(mProbe.WaitForRect(kFirstItem)) << mProbe.Out();
    // The pointer rests on the bar, away from the rows, so only the keys choose the item.
    ASSERT_TRUE(mProbe.MoveTo(mTitle.Right() + 200, mTitle.CentreY()));
    ASSERT_TRUE(mProbe.Key("Down"));
    ASSERT_TRUE(mProbe.Key("Return"));
    ExpectOneCommandAndNothingDistributed();
}

namespace {

struct OptionErrorCase {
    const char* what;
    std::vector<std::string> options;
    const char* errorStart;
};

class GuiProbeOptionTest : public ::testing::TestWithParam<OptionErrorCase> {};

}  // namespace

TEST_P(GuiProbeOptionTest, AnOptionThatCannotBeAppliedEndsTheProbeWithAnErrorLineAndExitCodeTwo)
{
    const std::string unavailable = GuiProbeSession::Unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    GuiProbeSession probe;
    EXPECT_FALSE(probe.Start(GUI_PROBE_PATH, GetParam().options));
    EXPECT_EQ(2, probe.Stop()) << probe.Err();
    const std::vector<std::string> lines = probe.Lines();
    ASSERT_FALSE(lines.empty()) << probe.Err();
    EXPECT_EQ(0u, lines.back().rfind(GetParam().errorStart, 0)) << probe.Out();
    EXPECT_EQ(0u, probe.CountLines("ready")) << probe.Out();
}

INSTANTIATE_TEST_SUITE_P(
    Options, GuiProbeOptionTest,
    ::testing::Values(
        OptionErrorCase{"NoSkin", {"-ROOT=scene"}, "error: -SKIN=<file> and -ROOT=<name> are required"},
        OptionErrorCase{"MissingFile",
                        {"-SKIN=/nonexistent/None.dsc", "-ROOT=scene"},
                        "error: the skin file /nonexistent/None.dsc cannot be loaded"},
        OptionErrorCase{"UnknownRoot",
                        {"-SKIN=" GUI_PROBE_CONTROLS_SKIN, "-ROOT=noSuchControl"},
                        "error: the skin has no control noSuchControl"},
        OptionErrorCase{"UnknownAddition",
                        {"-SKIN=" GUI_PROBE_CONTROLS_SKIN, "-ROOT=scene", "-ADD=noSuchControl"},
                        "error: the skin has no top-level control noSuchControl"},
        OptionErrorCase{"BadBox",
                        {"-SKIN=" GUI_PROBE_CONTROLS_SKIN, "-ROOT=scene", "-ADD=button@1,2,3"},
                        "error: -ADD=button@1,2,3 wants <name>@x,y,w,h"},
        OptionErrorCase{"UnknownListened",
                        {"-SKIN=" GUI_PROBE_CONTROLS_SKIN, "-ROOT=scene", "-LISTEN=noSuchControl:NID_X"},
                        "error: -LISTEN=noSuchControl:NID_X names no control of the window"},
        OptionErrorCase{
            "BadRange",
            {"-SKIN=" GUI_PROBE_CONTROLS_SKIN, "-ROOT=scene", "-ADD=numericUpDown", "-RANGE=numericUpDown:5"},
            "error: -RANGE=numericUpDown:5 wants <path>:min,max of a control of the window"},
        OptionErrorCase{"UnknownText",
                        {"-SKIN=" GUI_PROBE_CONTROLS_SKIN, "-ROOT=scene", "-TEXT=textBox/none"},
                        "error: -TEXT=textBox/none names no control of the window"}),
    [](const ::testing::TestParamInfo<OptionErrorCase>& info) { return std::string(info.param.what); });
