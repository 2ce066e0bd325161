// ZQ::LListBoxItem: the in-place editor of editable rows: binding, showing it with the focus, silent loads, sending edits, Tab between rows.
#include <algorithm>
#include <cstdint>

#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"
#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/WaitCursor.h"
#include "ZQFramework/Controls/ComboBox.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/ListBoxItem.h"
#include "ZQFramework/Controls/NumericUpDown.h"
#include "ZQFramework/Controls/TextBox.h"
#include "ZQFramework/Notification/AutoNotificationDisabler.h"
#include "ZQFramework/Utilities/Storage/MakeTaggableStringArray.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

namespace {

// Binds the row's "editable" child as an in-place editor and keeps it in step with the row and its
// item. PostInitialize finds the editor, registers EndEdit for the notification its class sends,
// and hides it. ProcessConditionsChange shows the editor when the row takes the focus and hides it
// when the focus leaves. RefreshEditor, SetEditorText and LoadPendingChoices load item text and
// choices under a CAutoNotificationDisabler, so a load never reaches EndEdit; a combo editor's
// choices wait until it is first shown. EndEdit turns the editor's value into text and posts
// "NID_ITEM_EDITED", and the key handlers hand the focus back to the row and pass Tab on.
constexpr uint32_t kVkTab = 0x09;
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;
constexpr char16_t kRowParamPrefix[] = u"LIST_ITEM_";
// Must equal the character count of kRowParamPrefix without its terminator: IsRowParam compares
// exactly this many characters, and ReadCreateParams cuts this many off each id.
constexpr uint32_t kRowParamPrefixLength = 10;
constexpr const char16_t* kEditorChildName = u"editable";

bool IsRowParam(const WString& id)
{
    // The length test comes first so std::equal never reads past the end of a shorter id. An id of
    // exactly "LIST_ITEM_" also matches and leaves an empty key.
    return id.GetLength() >= kRowParamPrefixLength &&
           std::equal(kRowParamPrefix, kRowParamPrefix + kRowParamPrefixLength, id.GetString());
}

}  // namespace

// --- Binding -------------------------------------------------------------------------------------------------

ZQRESULT LListBoxItem::PostInitialize()
{
    (void)LControl::PostInitialize();
    MakeHandlerTable();
    mEditor = FindChild(WString(kEditorChildName));
    // Every child but the editor is made unfocusable, so the focus can only land on the row itself
    // or on its editor.
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        const ControlRCPtr child = GetChildAt(i);
        if (child && child.Get() != mEditor.Get())
            child->SetNotFocusable(true);
    }
    if (mEditor) {
        // An editor of another class gets no handler: nothing of it counts as an edit.
        if (const char16_t* name = GetEditorNotificationName())
            (void)RegisterClassHandler(&LListBoxItem::EndEdit, NotificationDistributorRCPtr(mEditor.Get()),
                                       name);
        (void)mEditor->SetVisible(false);
    }
    // A row with an editor takes the focus, and that focus change is what shows the editor; a row
    // without an editor never takes the focus.
    SetNotFocusable(!mEditor);
    return S_OK;
}

// The casts are tried in order: text box, then combo box, then numeric up-down. The returned name
// both registers EndEdit and switches it off during loads, so the two always agree.
const char16_t* LListBoxItem::GetEditorNotificationName() const
{
    LControl* editor = mEditor.Get();
    if (dynamic_cast<LTextBox*>(editor))
        return u"NID_TEXTBOX_VALIDATED";
    if (dynamic_cast<LComboBox*>(editor))
        return u"NID_SELECTION_CHANGE";
    if (dynamic_cast<LNumericUpDown*>(editor))
        return u"NID_VALUE_CHANGE";
    return nullptr;
}

bool LListBoxItem::HasComboEditor() const
{
    return dynamic_cast<LComboBox*>(mEditor.Get()) != nullptr;
}

ZQRESULT LListBoxItem::ReadCreateParams()
{
    LControl* parent = GetParent();
    const RCPtr<LControlDescriptor> parentDescriptor = parent ? parent->GetDescriptor() : nullptr;
    const RCPtr<LCreateParamTable> parentParams = parentDescriptor ? parentDescriptor->GetCreateParams()
                                                                   : nullptr;
    // S_FALSE when there is no parent, no descriptor or no create-parameter table.
    if (!parentParams)
        return S_FALSE;
    LCreateParamTable::ParamMap entries;
    for (const auto& [id, value] : parentParams->GetParams()) {
        if (IsRowParam(id))
            entries.emplace(id.Mid(static_cast<int32_t>(kRowParamPrefixLength)), value);
    }
    RCPtr<LCreateParamTable> table;
    LCreateParamTable::Create(table, entries);
    const RCPtr<LNumericUpDown> upDown = GetChildAs<LNumericUpDown>(kEditorChildName);
    // The table is built even when the editor is not a numeric up-down; in that case nothing is
    // applied and the result is S_FALSE.
    if (!upDown)
        return S_FALSE;
    return LNumericUpDown::ApplyCreateParams(table, upDown);
}

// --- Loading the editor ----------------------------------------------------------------------------------------

ZQRESULT LListBoxItem::SetEditorText(const WString& text)
{
    const char16_t* name = GetEditorNotificationName();
    // Mended: an editor of another class has no handler to switch off, so it loads nothing.
    if (!mEditor || !name)
        return E_FAIL;
    const ControlRCPtr editor = mEditor;
    // The disabler lives until the function returns, so the notification the editor raises while
    // its text or value changes is never handled as an edit.
    const CAutoNotificationDisabler<LListBoxItem> silent(mNotificationHandlerRCPtr,
                                                         NotificationDistributorRCPtr(editor.Get()), name);
    if (auto* box = dynamic_cast<LTextBox*>(editor.Get())) {
        (void)box->SetText(text);
    } else if (auto* combo = dynamic_cast<LComboBox*>(editor.Get())) {
        // SelectItemByText's result becomes the combo's selection; without a list box the
        // selection is cleared with -1.
        const RCPtr<LListBox> list = combo->GetListBox();
        (void)combo->SetSelectedIndex(list ? list->SelectItemByText(text, -1, true) : -1);
    } else if (auto* upDown = dynamic_cast<LNumericUpDown*>(editor.Get())) {
        // An empty text leaves the up-down's value unchanged. Any other text is parsed with WToF
        // and converted to the normalized value before it is set.
        if (!text.IsEmpty())
            (void)upDown->SetValue(upDown->ValueToNormalized(WToF(text.GetString())));
    }
    return S_OK;
}

void LListBoxItem::RefreshEditor()
{
    const ControlRCPtr editor = mEditor;
    if (auto* combo = dynamic_cast<LComboBox*>(editor.Get())) {
        // Item data that is a TaggableObjectArray holds the item's choices. Loading them is
        // deferred to LoadPendingChoices when the editor is shown; otherwise the list is emptied
        // and the item's text is shown.
        if (dynamic_cast<TaggableObjectArray*>(mItemData.Get())) {
            mChoicesPending = true;
        } else {
            // Mended: a combo box may select or add the text as it takes it, which is no edit either.
            const CAutoNotificationDisabler<LListBoxItem> silent(mNotificationHandlerRCPtr,
                                                                 NotificationDistributorRCPtr(editor.Get()),
                                                                 u"NID_SELECTION_CHANGE");
            if (const RCPtr<LListBox> list = combo->GetListBox()) {
                (void)combo->SetSelectedIndex(-1);
                (void)list->RemoveAllItems();
            }
            (void)combo->SetText(GetItemText());
        }
    }
    (void)SetEditorText(GetItemText());
}

void LListBoxItem::LoadPendingChoices()
{
    auto* combo = dynamic_cast<LComboBox*>(mEditor.Get());
    const RCPtr<TaggableObjectArray> choices(dynamic_cast<TaggableObjectArray*>(mItemData.Get()));
    // Returns early without touching mChoicesPending, so a pending load waits for a later show in
    // which all three conditions hold.
    if (!combo || !mChoicesPending || !choices)
        return;
    const ControlRCPtr editor = mEditor;
    const LWaitCursor wait(u"Loading Editable List Item...");
    {
        // Mended: the combo box selects the item's own choice as it loads, which is no edit.
        const CAutoNotificationDisabler<LListBoxItem> silent(
            mNotificationHandlerRCPtr, NotificationDistributorRCPtr(editor.Get()), u"NID_SELECTION_CHANGE");
        (void)combo->SetItems(choices);
    }
    // The flag is cleared only after SetItems has run, so later shows do not reload the same
    // choices.
    mChoicesPending = false;
}

// --- Sending an edit ----------------------------------------------------------------------------------------------

NHRESULT LListBoxItem::EndEdit(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    // Holds a reference to the row for as long as the handler runs.
    const ControlRCPtr self(this);
    const ControlRCPtr editor = mEditor;
    WString text;
    if (auto* box = dynamic_cast<LTextBox*>(editor.Get())) {
        text = box->GetText();
    } else if (auto* combo = dynamic_cast<LComboBox*>(editor.Get())) {
        if (const RCPtr<LListBox> list = combo->GetListBox()) {
            // The sent text is the ToString of the selected item's data; with no selection or no
            // data it stays empty.
            if (const RCPtr<LTaggableObject>& data = list->GetItemData(combo->GetSelectedIndex()))
                text = data->ToString();
        }
    } else if (auto* upDown = dynamic_cast<LNumericUpDown*>(editor.Get())) {
        text = WString::FromReal(upDown->NormalizedToValue(upDown->GetValue()), 0);
    }
    const RCPtr<LStringWrapper> edited = LStringWrapper::Create(text);
    (void)PostNotification(u"NID_ITEM_EDITED", ConstRCPtr<LRefCountedObject>(edited.Get()));
    // Returns 1 whether or not the editor's class was recognised; an unrecognised editor sends an
    // empty text.
    return 1;
}

// --- Showing and hiding with the focus -------------------------------------------------------------------------

void LListBoxItem::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    (void)UpdateRowState();
    if (!mEditor || !param)
        return;
    // Nested focus changes reuse the parameter object: keep this change's masks.
    const uint32_t before = param->previousConditions;
    const uint32_t now = param->conditions;
    constexpr uint32_t kFocusBits = kConditionHasFocus | kConditionContainsFocus;
    // Only changes in the focus bits matter. For example, before = HasFocus and now = HasFocus
    // plus another condition gives no focus bit in the XOR, so the editor is left as it is.
    if (((before ^ now) & kFocusBits) == 0)
        return;
    const ControlRCPtr self(this);
    const ControlRCPtr editor = mEditor;
    const bool tookFocus = (now & kConditionHasFocus) != 0 && (before & kConditionHasFocus) == 0;
    // Showing: its own visible flag set and a size above 0 on both axes.
    if (tookFocus && !editor->IsVisible(false)) {
        // The editor is made focusable only while it is shown; the Return, Escape and Tab handlers
        // make it unfocusable again before focusing the row.
        editor->SetNotFocusable(false);
        (void)editor->SetVisible(true);
        // A combo editor's deferred choices are loaded here, on the show that follows the row
        // taking the focus.
        LoadPendingChoices();
        return;
    }
    // When the focus has just moved into a descendant, meaning the editor, the editor stays shown;
    // every other focus change reaching this point hides it.
    if ((now & kConditionContainsFocus) != 0 && (before & kConditionContainsFocus) == 0)
        return;
    (void)editor->SetVisible(false);
}

// --- Keys ------------------------------------------------------------------------------------------------------------

ZQRESULT LListBoxItem::ProcessUnhandledKey(const RCPtr<LKeyParam>& param)
{
    // Only the bare keys match, with modifier 0; Shift+Return or Ctrl+Escape goes to the base
    // handler.
    if (mEditor && param &&
        (param->key == KeyCode::FromVirtualKey(kVkReturn, 0) ||
         param->key == KeyCode::FromVirtualKey(kVkEscape, 0))) {
        const ControlRCPtr self(this);
        // The editor becomes unfocusable before the row is focused, so the focus stops on the row.
        // That focus change then passes through ProcessConditionsChange.
        mEditor->SetNotFocusable(true);
        (void)SetFocus(true);
        return S_OK;
    }
    return LControl::ProcessUnhandledKey(param);
}

bool LListBoxItem::TabWrapsAround(bool backward)
{
    LControl* parent = GetParent();
    // True without a parent, as it is when no later control can take the focus.
    if (!parent)
        return true;
    const ControlRCPtr self(this);
    ControlRCPtr next = parent->GetNextTabControl(self, backward);
    // Past controls that take no focus (a scroll bar, an empty row), at most once round the list.
    for (uint32_t steps = parent->GetChildCount(); next && next.Get() != this && steps > 0; --steps) {
        if (next->CanTakeFocus() || next->HasFocusableDescendant())
            break;
        next = parent->GetNextTabControl(next, backward);
    }
    if (!next || next.Get() == this || !(next->CanTakeFocus() || next->HasFocusableDescendant()))
        return true;
    const int32_t mine = parent->IndexOfChild(this, kTabOrder);
    const int32_t theirs = parent->IndexOfChild(next.Get(), kTabOrder);
    // Compares tab-order indexes. Going forward from index 5, a next control at index 0 means Tab
    // went back to the top, so the result is true; going backward, the next control must lie at or
    // after the row.
    return backward ? theirs >= mine : theirs <= mine;
}

ZQRESULT LListBoxItem::ProcessTabKey(const RCPtr<LKeyParam>& param)
{
    if (!mEditor || !param)
        return LControl::ProcessTabKey(param);
    const ControlRCPtr self(this);
    mEditor->SetNotFocusable(true);
    (void)SetFocus(true);

    RCPtr<LKeyParam> copy;
    LKeyParam::Create(copy, param->key, true);
    // Shift marks Tab as backward; the same flag picks the search direction and the Shift modifier
    // of any rewritten key.
    const bool backward = (param->key.code & KeyCode::kShiftBit) != 0;
    // A Tab that already holds Ctrl is passed on unchanged; a plain Tab becomes Ctrl+Tab only when
    // the next focusable control lies on the far side of the row.
    if ((param->key.code & KeyCode::kCtrlBit) == 0 && TabWrapsAround(backward)) {
        // Past the last editable row the Ctrl form leaves the list instead of wrapping round it.
        copy->key = KeyCode::FromVirtualKey(kVkTab, kKeyModifierCtrl | (backward ? kKeyModifierShift : 0u));
    }
    // The key is sent on only if the row really holds the focus after SetFocus; otherwise S_OK is
    // returned and the key is dropped.
    if (HasFocus())
        return KeyInput(copy);
    return S_OK;
}

}  // namespace ZQ
