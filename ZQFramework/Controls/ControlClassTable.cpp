// The control library's class-name table: each row a registered name, its create function and its C++ class.
#include "ZQFramework/Controls/ControlClassTable.h"

#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/Graph.h"
#include "ZQFramework/Controls/Knob.h"

namespace ZQ {

const std::vector<ControlClassRow>& GetFrameworkControlClassTable()
{
    // Rows stay in this order; a class's rows go in where its comment line stands.
    static const std::vector<ControlClassRow> table = {
        {u"Framework.Button", &LControl::Create<LButton>, "ZQ::LButton"},
        // "Framework.OverlayButton", "Framework.ListBoxItem": ZQ::LListBoxItem
        // "Framework.ListBox", "Framework.listboxNoScroll": ZQ::LListBox
        // "Framework.CheckedListBox", "Framework.ListBoxWithIcons": ZQ::LCheckedListBox
        // "Framework.CheckedListBoxItem", "Framework.ListBoxItemWithIcons": ZQ::LCheckedListBoxItem
        // "Framework.listbox2ColumnSortable": ZQ::LMultiColumnListBox
        // "Framework.ScrollBar": ZQ::LScrollbar
        // "Framework.ScrollChannel", "Framework.Panel", "Framework.ComboSlider.DropDownPanel",
        // "Framework.CenteredSliderBounds": ZQ::LPanel
        // "Framework.ComboBox", "Framework.ComboTextBox": ZQ::LComboBox
        // "Framework.ComboView": ZQ::LComboView
        // "Framework.CheckedComboBox", "Framework.ComboBoxWithIcons": ZQ::LCheckedComboBox
        // "Framework.ComboSlider": ZQ::LComboSlider
        // "Framework.Slider": ZQ::LSlider
        // "Framework.CenteredSlider": ZQ::LCenteredSlider
        {u"Framework.Knob", &LControl::Create<LKnob>, "ZQ::LKnob"},
        // "Framework.TabControl": ZQ::LTabControl
        // "Framework.Label": ZQ::LLabel
        // "Framework.TextBox": ZQ::LTextBox
        // "Framework.NumericUpDown": ZQ::LNumericUpDown
        // "Framework.ToolTip": ZQ::LToolTip
        // "Framework.PopupMenu": ZQ::LPopupMenu
        // "Framework.MenuItem": ZQ::LMenuListBoxItem
        // "Framework.ComboMenu": ZQ::LComboMenu
        // "Framework.MainMenu": ZQ::LMainMenu
        // "Framework.FileDropper": ZQ::LFileDropper
        // "Framework.StatusBar": ZQ::LStatusBar
        // "Framework.SplitterH": ZQ::LSplitterH
        // "Framework.SplitterV": ZQ::LSplitterV
        // "Framework.LevelMeter": ZQ::LLevelMeter
        // "Framework.ProgressBar": ZQ::LProgressBar
        // "Framework.TreeView": ZQ::LTreeView
        // "Framework.TreeViewItem": ZQ::LTreeViewItem
        // "Framework.Dropper": ZQ::LDropper
        // "Framework.ScrollView": ZQ::LScrollView
        // "Framework.Dialog": ZQ::LDialog
        // "Framework.RadioButtonPanel": ZQ::LRadioButtonPanel
        {u"Framework.Graph", &LControl::Create<LGraph>, "ZQ::LGraph"},
        // "Framework.MultiStateButton": ZQ::LMultiStateButton
    };
    return table;
}

ZQRESULT RegisterFrameworkControlClasses(LControlFactory& factory)
{
    ZQRESULT first = S_OK;
    for (const ControlClassRow& row : GetFrameworkControlClassTable()) {
        const ZQRESULT result = factory.RegisterControlClass(WString(row.name), row.create);
        if (result < 0 && first >= 0)
            first = result;
    }
    return first;
}

}  // namespace ZQ
