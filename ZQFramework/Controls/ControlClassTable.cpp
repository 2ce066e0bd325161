// The control library's class-name table: each row a registered name, its create function and its C++ class.
#include "ZQFramework/Controls/ControlClassTable.h"

#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/Dialog.h"
#include "ZQFramework/Controls/Dropper.h"
#include "ZQFramework/Controls/FileDropper.h"
#include "ZQFramework/Controls/Label.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/ListBoxItem.h"
#include "ZQFramework/Controls/MultiStateButton.h"
#include "ZQFramework/Controls/Panel.h"
#include "ZQFramework/Controls/ProgressBar.h"
#include "ZQFramework/Controls/RadioButtonPanel.h"
#include "ZQFramework/Controls/ScrollView.h"
#include "ZQFramework/Controls/Scrollbar.h"
#include "ZQFramework/Controls/SplitterH.h"
#include "ZQFramework/Controls/SplitterV.h"
#include "ZQFramework/Controls/StatusBar.h"
#include "ZQFramework/Controls/TabControl.h"
#include "ZQFramework/Controls/ToolTip.h"

namespace ZQ {

const std::vector<ControlClassRow>& GetFrameworkControlClassTable()
{
    // Rows stay in this order; a class's rows go in where its comment line stands.
    static const std::vector<ControlClassRow> table = {
        {u"Framework.Button", &LControl::Create<LButton>, "ZQ::LButton"},
        {u"Framework.OverlayButton", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
        {u"Framework.ListBoxItem", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
        {u"Framework.ListBox", &LControl::Create<LListBox>, "ZQ::LListBox"},
        {u"Framework.listboxNoScroll", &LControl::Create<LListBox>, "ZQ::LListBox"},
        // "Framework.CheckedListBox", "Framework.ListBoxWithIcons": ZQ::LCheckedListBox
        // "Framework.CheckedListBoxItem", "Framework.ListBoxItemWithIcons": ZQ::LCheckedListBoxItem
        // "Framework.listbox2ColumnSortable": ZQ::LMultiColumnListBox
        {u"Framework.ScrollBar", &LControl::Create<LScrollbar>, "ZQ::LScrollbar"},
        {u"Framework.ScrollChannel", &LControl::Create<LPanel>, "ZQ::LPanel"},
        {u"Framework.Panel", &LControl::Create<LPanel>, "ZQ::LPanel"},
        {u"Framework.ComboSlider.DropDownPanel", &LControl::Create<LPanel>, "ZQ::LPanel"},
        {u"Framework.CenteredSliderBounds", &LControl::Create<LPanel>, "ZQ::LPanel"},
        // "Framework.ComboBox", "Framework.ComboTextBox": ZQ::LComboBox
        // "Framework.ComboView": ZQ::LComboView
        // "Framework.CheckedComboBox", "Framework.ComboBoxWithIcons": ZQ::LCheckedComboBox
        // "Framework.ComboSlider": ZQ::LComboSlider
        // "Framework.Slider": ZQ::LSlider
        // "Framework.CenteredSlider": ZQ::LCenteredSlider
        // "Framework.Knob": ZQ::LKnob
        {u"Framework.TabControl", &LControl::Create<LTabControl>, "ZQ::LTabControl"},
        {u"Framework.Label", &LControl::Create<LLabel>, "ZQ::LLabel"},
        // "Framework.TextBox": ZQ::LTextBox
        // "Framework.NumericUpDown": ZQ::LNumericUpDown
        {u"Framework.ToolTip", &LControl::Create<LToolTip>, "ZQ::LToolTip"},
        // "Framework.PopupMenu": ZQ::LPopupMenu
        // "Framework.MenuItem": ZQ::LMenuListBoxItem
        // "Framework.ComboMenu": ZQ::LComboMenu
        // "Framework.MainMenu": ZQ::LMainMenu
        {u"Framework.FileDropper", &LControl::Create<LFileDropper>, "ZQ::LFileDropper"},
        {u"Framework.StatusBar", &LControl::Create<LStatusBar>, "ZQ::LStatusBar"},
        {u"Framework.SplitterH", &LControl::Create<LSplitterH>, "ZQ::LSplitterH"},
        {u"Framework.SplitterV", &LControl::Create<LSplitterV>, "ZQ::LSplitterV"},
        // "Framework.LevelMeter": ZQ::LLevelMeter
        {u"Framework.ProgressBar", &LControl::Create<LProgressBar>, "ZQ::LProgressBar"},
        // "Framework.TreeView": ZQ::LTreeView
        // "Framework.TreeViewItem": ZQ::LTreeViewItem
        {u"Framework.Dropper", &LControl::Create<LDropper>, "ZQ::LDropper"},
        {u"Framework.ScrollView", &LControl::Create<LScrollView>, "ZQ::LScrollView"},
        {u"Framework.Dialog", &LControl::Create<LDialog>, "ZQ::LDialog"},
        {u"Framework.RadioButtonPanel", &LControl::Create<LRadioButtonPanel>, "ZQ::LRadioButtonPanel"},
        // "Framework.Graph": ZQ::LGraph
        {u"Framework.MultiStateButton", &LControl::Create<LMultiStateButton>, "ZQ::LMultiStateButton"},
        // Names the skin editor's dialogs use, registered after the library's own.
        {u"Framework.ListBox.NoScrollEditableText", &LControl::Create<LListBox>, "ZQ::LListBox"},
        {u"Framework.listboxNoScrollEditable", &LControl::Create<LListBox>, "ZQ::LListBox"},
        {u"Framework.ListBox.NoScrollEditableComboBox", &LControl::Create<LListBox>, "ZQ::LListBox"},
        {u"Framework.EditableListBoxItem", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
        {u"Framework.TextBoxEditableListBoxItem", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
        {u"Framework.ComboBoxEditableListBoxItem", &LControl::Create<LListBoxItem>, "ZQ::LListBoxItem"},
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
