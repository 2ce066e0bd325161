// The checked combo box: the look ranges that tell whether anything is checked, the check box mirroring the selected entry, and the icon mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/Controls/CheckedComboBox.h"
#include "ZQFramework/Controls/CheckedListBoxItem.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class CheckedComboBoxTest : public ControlsTest {
protected:
    // mKeep keeps every combo made in the test alive. It is cleared before the base TearDown so
    // those controls are released first.
    void TearDown() override
    {
        mKeep.clear();
        ControlsTest::TearDown();
    }
    // Adds a 180 by 28 control named "checked" with five entries. The raw pointer stays valid
    // while mKeep holds the control. It is null when the skin does not build an LCheckedComboBox,
    // and then no entries are added.
    LCheckedComboBox* Make(const char16_t* skinName, double x = 20, double y = 20)
    {
        const ControlRCPtr control = Add(skinName, x, y, 180, 28, u"checked");
        mKeep.push_back(control);
        auto* combo = dynamic_cast<LCheckedComboBox*>(control.Get());
        if (combo) {
            for (const char16_t* text : {u"Kick", u"Snare", u"Hat", u"Clap", u"Tom"})
                EXPECT_GE(combo->AddItem(WString(text)), 0);
        }
        return combo;
    }
    // The check box of the entry's row in the open list.
    static RCPtr<LButton> CheckBoxOf(LCheckedComboBox* combo, int32_t index)
    {
        // Maps the entry index to its row position, then to the row control, then to that row's
        // "checkBox" child. A negative position or a missing row gives null.
        const RCPtr<LCheckedListBox>& list = combo->GetCheckedListBox();
        const int32_t position = list->GetItemPosition(index);
        const RCPtr<LCheckedListBoxItem> row =
            position >= 0 ? list->GetCheckedItemControl(static_cast<uint32_t>(position)) : nullptr;
        return row ? GetChildAs<LButton>(*row, WString(u"checkBox")) : nullptr;
    }
    // A click on the check box of the entry's row in the open list, as a user makes it.
    void ClickCheckOf(LCheckedComboBox* combo, int32_t index)
    {
        // An ASSERT here only ends this helper, not the calling test.
        ASSERT_TRUE(combo->IsDroppedDown());
        const RCPtr<LButton> box = CheckBoxOf(combo, index);
        ASSERT_TRUE(box);
        Click(ControlRCPtr(box.Get()));
    }
    // Every look of the check box carries an image.
    static bool AllLooksHaveImage(const RCPtr<LButton>& box, bool expected)
    {
        // Null looks are skipped. Any other look whose image part differs from `expected` fails
        // the check.
        for (uint32_t i = 0; i < box->GetLookCount(); ++i) {
            if (box->GetLook(static_cast<int32_t>(i)) &&
                box->GetLook(static_cast<int32_t>(i))->HasImagePart() != expected)
                return false;
        }
        return true;
    }
    uint32_t CheckBoxCentrePixel(const RCPtr<LButton>& box)
    {
        // Renders the whole scene and samples the pixel at the check box's centre, which is how
        // two icons are told apart.
        const PixelImage image = Render();
        const PointL centre = CentreOf(ControlRCPtr(box.Get()));
        return image.At(centre.x, centre.y);
    }
    std::vector<ControlRCPtr> mKeep;
    SkinImageLoading mImages;  // the icon list's images
};

}  // namespace

TEST_F(CheckedComboBoxTest, TheFirstCheckAndTheLastUncheckSwitchTheLookRange)
{
    LCheckedComboBox* combo = Make(u"checkedComboBox");
    ASSERT_NE(nullptr, combo);
    Listen(ControlRCPtr(combo), {u"NID_ITEM_CHECK_CHANGE"});
    ASSERT_EQ(S_OK, combo->ShowDropDown(true));
    const int32_t openLook = combo->GetCurrentLookIndex();
    ASSERT_GE(openLook, LComboBox::kLookOpenFocused);
    ASSERT_LE(openLook, LComboBox::kLookOpenHoverFocused);

    struct Step {
        int32_t entry;
        int32_t checkedCount;
        int32_t lookOffset;
    };
    // The steps check entry 1, check 3, uncheck 1, then uncheck 3. While anything is checked the
    // look lies 7 above the unchecked range; after the last uncheck it returns to offset 0. Four
    // clicks give four notifications.
    for (const Step& step : {Step{1, 1, 7}, Step{3, 2, 7}, Step{1, 1, 7}, Step{3, 0, 0}}) {
        // Reopens the list whenever the step before left it closed.
        if (!combo->IsDroppedDown()) {
            ASSERT_EQ(S_OK, combo->ShowDropDown(true));
        }
        ClickCheckOf(combo, step.entry);
        EXPECT_EQ(step.checkedCount, combo->GetCheckedListBox()->GetCheckedItemCount());
        (void)combo->UpdateLook();
        // The lowest look allowed depends on whether the list is still open.
        const int32_t base = combo->IsDroppedDown() ? LComboBox::kLookOpenFocused
                                                    : LComboBox::kLookClosedFocused;
        const int32_t look = combo->GetCurrentLookIndex();
        EXPECT_GE(look - step.lookOffset, base) << step.entry << " " << look;
        EXPECT_LE(look - step.lookOffset, LComboBox::kLookOpenHoverFocused) << step.entry << " " << look;
    }
    EXPECT_EQ(4u, Events().size());
    EXPECT_EQ("checked:NID_ITEM_CHECK_CHANGE", Events().front());

    // Disabled with something checked is the last look.
    combo->GetCheckedListBox()->SetItemChecked(0, true);
    // Disabling the combo with entry 0 checked shows look 13.
    combo->SetEnabled(false);
    EXPECT_EQ(13, combo->GetCurrentLookIndex());
}

TEST_F(CheckedComboBoxTest, TheCheckBoxMirrorsTheSelectedEntryAndMinusOneKeepsItsValue)
{
    LCheckedComboBox* combo = Make(u"checkedComboBox");
    ASSERT_NE(nullptr, combo);
    const RCPtr<LButton> box = combo->GetCheckBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->UsesParentToolTip());
    EXPECT_FALSE(combo->IsIconMode());
    combo->GetCheckedListBox()->SetItemChecked(2, true);

    // SetSelectedIndex returns the new index. The box takes the value of the selected entry's
    // check: 1 for Hat, 0 for Snare.
    ASSERT_EQ(2, combo->SetSelectedIndex(2));
    EXPECT_EQ(1.0, box->GetValue());
    ASSERT_EQ(1, combo->SetSelectedIndex(1));
    EXPECT_EQ(0.0, box->GetValue());
    ASSERT_EQ(2, combo->SetSelectedIndex(2));
    // Selecting -1 keeps the box at the last value, and the text stays "Hat".
    EXPECT_EQ(-1, combo->SetSelectedIndex(-1));
    EXPECT_EQ(1.0, box->GetValue());
    EXPECT_EQ("Hat", Narrow(combo->GetText()));

    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(S_OK, combo->GetCheckBoxSize(width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST_F(CheckedComboBoxTest, IconModeShowsTheSelectedEntrysIconInEveryLookAndIgnoresThePointer)
{
    LCheckedComboBox* combo = Make(u"iconComboBox");
    ASSERT_NE(nullptr, combo);
    ASSERT_TRUE(combo->IsIconMode());
    const RCPtr<LButton> box = combo->GetCheckBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->GetDisplayOnly());
    // Two to four icons, fewer than the five entries, so a later entry reuses the first icon.
    const size_t iconCount = combo->GetCheckedListBox()->GetIcons().size();
    ASSERT_GE(iconCount, 2u);
    ASSERT_LT(iconCount, 5u);

    ASSERT_EQ(0, combo->SetSelectedIndex(0));
    EXPECT_TRUE(AllLooksHaveImage(box, true));
    const uint32_t first = CheckBoxCentrePixel(box);
    ASSERT_EQ(1, combo->SetSelectedIndex(1));
    const uint32_t second = CheckBoxCentrePixel(box);
    EXPECT_NE(first, second);
    // The first icon again, iconCount entries further on.
    const int32_t again = static_cast<int32_t>(iconCount);
    // Entry iconCount wraps round to icon 0, giving the same centre pixel as entry 0.
    ASSERT_EQ(again, combo->SetSelectedIndex(again));
    EXPECT_EQ(first, CheckBoxCentrePixel(box));

    // The pointer changes nothing on a display-only box.
    const double value = box->GetValue();
    // The box is display-only, so a click on it leaves its value alone.
    Click(ControlRCPtr(box.Get()));
    EXPECT_EQ(value, box->GetValue());

    // With nothing selected no look carries an image.
    EXPECT_EQ(-1, combo->SetSelectedIndex(-1));
    EXPECT_TRUE(AllLooksHaveImage(box, false));
}

TEST_F(CheckedComboBoxTest, AClickOnARowsCheckBoxInTheOpenListTogglesTheEntryAndTheComboFollows)
{
    LCheckedComboBox* combo = Make(u"checkedComboBox");
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(2, combo->SetSelectedIndex(2));
    Listen(ControlRCPtr(combo), {u"NID_ITEM_CHECK_CHANGE"});
    // Opened by a click, as a user opens it.
    Click(ControlRCPtr(combo));
    // The list must be open before a row's check box can be clicked.
    ASSERT_TRUE(combo->IsDroppedDown());

    // A click on the selected entry's row checks it, sends one NID_ITEM_CHECK_CHANGE and leaves
    // the list open. It also moves the look into the checked range.
    ClickCheckOf(combo, 2);
    const RCPtr<LCheckedListBox>& list = combo->GetCheckedListBox();
    EXPECT_TRUE(list->IsItemChecked(2));
    EXPECT_EQ(1, list->GetCheckedItemCount());
    EXPECT_EQ((std::vector<std::string>{"checked:NID_ITEM_CHECK_CHANGE"}), Events());
    EXPECT_TRUE(combo->IsDroppedDown());
    EXPECT_EQ(1.0, CheckBoxOf(combo, 2)->GetValue());
    EXPECT_GE(combo->GetCurrentLookIndex(), LCheckedComboBox::kCheckedLookOffset);
    // The combo's own box mirrors the selected entry.
    EXPECT_EQ(1.0, combo->GetCheckBox()->GetValue());
    EXPECT_EQ("Hat", Narrow(combo->GetText()));

    // A second click unchecks entry 2 and brings the count back to 0. The look leaves the checked
    // range and the combo's box returns to 0.
    ClickCheckOf(combo, 2);
    EXPECT_FALSE(list->IsItemChecked(2));
    EXPECT_EQ(0, list->GetCheckedItemCount());
    EXPECT_EQ(2u, Events().size());
    EXPECT_LT(combo->GetCurrentLookIndex(), LCheckedComboBox::kCheckedLookOffset);
    EXPECT_EQ(0.0, combo->GetCheckBox()->GetValue());
}
