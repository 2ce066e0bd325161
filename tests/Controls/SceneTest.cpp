// The foundation controls drawn from the test skin: every button look, a multi-state button, a label in its second look and a shown tool tip, against a reviewed golden.
#include <gtest/gtest.h>

#include <string>

#include "ControlsTestKit.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/Label.h"
#include "ZQFramework/Controls/MultiStateButton.h"
#include "ZQFramework/Controls/ToolTip.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// The colours of the test skin that the checks below look for.
constexpr uint32_t kToolTip = 0xFF1F2937u;

// Short captions of the 14 looks, in look order.
const char16_t* const kCaptions[7] = {u"Normal",     u"Hover",      u"Pressed", u"Focused",
                                      u"Foc. hover", u"Foc. press", u"Disabled"};

class ControlsScene : public ControlsTest {};

}  // namespace

TEST_F(ControlsScene, EveryButtonLookAMultiStateButtonALabelAndAToolTipMatchTheGolden)
{
    // Two rows of seven: the off looks above, the on looks below.
    constexpr int32_t kLeft = 7;
    constexpr int32_t kTop = 16;
    constexpr int32_t kWidth = 86;
    constexpr int32_t kHeight = 36;
    constexpr int32_t kGap = 4;
    for (int32_t look = 0; look < LButton::kLookCount; ++look) {
        const int32_t column = look % 7;
        const int32_t row = look / 7;
        const std::u16string name = u"button" + std::u16string(1, static_cast<char16_t>(u'A' + look));
        const ControlRCPtr button = Add(u"button", kLeft + column * (kWidth + kGap),
                                        kTop + row * (kHeight + kGap), kWidth, kHeight, name.c_str());
        ASSERT_TRUE(button);
        (void)button->SetText(WString(kCaptions[column]));
        ASSERT_EQ(S_OK, button->SelectLook(look));
    }
    const ControlRCPtr multi = Add(u"multiStateButton", kLeft, 120, 160, 32);
    ASSERT_TRUE(multi);
    // The third of its three states, in the plain look of that state.
    (void)multi->SetValue(multi->ValueToNormalized(2.0));
    ASSERT_EQ(2, dynamic_cast<LMultiStateButton*>(multi.Get())->GetState());
    ASSERT_EQ(2 * LMultiStateButton::kLooksPerState, multi->GetCurrentLookIndex());
    const ControlRCPtr label = Add(u"label", 184, 124, 200, 24);
    ASSERT_TRUE(label);
    ASSERT_EQ(S_OK, label->SelectLook(1));

    // The tip of the label, shown where the pointer rests.
    const PointL pointer{260, 180};
    (void)MoveTo(pointer.x, pointer.y);
    const ControlRCPtr tipControl = Add(u"toolTip", 0, 0, 24, 24, u"toolTip", label);
    auto* tip = dynamic_cast<LToolTip*>(tipControl.Get());
    ASSERT_TRUE(tip);
    (void)tipControl->SetText(WString(u"Shows what the device reports"));
    ASSERT_EQ(S_OK, tip->Show());
    Idle(16);
    ASSERT_EQ(LToolTip::kShown, tip->GetShowState());

    const PixelImage image = Render();
    WriteScene(image, "zq-controls-scene.png");
    // The tip's dark box starts at the pointer and 20 px below it.
    PixelImage tipOnly = image;
    for (uint32_t& pixel : tipOnly.pixels)
        pixel = (pixel == kToolTip) ? 0xFF000000u : 0x00000000u;
    const PixelRect tipBox = InkBounds(tipOnly, 0);
    EXPECT_NEAR(pointer.x, tipBox.x, 1);
    EXPECT_NEAR(pointer.y + 20, tipBox.y, 1);
    EXPECT_TRUE(MatchesSceneGolden(image, "ControlsScene.png"));
}

TEST_F(ControlsScene, EveryMultiStateLookGroupBothLabelLooksAndADropperMatchTheGolden)
{
    // One multi-state button per state, plain; the same states pressed and disabled below.
    for (int32_t state = 0; state < 3; ++state) {
        const std::u16string suffix(1, static_cast<char16_t>(u'0' + state));
        for (int32_t row = 0; row < 3; ++row) {
            const std::u16string name = u"multi" + suffix +
                                        std::u16string(1, static_cast<char16_t>(u'a' + row));
            const ControlRCPtr multi = Add(u"multiStateButton", 7 + state * 130, 16 + row * 40, 120, 32,
                                           name.c_str());
            ASSERT_TRUE(multi);
            (void)multi->SetText(WString(row == 0 ? u"Plain" : row == 1 ? u"Pressed" : u"Disabled"));
            (void)multi->SetValue(multi->ValueToNormalized(static_cast<double>(state)));
            const int32_t offset = row == 0 ? 0 : row == 1 ? 2 : 6;
            if (row == 2)
                multi->SetEnabled(false);
            else
                ASSERT_EQ(S_OK, multi->SelectLook(state * LMultiStateButton::kLooksPerState + offset));
            EXPECT_EQ(state * LMultiStateButton::kLooksPerState + offset, multi->GetCurrentLookIndex());
        }
    }
    const ControlRCPtr idle = Add(u"label", 7, 150, 200, 24, u"idleLabel");
    ASSERT_EQ(S_OK, idle->SelectLook(0));
    EXPECT_EQ("Idle", Narrow(idle->GetText()));
    const ControlRCPtr busy = Add(u"label", 217, 150, 200, 24, u"busyLabel");
    ASSERT_EQ(S_OK, busy->SelectLook(1));
    EXPECT_EQ("Busy", Narrow(busy->GetText()));
    const ControlRCPtr dropper = Add(u"dropper", 427, 150, 56, 24);
    ASSERT_TRUE(dropper);
    EXPECT_TRUE(dropper->IsVisible(true));

    const PixelImage image = Render();
    WriteScene(image, "zq-controls-scene-states.png");
    EXPECT_TRUE(MatchesSceneGolden(image, "ControlsSceneStates.png"));
}
