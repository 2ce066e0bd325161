// ZQ::LTextBox: the text model, caret and selection, the key table, the edit commands and validation.
#include "ZQFramework/Controls/TextBox.h"

#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

namespace {

constexpr uint32_t kVkBackspace = 0x08;
constexpr uint32_t kVkEnter = 0x0D;
constexpr uint32_t kVkSpace = 0x20;
constexpr uint32_t kVkEnd = 0x23;
constexpr uint32_t kVkHome = 0x24;
constexpr uint32_t kVkLeft = 0x25;
constexpr uint32_t kVkUp = 0x26;
constexpr uint32_t kVkRight = 0x27;
constexpr uint32_t kVkDown = 0x28;
constexpr uint32_t kVkDelete = 0x2E;
constexpr uint32_t kVkA = 0x41;

constexpr uint32_t kCtrl = KeyCode::kCtrlBit;
constexpr uint32_t kShift = KeyCode::kShiftBit;
// Used with is() below to compare the whole modifier set exactly, so Ctrl+Shift+Left does not
// match the Ctrl+Left row.
constexpr uint32_t kModifierBits = KeyCode::kCtrlBit | KeyCode::kShiftBit | KeyCode::kAltBit |
                                   KeyCode::kWinBit;

// Returns the text unchanged for a negative start, a non-positive count or a start at or past the
// end. Otherwise the count is clamped to the tail: "abcdef" with start 2 and count 10 keeps count
// 4 and gives "ab".
WString Without(const WString& text, int32_t start, int32_t count)
{
    const int32_t length = static_cast<int32_t>(text.GetLength());
    if (start < 0 || count <= 0 || start >= length)
        return text;
    count = std::min(count, length - start);
    return text.Mid(0, start) + text.Mid(start + count, length - start - count);
}

// Positions outside the text are clamped. For example, "abc" with at 7 inserts at 3, so the
// addition is appended.
WString Inserted(const WString& text, int32_t at, const WString& what)
{
    const int32_t length = static_cast<int32_t>(text.GetLength());
    at = std::clamp(at, 0, length);
    return text.Mid(0, at) + what + text.Mid(at, length - at);
}

struct EditMenuItem {
    const char16_t* stringId;
    const char16_t* command;
    int32_t edit;
};

// The context menu's items in order, with the edit command each stands for.
constexpr EditMenuItem kEditMenuItems[] = {
    {u"EDIT_CUT", u"NID_EDIT_CUT_REQ", kEditCut},
    {u"EDIT_COPY", u"NID_EDIT_COPY_REQ", kEditCopy},
    {u"EDIT_PASTE", u"NID_EDIT_PASTE_REQ", kEditPaste},
    {u"EDIT_DELETE", u"NID_EDIT_DELETE_REQ", kEditDelete},
};

}  // namespace

LTextBox::LTextBox(const ControlRCPtr& parent, const WString& name) : LScrollView(parent, name)
{
}

LTextBox::~LTextBox() = default;

// Rejects the C0 controls (0x00–0x1F), DEL and the C1 controls (0x7F–0x9F).
bool LTextBox::IsPrintable(char16_t c)
{
    return !(c <= 0x1F || (c >= 0x7F && c <= 0x9F));
}

bool LTextBox::IsSpace(char16_t c)
{
    // iswspace in C.UTF-8: the ASCII blanks and the Unicode space separators other than no-break ones.
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x205F:
    case 0x3000:
    case 0x85:
        return true;
    default:
        return (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200A);
    }
}

// --- Text ----------------------------------------------------------------------------------------------

ZQRESULT LTextBox::SetText(const WString& text)
{
    // Sets the baseline that Validate hands to receivers as the last accepted text. ReplaceText
    // changes the shown text without moving this baseline.
    mValidatedText = text;
    return ApplyTextAndNotify(text, true);
}

ZQRESULT LTextBox::ReplaceText(const WString& text, bool moveCaretToStart)
{
    return ApplyTextAndNotify(text, moveCaretToStart);
}

// When ApplyText refuses the text, the result is S_FALSE and the selection, caret, extent and
// notification are all left as they were.
ZQRESULT LTextBox::ApplyTextAndNotify(const WString& text, bool moveCaretToStart)
{
    if (!ApplyText(text, true))
        return S_FALSE;
    if (GetLookCount() > 0 && GetLook(0)->GetLabel()) {
        int32_t width = 0;
        int32_t height = 0;
        GetLook(0)->GetLabel()->GetTextExtent(width, height);
        const PointD& extent = GetClientExtentSize();
        // The label's extent is in integers while the client extent is a double, so any real
        // difference resizes the scrollable area to the text.
        constexpr double kEpsilon = 2.220446049250313e-15;
        if (std::abs(width - extent.x) >= kEpsilon || std::abs(height - extent.y) >= kEpsilon)
            (void)SetClientExtent({static_cast<double>(width), static_cast<double>(height)});
    }
    ClearSelection();
    if (moveCaretToStart)
        (void)SetCaretIndex(0, true);
    else
        UpdateCaretRect();
    (void)ApplyHintText();
    (void)PostNotification(u"NID_TEXTBOX_TEXT_CHANGE", ConstRCPtr<LRefCountedObject>(this));
    return S_OK;
}

// --- Caret and selection ----------------------------------------------------------------------------

ZQRESULT LTextBox::SetCaretIndex(int32_t index, bool force)
{
    // The caret may sit after the last character, so index equal to the length is valid.
    if (index < 0 || index > GetTextLength())
        return E_INVALIDARG;
    // Without force, an unchanged index only realigns the anchor when there is no selection, and
    // does no repaint or blink reset.
    if (index == mCaretIndex && !force) {
        if (mSelectionLength == 0)
            mSelectionAnchor = mCaretIndex;
        return S_FALSE;
    }
    // With force and the same index, the caret is redrawn and shown but the result is still
    // S_FALSE.
    const ZQRESULT result = index == mCaretIndex ? S_FALSE : S_OK;
    mCaretIndex = index;
    // The anchor follows the caret only while nothing is selected, so Shift-moves keep the end
    // they started from.
    if (mSelectionLength == 0)
        mSelectionAnchor = index;
    UpdateCaretRect();
    ShowCaretNow();
    InvalidateAll();
    return result;
}

void LTextBox::ShowCaretNow()
{
    mCaretVisible = true;
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Shows the caret at once and puts off the next blink by half a second. Without an app the
    // time counts from 0.
    mNextBlinkTime = (app ? app->GetTime() : 0.0) + 0.5;
}

// (0, -1) selects all, and a first of -1 clears the selection. Any other pair needs both ends
// inside the text and is inclusive, so (5, 2) gives start 2 and count 4. An out-of-range pair is
// ignored.
void LTextBox::SetSelection(int32_t first, int32_t last)
{
    const int32_t length = GetTextLength();
    int32_t start = mSelectionStart;
    int32_t count = mSelectionLength;
    if (first == 0 && last == -1) {
        start = 0;
        count = length;
        mSelectionAnchor = 0;
    } else if (first == -1) {
        start = 0;
        count = 0;
    } else if (first < 0 || first >= length || last < 0 || last >= length) {
        return;
    } else {
        start = std::min(first, last);
        count = std::abs(last - first) + 1;
        mSelectionAnchor = start;
    }
    if (start == mSelectionStart && count == mSelectionLength)
        return;
    mSelectionStart = start;
    mSelectionLength = count;
    UpdateLooks();
}

// Spans from the anchor to index. With anchor 3, index 7 gives start 3 and count 4, and index 1
// gives start 1 and count 2. The anchor is written back after the looks update so the next
// extension starts from the same end.
void LTextBox::ExtendSelectionTo(int32_t index)
{
    const int32_t anchor = mSelectionAnchor;
    const int32_t start = std::min(anchor, index);
    const int32_t count = std::abs(index - anchor);
    if (start != mSelectionStart || count != mSelectionLength) {
        mSelectionStart = start;
        mSelectionLength = count;
        UpdateLooks();
    }
    mSelectionAnchor = anchor;
    if (index >= 0 && index <= GetTextLength() && index != mCaretIndex)
        (void)SetCaretIndex(index, false);
}

void LTextBox::ClearSelection()
{
    // Repaints the looks only when a selection or a non-zero start existed.
    const bool had = mSelectionStart != 0 || mSelectionLength != 0;
    mSelectionStart = 0;
    mSelectionLength = 0;
    mSelectionAnchor = 0;
    if (had)
        UpdateLooks();
}

// Skips blanks, then a word, then the blanks after it. For example, "ab  cd" with the caret at 0
// gives 4, the start of "cd".
int32_t LTextBox::GetNextWordIndex() const
{
    const WString& text = GetText();
    const int32_t length = GetTextLength();
    int32_t i = mCaretIndex;
    while (i < length && IsSpace(text.GetString()[i]))
        ++i;
    while (i < length && !IsSpace(text.GetString()[i]))
        ++i;
    while (i < length && IsSpace(text.GetString()[i]))
        ++i;
    return i;
}

int32_t LTextBox::GetPreviousWordIndex() const
{
    // Mended: from just after leading blanks the walk reaches 0 (the blanks are no word of their own).
    const WString& text = GetText();
    if (mCaretIndex <= 0)
        return 0;
    // For example, "ab cd" with the caret at 5 starts at 'd', walks back to the blank at 2 and
    // returns 3.
    int32_t i = mCaretIndex - 1;
    while (i > 0 && IsSpace(text.GetString()[i]))
        --i;
    if (i == 0)
        return 0;
    while (i > 0 && !IsSpace(text.GetString()[i]))
        --i;
    if (IsSpace(text.GetString()[i]))
        ++i;
    return i;
}

// Returns false once the text changed and the caret was placed at start. It returns true when
// read-only or when the text was not applied.
bool LTextBox::DeleteRange(int32_t start, int32_t count)
{
    if (mReadOnly)
        return true;
    if (ApplyTextAndNotify(Without(GetText(), start, count), false) != S_OK)
        return true;
    (void)SetCaretIndex(start, true);
    return false;
}

// No read-only check here: PerformEdit checks mReadOnly before cutting or deleting.
void LTextBox::DeleteSelection()
{
    if (mSelectionLength <= 0)
        return;
    const int32_t start = mSelectionStart;
    if (ApplyTextAndNotify(Without(GetText(), start, mSelectionLength), false) == S_OK)
        (void)SetCaretIndex(start, true);
}

// --- Keys ---------------------------------------------------------------------------------------------------

ZQRESULT LTextBox::ProcessKey(const RCPtr<LKeyParam>& param)
{
    // S_OK means the key was used; S_FALSE leaves it to others.
    if (!param)
        return S_FALSE;
    const uint32_t code = param->key.code;
    if ((code & KeyCode::kNoKeyBit) != 0)
        return S_OK;
    // The virtual-key code sits in the bits above 16. A zero code marks a character event, which
    // is typed only when the pressed bit is clear.
    const uint32_t vk = (code & KeyCode::kVirtualKeyMask) >> 16;
    if (vk == 0) {
        if ((code & KeyCode::kPressedBit) != 0)
            return S_OK;
        return TypeCharacter(param->key.GetCharacter());
    }
    // Key events act only when pressed; releases are swallowed.
    if ((code & KeyCode::kPressedBit) == 0)
        return S_OK;
    const uint32_t mods = code & kModifierBits;
    const int32_t length = GetTextLength();
    auto is = [&](uint32_t key, uint32_t modifiers) { return vk == key && mods == modifiers; };

    if (is(kVkA, kCtrl)) {
        // Selects all, then falls through to the row for other keys: an owner's Ctrl+A still runs.
        if (mSelectionStart != 0 || mSelectionLength != length || mSelectionAnchor != 0) {
            mSelectionStart = 0;
            mSelectionLength = length;
            mSelectionAnchor = 0;
            UpdateLooks();
        }
        return S_FALSE;
    }
    if (is(kVkLeft, 0)) {
        ClearSelection();
        if (mCaretIndex > 0)
            (void)SetCaretIndex(mCaretIndex - 1, false);
        return S_OK;
    }
    if (is(kVkRight, 0)) {
        ClearSelection();
        if (mCaretIndex < length)
            (void)SetCaretIndex(mCaretIndex + 1, false);
        return S_OK;
    }
    // Up and Down with any mix of Ctrl and Shift (and nothing else) are kept only when
    // mKeepDisplayText is set.
    if ((vk == kVkUp || vk == kVkDown) && (mods & ~(kCtrl | kShift)) == 0)
        return mKeepDisplayText ? S_OK : S_FALSE;
    // With the caret at 5 and no selection, this gives start 4, length 1 and anchor 5. A selection
    // right of the anchor shrinks, and one at or left of it grows leftwards.
    if (is(kVkLeft, kShift)) {
        if (mCaretIndex == 0)
            return S_OK;
        if (mSelectionLength == 0) {
            mSelectionStart = mCaretIndex - 1;
            mSelectionLength = 1;
            mSelectionAnchor = mCaretIndex;
        } else if (mCaretIndex > mSelectionAnchor) {
            --mSelectionLength;
        } else {
            --mSelectionStart;
            ++mSelectionLength;
        }
        UpdateLooks();
        (void)SetCaretIndex(mCaretIndex - 1, false);
        return S_OK;
    }
    // Mirrors Shift+Left. A selection left of the anchor shrinks from its start, and one at or
    // right of it grows.
    if (is(kVkRight, kShift)) {
        if (mCaretIndex == length)
            return S_OK;
        if (mSelectionLength == 0) {
            mSelectionStart = mCaretIndex;
            mSelectionLength = 1;
            mSelectionAnchor = mCaretIndex;
        } else if (mCaretIndex < mSelectionAnchor) {
            ++mSelectionStart;
            --mSelectionLength;
        } else {
            ++mSelectionLength;
        }
        UpdateLooks();
        (void)SetCaretIndex(mCaretIndex + 1, false);
        return S_OK;
    }
    if (is(kVkLeft, kCtrl) || is(kVkRight, kCtrl)) {
        const int32_t target = vk == kVkLeft ? GetPreviousWordIndex() : GetNextWordIndex();
        ClearSelection();
        (void)SetCaretIndex(target, false);
        return S_OK;
    }
    if (is(kVkLeft, kCtrl | kShift)) {
        ExtendSelectionTo(GetPreviousWordIndex());
        return S_OK;
    }
    if (is(kVkRight, kCtrl | kShift)) {
        ExtendSelectionTo(GetNextWordIndex());
        return S_OK;
    }
    if (is(kVkHome, 0) || is(kVkEnd, 0)) {
        ClearSelection();
        (void)SetCaretIndex(vk == kVkHome ? 0 : length, false);
        return S_OK;
    }
    // Selects from 0 up to the anchor. For example, anchor 4 gives start 0 and length 4, and the
    // caret goes to 0.
    if (is(kVkHome, kShift)) {
        if (mCaretIndex == 0)
            return S_OK;
        const int32_t anchor = mSelectionAnchor;
        mSelectionStart = 0;
        mSelectionLength = anchor;
        UpdateLooks();
        mSelectionAnchor = anchor;
        (void)SetCaretIndex(0, false);
        return S_OK;
    }
    // Selects from the anchor to the end. With anchor 2 and length 6, this gives start 2 and
    // length 4.
    if (is(kVkEnd, kShift)) {
        if (mCaretIndex == length)
            return S_OK;
        const int32_t anchor = mSelectionAnchor;
        mSelectionStart = anchor;
        mSelectionLength = length - anchor;
        UpdateLooks();
        mSelectionAnchor = anchor;
        (void)SetCaretIndex(length, false);
        return S_OK;
    }
    // Removes the selection, or the character before the caret. At index 0 with no selection
    // nothing happens, but the key is still used.
    if (is(kVkBackspace, 0) || is(kVkDelete, kShift)) {
        if (mSelectionLength > 0)
            (void)DeleteRange(mSelectionStart, mSelectionLength);
        else if (mCaretIndex > 0)
            (void)DeleteRange(mCaretIndex - 1, 1);
        return S_OK;
    }
    if (is(kVkDelete, 0)) {
        if (mSelectionLength > 0)
            (void)DeleteRange(mSelectionStart, mSelectionLength);
        else if (mCaretIndex < length)
            (void)DeleteRange(mCaretIndex, 1);
        return S_OK;
    }
    // Without a selection, deletes from the caret to the end of the text.
    if (is(kVkDelete, kCtrl)) {
        if (mSelectionLength > 0)
            (void)DeleteRange(mSelectionStart, mSelectionLength);
        else
            (void)DeleteRange(mCaretIndex, length - mCaretIndex);
        return S_OK;
    }
    // Valid text lets Enter pass on to others; invalid text keeps it here.
    if (is(kVkEnter, 0))
        return Validate()->valid ? S_FALSE : S_OK;
    // Keys that come again as characters are used up here unless a command modifier is held.
    const bool typable = vk == kVkSpace || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z');
    if (typable)
        return (mods & (kCtrl | KeyCode::kAltBit | KeyCode::kWinBit)) != 0 ? S_FALSE : S_OK;
    return S_FALSE;
}

// An empty filter accepts every character. Otherwise the character must be in the set when
// mFilterAllows is true, and outside it when false. For example, the filter "0123456789" as
// allow-only rejects 'a'.
bool LTextBox::PassesFilter(char16_t c) const
{
    if (mCharacterFilter.IsEmpty())
        return true;
    const bool contains = mCharacterFilter.Find(WString(c)) >= 0;
    return contains == mFilterAllows;
}

ZQRESULT LTextBox::TypeCharacter(char16_t c)
{
    // Tabs and controls are left for others, except the backspace character, which is used up
    // because the Backspace key row already edits.
    if (c == u'\t' || !IsPrintable(c))
        return c == 8 ? S_OK : S_FALSE;
    // Filtered characters and any typing in a read-only box are swallowed without a change.
    if (!PassesFilter(c) || mReadOnly)
        return S_OK;
    WString copy = GetText();
    // A selection is replaced: it is cut from the copy and the caret moves to its start before the
    // insert.
    if (mSelectionLength > 0) {
        const int32_t start = mSelectionStart;
        copy = Without(copy, start, mSelectionLength);
        (void)SetCaretIndex(start, false);
        ClearSelection();
    }
    // The limit is checked after the selection is removed. For example, with max 5, "abcde" with
    // "cd" selected becomes "abe" of length 3, so the character is inserted. At the limit, the
    // removal still applies but nothing is inserted and the caret stays.
    const bool insert = mMaxLength <= 0 || static_cast<int32_t>(copy.GetLength()) < mMaxLength;
    if (insert)
        copy = Inserted(copy, mCaretIndex, WString(c));
    if (ApplyTextAndNotify(copy, false) == S_OK && insert)
        (void)SetCaretIndex(mCaretIndex + 1, true);
    return S_OK;
}

// --- Edit commands -----------------------------------------------------------------------------------------

WString LTextBox::FilterTyped(const WString& text) const
{
    WString kept;
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetString()[i];
        if (c != u'\t' && IsPrintable(c) && PassesFilter(c))
            kept += WString(c);
    }
    return kept;
}

namespace {

// The clipboard's text, or false when it holds none.
bool ClipboardText(WString& out)
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    if (!app || !app->GetClipboard())
        return false;
    RCPtr<LRefCountedObject> content;
    app->GetClipboard()->GetText(content);
    const auto* text = dynamic_cast<const LStringWrapper*>(content.Get());
    if (!text)
        return false;
    out = text->GetValue();
    return true;
}

}  // namespace

// Checks the paste limit against the text after the selection is replaced. For example, with max
// 10, length 8, 2 selected and 4 pasted, 8 − 2 + 4 = 10 is allowed.
bool LTextBox::CanPerformEdit(int32_t command)
{
    if (command == kEditDelete || command == kEditCut)
        return mSelectionLength > 0 && !mReadOnly;
    if (command == kEditCopy)
        return mSelectionLength > 0;
    // Paste: refused in a read-only box; only what typing would accept counts.
    if (mReadOnly)
        return false;
    WString pasted;
    if (!ClipboardText(pasted))
        return false;
    pasted = FilterTyped(pasted);
    if (pasted.IsEmpty())
        return false;
    return mMaxLength <= 0 ||
           GetTextLength() - mSelectionLength + static_cast<int32_t>(pasted.GetLength()) <= mMaxLength;
}

ZQRESULT LTextBox::PerformEdit(int32_t command)
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    switch (command) {
    case kEditCopy:
    case kEditCut: {
        if (mSelectionLength <= 0 || (command == kEditCut && mReadOnly))
            return E_FAIL;
        if (!app || !app->GetClipboard())
            return E_FAIL;
        const WString selected = GetText().Mid(mSelectionStart, mSelectionLength);
        // A cut deletes only after the clipboard accepted the text, so a failed copy leaves the
        // box unchanged.
        if (app->GetClipboard()->SetText(RCPtr<LRefCountedObject>(LStringWrapper::Create(selected))) != S_OK)
            return E_FAIL;
        if (command == kEditCut)
            DeleteSelection();
        return S_OK;
    }
    case kEditDelete:
        if (mSelectionLength <= 0 || mReadOnly)
            return E_FAIL;
        DeleteSelection();
        return S_OK;
    case kEditPaste: {
        WString pasted;
        if (mReadOnly || !ClipboardText(pasted))
            return E_FAIL;
        pasted = FilterTyped(pasted);
        const int32_t pastedLength = static_cast<int32_t>(pasted.GetLength());
        if (pastedLength == 0)
            return E_FAIL;
        if (mMaxLength > 0 && GetTextLength() - mSelectionLength + pastedLength > mMaxLength)
            return E_FAIL;
        // With no selection, Without returns the text unchanged, so the paste is a pure insert at
        // the caret.
        const int32_t at = mSelectionLength > 0 ? mSelectionStart : mCaretIndex;
        const WString copy = Inserted(Without(GetText(), at, mSelectionLength), at, pasted);
        if (ApplyTextAndNotify(copy, false) != S_OK)
            return E_FAIL;
        (void)SetCaretIndex(at + pastedLength, true);
        ClearSelection();
        return S_OK;
    }
    default:
        return E_FAIL;
    }
}

// --- Validation and focus ---------------------------------------------------------------------------------

RCPtr<LTextValidationParams> LTextBox::Validate()
{
    // Receivers get the current and last accepted text and may clear valid or replace text. A
    // valid replacement is applied and becomes the new baseline. Invalid text leaves both the text
    // and the baseline as they were.
    RCPtr<LTextValidationParams> params(new LTextValidationParams(GetText(), mValidatedText));
    (void)PostNotification(u"NID_TEXTBOX_VALIDATING", ConstRCPtr<LRefCountedObject>(params.Get()));
    if (params->valid && params->text != GetText())
        (void)ApplyTextAndNotify(params->text, false);
    if (params->valid) {
        mValidatedText = params->text;
        (void)PostNotification(u"NID_TEXTBOX_VALIDATED", ConstRCPtr<LRefCountedObject>(params.Get()));
    }
    return params;
}

bool LTextBox::CanReleaseFocus()
{
    return Validate()->valid;
}

ZQRESULT LTextBox::SetFocus(bool forward)
{
    // Validation runs when focus is already held, but its result is ignored, so the focus change
    // goes ahead.
    if (HasFocus())
        (void)Validate();
    return LScrollView::SetFocus(forward);
}

// --- Context menu -----------------------------------------------------------------------------------------------

void LTextBox::ProcessRootWindowAquired()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Without a framework string table, no context menu is set. Items are appended in
    // kEditMenuItems order, each carrying its command name.
    if (const ConstRCPtr<LStringTable> strings = app ? app->GetFrameworkStringTable() : nullptr) {
        RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
        for (const EditMenuItem& item : kEditMenuItems) {
            WString text;
            (void)strings->GetString(item.stringId, text);
            (void)menu->InsertNewItem(static_cast<int32_t>(menu->GetItemCount()), text, WString(item.command),
                                      true, false);
        }
        (void)SetContextMenu(ConstRCPtr<LMenuDescriptor>(menu.Get()));
    }
    // The scroll bars and any other children still learn of their window.
    LScrollView::ProcessRootWindowAquired();
}

// Enables each edit item by asking the app clipboard's CanPerformEdit with the item's edit code.
// Commands not in kEditMenuItems get S_FALSE.
ZQRESULT LTextBox::UpdateMenuItemState(const ConstRCPtr<LMenuDescriptor>&, int32_t, const WString& command,
                                       MenuItemInfo& info)
{
    for (const EditMenuItem& item : kEditMenuItems) {
        if (command != WString(item.command))
            continue;
        LFrameworkApp* app = LFrameworkApp::GetInstance();
        info.enabled = app && app->GetClipboard() && app->GetClipboard()->CanPerformEdit(item.edit);
        return S_OK;
    }
    return S_FALSE;
}

void LTextBox::RegisterEditCommandHandlers()
{
    MakeHandlerTable();
    for (const EditMenuItem& item : kEditMenuItems)
        (void)RegisterClassDirectHandler(&LTextBox::OnEditCommand, item.command);
}

NHRESULT LTextBox::OnEditCommand(const NotificationDistributorRCPtr&,
                                 const ConstNotificationRCPtr& notification)
{
    // Mended: a command chosen from the menu reached the clipboard service only when a hot key bound it.
    const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter();
    if (!center || !notification)
        return NH_FORWARD_TO_BASE;
    // Holds a counted reference to the box while the command is sent on.
    const ControlRCPtr self(this);
    (void)center->Distribute(LNotification::Create(notification->GetNotificationName().GetString()));
    return NH_HANDLED;
}

// --- Settings --------------------------------------------------------------------------------------------------

void LTextBox::SetMaxLength(int32_t count)
{
    mMaxLength = count;
    if (count > 0 && GetTextLength() > count) {
        if (ApplyTextAndNotify(GetText().Mid(0, count), false) == S_OK)
            (void)SetCaretIndex(count, true);
    }
}

ZQRESULT LTextBox::SetReadOnly(bool readOnly)
{
    // Changes only later edits; the current text stays as it is.
    mReadOnly = readOnly;
    return S_OK;
}

ZQRESULT LTextBox::SetKeepDisplayText(bool keep)
{
    mKeepDisplayText = keep;
    return S_OK;
}

// The filter is checked at typing and paste time only, so text already in the box is not
// re-filtered.
void LTextBox::SetCharacterFilter(const WString& characters, bool allowOnly)
{
    mCharacterFilter = characters;
    mFilterAllows = allowOnly;
}

}  // namespace ZQ
