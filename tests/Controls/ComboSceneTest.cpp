// The combo boxes and the numeric up-down on screen: an open list under its combo box, a checked combo box with a checked entry, a typing combo box, an up-down showing "1.50" and a list row with its editor open.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "ControlsTestKit.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/Controls/CheckedComboBox.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/NumericUpDown.h"
#include "ZQFramework/Controls/TextBox.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class ComboSceneTest : public ControlsTest {
protected:
    void TearDown() override
    {
        mKeep.clear();
        ControlsTest::TearDown();
    }
    template <class T>
    T* Place(const char16_t* skinName, double x, double y, double width, double height, const char16_t* name)
    {
        const ControlRCPtr control = Add(skinName, x, y, width, height, name);
        mKeep.push_back(control);
        return dynamic_cast<T*>(control.Get());
    }
    std::vector<ControlRCPtr> mKeep;
    SkinImageLoading mImages;
};

}  // namespace

TEST_F(ComboSceneTest, OpenComboBoxCheckedComboBoxTwoDecimalUpDownAndARowEditor)
{
    auto* checked = Place<LCheckedComboBox>(u"checkedComboBox", 232, 24, 180, 28, u"checked");
    auto* icons = Place<LCheckedComboBox>(u"iconComboBox", 232, 72, 180, 28, u"icons");
    auto* typing = Place<LComboBox>(u"comboTextBox", 232, 120, 180, 28, u"typing");
    auto* upDown = Place<LNumericUpDown>(u"numericUpDown", 448, 24, 120, 26, u"upDown");
    auto* rows = Place<LListBox>(u"editableTextList", 232, 192, 200, 74, u"rows");
    auto* open = Place<LComboBox>(u"comboBox", 24, 24, 180, 28, u"open");
    ASSERT_TRUE(checked && icons && typing && upDown && rows && open);

    for (const char16_t* text : {u"USB MIDI", u"Bluetooth", u"Network", u"Simulator"})
        ASSERT_GE(checked->AddItem(WString(text)), 0);
    checked->GetCheckedListBox()->SetItemChecked(1, true);
    ASSERT_EQ(1, checked->SetSelectedIndex(1));
    (void)checked->UpdateLook();
    for (const char16_t* text : {u"Deck A", u"Deck B", u"Deck C"})
        ASSERT_GE(icons->AddItem(WString(text)), 0);
    ASSERT_EQ(1, icons->SetSelectedIndex(1));
    for (const char16_t* text : {u"48000 Hz", u"44100 Hz"})
        ASSERT_GE(typing->AddItem(WString(text)), 0);
    ASSERT_EQ(0, typing->SetSelectedIndex(0));

    // The test skin's step buttons carry no glyphs of their own.
    (void)upDown->FindChild(WString(u"buttonUp"))->SetText(u"\u25B4");
    (void)upDown->FindChild(WString(u"buttonDown"))->SetText(u"\u25BE");
    upDown->SetDecimalPlaces(2);
    ASSERT_EQ(S_OK, upDown->SetValueRange(0.0, 10.0, 0));
    (void)upDown->SetValue(upDown->ValueToNormalized(1.5));
    ASSERT_EQ("1.50", Narrow(upDown->GetTextBox()->GetText()));

    for (const char16_t* text :
         {u"Firmware 2.4.1", u"Firmware 2.4.0", u"Firmware 2.3.7", u"Firmware 2.3.2", u"Bootloader 1.1"})
        ASSERT_GE(open->AddItem(WString(text)), 0);
    ASSERT_EQ(1, open->SetSelectedIndex(1));
    // First the middle row's editor open with the row's focus, its caret after the text.
    WStringArray names;
    for (const char16_t* text : {u"Deck A", u"Deck B", u"Master"})
        (void)names.Add(WString(text));
    ASSERT_EQ(S_OK, rows->SetItemTexts(names));
    RCPtr<LListBoxItem> editedRow;
    rows->GetItemControl(editedRow, 1);
    ASSERT_TRUE(editedRow);
    ASSERT_GE(editedRow->SetFocus(true), 0);
    auto* editor = dynamic_cast<LTextBox*>(editedRow->GetEditor().Get());
    ASSERT_TRUE(editor && editor->IsVisible(true) && editor->HasFocus());
    (void)editor->SetCaretIndex(editor->GetTextLength(), false);
    ASSERT_TRUE(editor->IsCaretVisible());
    const PixelImage editing = Render();
    WriteScene(editing, "ComboSceneRowEditor.png");
    // The editor's caret: black, 1 px wide and one line high.
    const PointD editorAt = editor->GetRootPosition();
    const int32_t x0 = static_cast<int32_t>(editorAt.x);
    const int32_t y0 = static_cast<int32_t>(editorAt.y);
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (int32_t y = y0; y < y0 + static_cast<int32_t>(editor->GetRect().height); ++y)
        for (int32_t x = x0; x < x0 + static_cast<int32_t>(editor->GetRect().width); ++x)
            if (editing.At(x, y) == 0xFF000000u) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no caret in the row's editor";
    EXPECT_EQ(1, right - left + 1);
    EXPECT_EQ(std::lround(editor->GetCaretRect().height), bottom - top + 1);
    EXPECT_GT(bottom - top + 1, 8);
    EXPECT_TRUE(MatchesSceneGolden(editing, "ComboSceneRowEditor.png"));

    // Then the combo box opened: its list takes the focus, and the row's editor closes.
    Click(ControlRCPtr(open));
    ASSERT_TRUE(open->IsDroppedDown());
    EXPECT_FALSE(editor->IsVisible(false));
    const PointL hover = CentreOf(ControlRCPtr(open));
    (void)MoveTo(hover.x + 200, hover.y + 300);

    const PixelImage image = Render();
    WriteScene(image, "ComboScene.png");
    // The open list lies on top of the window below its combo box, as wide as it.
    const RectD list = open->GetListBox()->GetRect();
    const PointD listAt = open->GetListBox()->GetRootPosition();
    EXPECT_EQ(open->GetRect().width, list.width);
    EXPECT_EQ(open->GetRootPosition().y + open->GetRect().height, listAt.y);
    EXPECT_TRUE(MatchesSceneGolden(image, "ComboScene.png"));
}
