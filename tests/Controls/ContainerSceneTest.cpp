// The containers as a user sees them: progress bars at 0, 37 and 100 %, a scrolled view with both bars, a radio panel and a status bar, against a golden image.
#include <gtest/gtest.h>

#include <string>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "PixelAssertions.h"
#include "ZQFramework/Controls/ProgressBar.h"
#include "ZQFramework/Controls/RadioButtonPanel.h"
#include "ZQFramework/Controls/ScrollView.h"
#include "ZQFramework/Controls/Scrollbar.h"
#include "ZQFramework/Controls/StatusBar.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class ContainerSceneTest : public ControlsTest {
protected:
    template <class T>
    RCPtr<T> Make(const RCPtr<LControlDescriptor>& descriptor)
    {
        ControlRCPtr control;
        (void)LControl::CreateFromDescriptor(control, Root(), descriptor);
        if (control)
            (void)control->UpdateLayout();
        return RCPtr<T>(dynamic_cast<T*>(control.Get()));
    }
    // The length of the run of the colour from (x, y) to the right.
    static int32_t RunLength(const PixelImage& image, int32_t x, int32_t y, uint32_t colour)
    {
        int32_t length = 0;
        while (x + length < image.width && (image.At(x + length, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu))
            ++length;
        return length;
    }
};

}  // namespace

TEST_F(ContainerSceneTest, ProgressScrollingChoiceAndStatusLookAsDesigned)
{
    // Three progress bars: idle, under way with its estimate, finished.
    const double values[] = {0.0, 0.37, 1.0};
    const char16_t* names[] = {u"idle", u"running", u"done"};
    RCPtr<LProgressBar> bars[3];
    for (int i = 0; i < 3; ++i) {
        bars[i] = Make<LProgressBar>(ProgressBarDescriptor(names[i], 20, 24 + i * 40, 300, 28));
        ASSERT_TRUE(bars[i]);
        (void)bars[i]->SetValue(values[i]);
    }
    bars[1]->UpdateTimeRemainingText(65);

    // A choice with its second option on.
    const RCPtr<LRadioButtonPanel> choice = Make<LRadioButtonPanel>(
        RadioPanelDescriptor(u"choice", 20, 160, {u"Fast", u"Safe", u"Verify"}));
    ASSERT_TRUE(choice);
    (void)choice->GetButton(1)->SetChecked(true);

    // A view over a 4 x 4 grid of tiles, scrolled on both axes.
    const RCPtr<LControlDescriptor> viewDescriptor = ScrollViewDescriptor(u"Framework.ScrollView", u"view",
                                                                          360, 24, 250, 250);
    SetParam(viewDescriptor, u"AUTO_CLIENT_EXTENT_X", u"true");
    SetParam(viewDescriptor, u"AUTO_CLIENT_EXTENT_Y", u"true");
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const std::u16string name = u"tile" +
                                        std::u16string(1, static_cast<char16_t>(u'a' + row * 4 + column));
            AddChild(viewDescriptor, Block(name.c_str(), 10 + column * 100, 10 + row * 100, 90, 90,
                                           (row + column) % 2 ? Palette::kContentA : Palette::kContentB));
        }
    }
    const RCPtr<LScrollView> view = Make<LScrollView>(viewDescriptor);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->IsScrollBarShown(0) && view->IsScrollBarShown(1));
    (void)view->SetScrollOffset({60, 110});

    // The status line along the bottom.
    const RCPtr<LStatusBar> status = Make<LStatusBar>(StatusBarDescriptor(u"status", 0, 336, 640, 24));
    ASSERT_TRUE(status);
    (void)status->SetStatusText(WString(u"Updating firmware: 37 % written"));

    const PixelImage image = Render();
    const std::string path = WriteScene(image, "ContainerScene.png");

    // The 37 % overlay of the 300 px bar is 111 px wide; the finished one spans the bar, the idle one has none.
    const int32_t row = 24 + 40 + 2;
    EXPECT_NEAR(111, RunLength(image, 20, row, Palette::kOverlay), 1) << path;
    EXPECT_EQ(300, RunLength(image, 20, 24 + 80 + 2, Palette::kOverlay)) << path;
    EXPECT_EQ(0, RunLength(image, 20, 24 + 2, Palette::kOverlay)) << path;
    EXPECT_TRUE(PixelNear(image, 20 + 150, row, Palette::kBar, 0)) << path;
    // The scrolled view: its top left corner shows the second row's first tile (content 65, 115).
    EXPECT_TRUE(PixelNear(image, 360 + 5, 24 + 5, Palette::kContentA, 0)) << path;
    EXPECT_EQ("Updating firmware: 37 % written", Narrow(status->GetLabel()->GetText()));
    EXPECT_TRUE(MatchesSceneGolden(image, "ContainerScene.png")) << path;
}

TEST_F(ContainerSceneTest, APressedChannelAndADialogLookAsDesigned)
{
    // A vertical bar held down below its thumb: the page area between the thumb and the pointer's end of
    // the channel shows the pressed look, the rest of the channel the normal one.
    const RCPtr<LScrollbar> bar = Make<LScrollbar>(StandaloneScrollBar(u"bar", true, 40, 30, 15, 264));
    ASSERT_TRUE(bar);
    bar->SetThumbProportion(0.2);
    bar->UpdateThumbSize();
    (void)bar->SetValue(0.2);
    const PointD channel = bar->GetChannel()->GetRootPosition();
    const PointL press{static_cast<int32_t>(channel.x) + 7, static_cast<int32_t>(channel.y) + 190};
    (void)MoveTo(press.x, press.y);
    (void)PressAt(press.x, press.y);
    ASSERT_EQ(LScrollbar::kAreaAfterThumb, bar->GetPressedArea());

    // A dialog with a message and its two standard buttons.
    const RCPtr<LControlDescriptor> dialog = Describe(u"Framework.Dialog", u"confirm");
    SetLookList(dialog, {TextLook(0xFFFFFFFFu, Palette::kText, 0.0f)});
    Place(dialog, 200, 80, 340, 150);
    AddChild(dialog, TextLabel(u"Framework.Label", u"title", 12, 12, 316, 24, 0.0f,
                               u"Update the firmware now?", 15.0f, 1));
    AddChild(dialog, TextLabel(u"Framework.Label", u"message", 12, 40, 316, 48, 0.0f,
                               u"Keep the device connected until it restarts.", 13.0f));
    AddChild(dialog, CaptionButton(u"buttonCancel", u"Cancel", 132, 106));
    AddChild(dialog, CaptionButton(u"buttonOK", u"Update", 236, 106));
    ControlRCPtr made;
    (void)LControl::CreateFromDescriptor(made, Root(), dialog);
    ASSERT_TRUE(made);
    (void)made->UpdateLayout();
    (void)made->FindChild(WString(u"buttonOK"))->SetValue(1.0);

    const PixelImage image = Render();
    const std::string path = WriteScene(image, "ContainerStates.png");
    // Above the thumb: the normal track; between the thumb's end and the channel's end: the pressed one.
    const int32_t x = static_cast<int32_t>(channel.x) + 7;
    const int32_t thumbEnd = static_cast<int32_t>(channel.y + bar->GetThumb()->GetRect().y +
                                                  bar->GetThumb()->GetRect().height);
    EXPECT_TRUE(PixelNear(image, x, static_cast<int32_t>(channel.y) + 2, Palette::kTrack, 0)) << path;
    EXPECT_TRUE(PixelNear(image, x, thumbEnd + 3, Palette::kTrackPressed, 0)) << path;
    EXPECT_TRUE(PixelNear(image, x, press.y, Palette::kTrackPressed, 0)) << path;
    EXPECT_TRUE(MatchesSceneGolden(image, "ContainerStates.png")) << path;
    (void)ReleaseAt(press.x, press.y);
}
