// The control library's class-name table: each row a registered name, its create function and its C++ class.
#include "ZQFramework/Controls/ControlClassTable.h"

#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/CenteredSlider.h"
#include "ZQFramework/Controls/CheckedComboBox.h"
#include "ZQFramework/Controls/CheckedListBox.h"
#include "ZQFramework/Controls/CheckedListBoxItem.h"
#include "ZQFramework/Controls/ComboBox.h"
#include "ZQFramework/Controls/ComboMenu.h"
#include "ZQFramework/Controls/ComboSlider.h"
#include "ZQFramework/Controls/ComboView.h"
#include "ZQFramework/Controls/Dialog.h"
#include "ZQFramework/Controls/Dropper.h"
#include "ZQFramework/Controls/FileDropper.h"
#include "ZQFramework/Controls/Graph.h"
#include "ZQFramework/Controls/Knob.h"
#include "ZQFramework/Controls/Label.h"
#include "ZQFramework/Controls/LevelMeter.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/ListBoxItem.h"
#include "ZQFramework/Controls/MainMenu.h"
#include "ZQFramework/Controls/MenuListBoxItem.h"
#include "ZQFramework/Controls/MultiColumnListBox.h"
#include "ZQFramework/Controls/MultiStateButton.h"
#include "ZQFramework/Controls/NumericUpDown.h"
#include "ZQFramework/Controls/Panel.h"
#include "ZQFramework/Controls/PopupMenu.h"
#include "ZQFramework/Controls/ProgressBar.h"
#include "ZQFramework/Controls/RadioButtonPanel.h"
#include "ZQFramework/Controls/ScrollView.h"
#include "ZQFramework/Controls/Scrollbar.h"
#include "ZQFramework/Controls/Slider.h"
#include "ZQFramework/Controls/SplitterH.h"
#include "ZQFramework/Controls/SplitterV.h"
#include "ZQFramework/Controls/StatusBar.h"
#include "ZQFramework/Controls/TabControl.h"
#include "ZQFramework/Controls/TextBox.h"
#include "ZQFramework/Controls/ToolTip.h"
#include "ZQFramework/Controls/TreeView.h"
#include "ZQFramework/Controls/TreeViewItem.h"

namespace ZQ {

// The table is built once, on the first call, and lives to the end of the program, so the returned
// reference stays valid. Several names can share one class: the four panel rows all create LPanel.
// A skin naming a part "Framework.ComboSlider.DropDownPanel" thus gets the LPanel that
// LComboSlider::Initialize requires. "Framework.ScrollView" creates the LScrollView that
// LComboView needs for its "view". The third field names the same class that the create function
// builds, in every row. A name's class follows from its row alone, so "Framework.OverlayButton"
// creates an LListBoxItem, not an LButton.
const std::vector<ControlClassRow>& GetFrameworkControlClassTable()
{
    // Rows stay in this order; a class's rows go in where its comment line stands.
    static const std::vector<ControlClassRow> table = {
        {u"Framework.Button", &LControl::Create<LButton>, "ZQ::LButton"},
        {u"Framework.OverlayButton", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
        {u"Framework.ListBoxItem", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
        {u"Framework.ListBox", &LControl::Create<LListBox>, "ZQ::LListBox"},
        {u"Framework.listboxNoScroll", &LControl::Create<LListBox>, "ZQ::LListBox"},
        {u"Framework.CheckedListBox", &LControl::Create<LCheckedListBox>, "ZQ::LCheckedListBox"},
        {u"Framework.ListBoxWithIcons", &LControl::Create<LCheckedListBox>, "ZQ::LCheckedListBox"},
        {u"Framework.CheckedListBoxItem", &LControl::Create<LCheckedListBoxItem>, "ZQ::LCheckedListBoxItem"},
        {u"Framework.ListBoxItemWithIcons", &LControl::Create<LCheckedListBoxItem>,
         "ZQ::LCheckedListBoxItem"},
        {u"Framework.listbox2ColumnSortable", &LControl::Create<LMultiColumnListBox>,
         "ZQ::LMultiColumnListBox"},
        {u"Framework.ScrollBar", &LControl::Create<LScrollbar>, "ZQ::LScrollbar"},
        {u"Framework.ScrollChannel", &LControl::Create<LPanel>, "ZQ::LPanel"},
        {u"Framework.Panel", &LControl::Create<LPanel>, "ZQ::LPanel"},
        {u"Framework.ComboSlider.DropDownPanel", &LControl::Create<LPanel>, "ZQ::LPanel"},
        {u"Framework.CenteredSliderBounds", &LControl::Create<LPanel>, "ZQ::LPanel"},
        {u"Framework.ComboBox", &LControl::Create<LComboBox>, "ZQ::LComboBox"},
        {u"Framework.ComboTextBox", &LControl::Create<LComboBox>, "ZQ::LComboBox"},
        {u"Framework.ComboView", &LControl::Create<LComboView>, "ZQ::LComboView"},
        {u"Framework.CheckedComboBox", &LControl::Create<LCheckedComboBox>, "ZQ::LCheckedComboBox"},
        {u"Framework.ComboBoxWithIcons", &LControl::Create<LCheckedComboBox>, "ZQ::LCheckedComboBox"},
        {u"Framework.ComboSlider", &LControl::Create<LComboSlider>, "ZQ::LComboSlider"},
        {u"Framework.Slider", &LControl::Create<LSlider>, "ZQ::LSlider"},
        {u"Framework.CenteredSlider", &LControl::Create<LCenteredSlider>, "ZQ::LCenteredSlider"},
        {u"Framework.Knob", &LControl::Create<LKnob>, "ZQ::LKnob"},
        {u"Framework.TabControl", &LControl::Create<LTabControl>, "ZQ::LTabControl"},
        {u"Framework.Label", &LControl::Create<LLabel>, "ZQ::LLabel"},
        {u"Framework.TextBox", &LControl::Create<LTextBox>, "ZQ::LTextBox"},
        {u"Framework.NumericUpDown", &LControl::Create<LNumericUpDown>, "ZQ::LNumericUpDown"},
        {u"Framework.ToolTip", &LControl::Create<LToolTip>, "ZQ::LToolTip"},
        {u"Framework.PopupMenu", &LControl::Create<LPopupMenu>, "ZQ::LPopupMenu"},
        {u"Framework.MenuItem", &LControl::Create<LMenuListBoxItem>, "ZQ::LMenuListBoxItem"},
        {u"Framework.ComboMenu", &LControl::Create<LComboMenu>, "ZQ::LComboMenu"},
        {u"Framework.MainMenu", &LControl::Create<LMainMenu>, "ZQ::LMainMenu"},
        {u"Framework.FileDropper", &LControl::Create<LFileDropper>, "ZQ::LFileDropper"},
        {u"Framework.StatusBar", &LControl::Create<LStatusBar>, "ZQ::LStatusBar"},
        {u"Framework.SplitterH", &LControl::Create<LSplitterH>, "ZQ::LSplitterH"},
        {u"Framework.SplitterV", &LControl::Create<LSplitterV>, "ZQ::LSplitterV"},
        {u"Framework.LevelMeter", &LControl::Create<LLevelMeter>, "ZQ::LLevelMeter"},
        {u"Framework.ProgressBar", &LControl::Create<LProgressBar>, "ZQ::LProgressBar"},
        {u"Framework.TreeView", &LControl::Create<LTreeView>, "ZQ::LTreeView"},
        {u"Framework.TreeViewItem", &LControl::Create<LTreeViewItem>, "ZQ::LTreeViewItem"},
        {u"Framework.Dropper", &LControl::Create<LDropper>, "ZQ::LDropper"},
        {u"Framework.ScrollView", &LControl::Create<LScrollView>, "ZQ::LScrollView"},
        {u"Framework.Dialog", &LControl::Create<LDialog>, "ZQ::LDialog"},
        {u"Framework.RadioButtonPanel", &LControl::Create<LRadioButtonPanel>, "ZQ::LRadioButtonPanel"},
        {u"Framework.Graph", &LControl::Create<LGraph>, "ZQ::LGraph"},
        {u"Framework.MultiStateButton", &LControl::Create<LMultiStateButton>, "ZQ::LMultiStateButton"},
        // Names the skin editor's dialogs use, registered after the library's own.
        {u"Framework.ListBox.NoScrollEditableText", &LControl::Create<LListBox>, "ZQ::LListBox"},
        {u"Framework.listboxNoScrollEditable", &LControl::Create<LListBox>, "ZQ::LListBox"},
        {u"Framework.ListBox.NoScrollEditableComboBox", &LControl::Create<LListBox>, "ZQ::LListBox"},
        {u"Framework.EditableListBoxItem", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
        {u"Framework.TextBoxEditableListBoxItem", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
        {u"Framework.ComboBoxEditableListBoxItem", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
    };
    // A const reference to the static table, so callers read the rows without copying them and
    // cannot change them.
    return table;
}

// Every row is offered to the factory, in table order, even after a failure. Only the name and
// create function of each row are used.
ZQRESULT RegisterFrameworkControlClasses(LControlFactory& factory)
{
    // S_OK stays unless some row fails.
    ZQRESULT first = S_OK;
    for (const ControlClassRow& row : GetFrameworkControlClassTable()) {
        // The class-name text in the row's third field is not used here.
        const ZQRESULT result = factory.RegisterControlClass(WString(row.name), row.create);
        // Only the first failure is kept. If rows 3 and 7 fail with different codes, row 3's code
        // is returned.
        if (result < 0 && first >= 0)
            first = result;
    }
    // S_OK when every registration succeeded; otherwise the first negative result, while all rows
    // have still been tried.
    return first;
}

}  // namespace ZQ
