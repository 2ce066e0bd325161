// The framework classes that the skin editor's skins create under names of their own: 55 names of tab
// controls, scroll views, multi-column list boxes, list boxes, list-box rows and panels.
#include "ZQFramework/Application/EditorHolderClassTable.h"

#include <algorithm>
#include <string_view>

namespace ZQ {

// The array has static storage, so the span and its string pointers stay valid for the whole
// program.
std::span<const EditorHolderName> GetEditorHolderNames()
{
    // In registration order.
    static constexpr EditorHolderName kNames[] = {
        {u"Framework.ControlEditorDialog.TabControl", "ZQ::LTabControl"},
        {u"Framework.ControlEditorDialog.LookListEditorPanel.TabControl", "ZQ::LTabControl"},
        {u"Framework.ControlEditorDialog.TabControl.ButtonHolder", "ZQ::LScrollView"},
        {u"Framework.ControlEditorDialog.TabControl.PageHolder", "ZQ::LScrollView"},
        {u"Framework.ControlEditorDialog.LookListEditorPanel.TabControl.ButtonHolder", "ZQ::LScrollView"},
        {u"Framework.ControlEditorDialog.LookListEditorPanel.TabControl.PageHolder", "ZQ::LScrollView"},
        {u"Framework.ControlEditorDialog.LayoutEditPanel", "ZQ::LScrollView"},
        {u"Framework.ControlEditorDialog.LookListEditorPanel", "ZQ::LScrollView"},
        {u"Framework.ControlEditorDialog.ClassEditPanel", "ZQ::LScrollView"},
        {u"Framework.ListBox2ColumnSortableEditable", "ZQ::LMultiColumnListBox"},
        {u"Framework.ControlEditorDialog.ChildViewPanel.ChildViewMultiColumnListBox",
         "ZQ::LMultiColumnListBox"},
        {u"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnTextBoxEditable", "ZQ::LMultiColumnListBox"},
        {u"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnComboBoxEditable",
         "ZQ::LMultiColumnListBox"},
        {u"Framework.ListBox.NoScrollEditableText", "ZQ::LListBox"},
        {u"Framework.listboxNoScrollEditable", "ZQ::LListBox"},
        {u"Framework.ListBox.NoScrollEditableComboBox", "ZQ::LListBox"},
        {u"Framework.EditableListBoxItem", "ZQ::LListBoxItem"},
        {u"Framework.TextBoxEditableListBoxItem", "ZQ::LListBoxItem"},
        {u"Framework.ComboBoxEditableListBoxItem", "ZQ::LListBoxItem"},
        {u"Framework.ControlEditorDialog.LayoutEditPanel.AppearancePanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LayoutEditPanel.OrderPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.RelativeAbsolutePanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel.InheritsFromPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.SizePanelEdit", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ImageSettingsEditPanel.HeaderPanel",
         "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ImageSettingsEditPanel."
         u"SettingsPanel",
         "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.ClientPositionPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel.DockingPanel",
         "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.TextDescriptorPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.OverrideLookEditorPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.ColorizorEditorPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.ColorizorEditorPanel.GardientEditPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.ColorSelectorPanel.HexPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.ColorSelectorPanel.RGBEditPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookListEditorPanel.AddRemoveSelectLookPanel", "ZQ::LPanel"},
        {u"Framework.NonClientListPanel.DockedPartSelectionPanel", "ZQ::LPanel"},
        {u"Framework.TextDescriptorPanel", "ZQ::LPanel"},
        {u"Framework.ClientPositionPanel", "ZQ::LPanel"},
        {u"Framework.ColorizorPanel.HeaderPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.ColorizorEditorPanel.FillTypePanel", "ZQ::LPanel"},
        {u"Framework.PartPanel.HeaderPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ResizeTypePanel", "ZQ::LPanel"},
        {u"Framework.NonClientListPanel.HeaderPanel", "ZQ::LPanel"},
        {u"Framework.TextDescriptorPanel.HeaderPanel", "ZQ::LPanel"},
        {u"Framework.PartPanel.NameAndCollapseButtonPanel", "ZQ::LPanel"},
        {u"Framework.NonClientListPanel.NameAndCollapseButtonPanel", "ZQ::LPanel"},
        {u"Framework.DialogAppSkinEditor.PanelAppName", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.AlphaMaskHeaderPanel", "ZQ::LPanel"},
        {u"Framework.ColorizorPanel.AlphaModPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.ClientAreaDefinitionPanel", "ZQ::LPanel"},
        {u"Framework.ControlEditorDialog.LookEditorPanel.ClientAreaDefinitionPanel.HeaderPanel",
         "ZQ::LPanel"},
        {u"Framework.DialogAppSkinEditor.SkinAndFontPanel", "ZQ::LPanel"},
    };
    // The array converts to a span of all its elements; adding an entry needs no count changed
    // here.
    return kNames;
}

std::vector<ControlClassEntry> ResolveEditorHolderClassTable(
    std::span<const ControlClassEntry> frameworkTable)
{
    // Rows follow the order of GetEditorHolderNames, with unresolved names dropped and no gaps
    // left.
    std::vector<ControlClassEntry> rows;
    for (const EditorHolderName& holder : GetEditorHolderNames()) {
        // A linear search per name, 55 searches over the whole table; if the library lists a class
        // twice, its first row is used.
        const auto found = std::find_if(
            frameworkTable.begin(), frameworkTable.end(), [&](const ControlClassEntry& row) {
                // Rows without a class name are passed over, and names are compared by their text,
                // since equal literals need not share one address.
                return row.className && std::string_view(row.className) == holder.className;
            });
        // A missing class is skipped without error: with no "ZQ::LListBoxItem" row in the
        // library's table, its three names go and 52 rows remain.
        if (found != frameworkTable.end())
            rows.push_back(ControlClassEntry{holder.name, found->create, holder.className});
    }
    // Each row pairs the editor's name with the library row's create function; the class name is
    // the holder's literal, equal in text to the library's.
    return rows;
}

}  // namespace ZQ
