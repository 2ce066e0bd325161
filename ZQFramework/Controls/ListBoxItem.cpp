// ZQ::LListBoxItem: taking an item record, choosing the look, row metrics and handing drags to the list (the in-place editor is in ListBoxItemEditing.cpp).
#include "ZQFramework/Controls/ListBoxItem.h"

#include <cmath>
#include <limits>

namespace ZQ {

namespace {

// GetLookIndexName maps a look index to these names by position, so this order must match the
// indices GetLookIndex builds: a base, plus 3 for alternate, plus a step of 0 for plain, 1 for
// hover and 2 for pressed.
const char16_t* const kLookStateNames[LListBoxItem::kLookStateCount] = {
    u"LB_ITEM_UNSELECTED",           u"LB_ITEM_UNSELECTED_HOVER",
    u"LB_ITEM_UNSELECTED_PRESSED",   u"LB_ITEM_UNSELECTED_ALT",
    u"LB_ITEM_UNSELECTED_ALT_HOVER", u"LB_ITEM_UNSELECTED_ALT_PRESSED",
    u"LB_ITEM_UNSELECTED_DISABLED",  u"LB_ITEM_SELECTED",
    u"LB_ITEM_SELECTED_HOVER",       u"LB_ITEM_SELECTED_PRESSED",
    u"LB_ITEM_SELECTED_ALT",         u"LB_ITEM_SELECTED_ALT_HOVER",
    u"LB_ITEM_SELECTED_ALT_PRESSED", u"LB_ITEM_SELECTED_DISABLED",
};

// Tall and descending glyphs: the height of any text in the row's font.
constexpr const char16_t* kSampleText = u"{WXyg|}";
constexpr int32_t kDefaultRowHeight = 14;

// Rounded half away from zero and clamped to the 32-bit range.
int32_t ToCoordinate(double value)
{
    const double rounded = std::round(value);
    // The negated comparison also catches NaN, which is then mapped to 0 instead of the minimum.
    if (!(rounded >= static_cast<double>(std::numeric_limits<int32_t>::min())))
        return std::isnan(rounded) ? 0 : std::numeric_limits<int32_t>::min();
    if (rounded > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

}  // namespace

LListBoxItem::LListBoxItem(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LListBoxItem::~LListBoxItem() = default;

// --- Taking an item ---------------------------------------------------------------------------------

ZQRESULT LListBoxItem::SetItem(const ItemRecord* record, bool redraw)
{
    // A null record clears the row to the default record. Data is compared by pointer, and S_FALSE
    // means nothing changed.
    static const ItemRecord kEmpty;
    const ItemRecord& item = record ? *record : kEmpty;
    // A NaN value never compares equal, so it always counts as a change.
    if (item.data.Get() == mItemData.Get() && item.value == mItemValue && item.alternate == mAlternate &&
        item.disabled == mDisabled && item.hidden == mHidden)
        return S_FALSE;
    // A reference is taken only when the row is already counted, so a row held by no pointer yet
    // is not released at the end of the call.
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    const bool lookChanges = item.alternate != mAlternate || item.disabled != mDisabled;
    const bool dataChanges = item.data.Get() != mItemData.Get();
    const WString previousText = GetItemText();

    // All fields are stored before SetValue, because a value change runs UpdateRowState through
    // ProcessValueChanged, which reads them.
    mItemData = item.data;
    mItemValue = item.value;
    mAlternate = item.alternate;
    mDisabled = item.disabled;
    mHidden = item.hidden;
    (void)SetValue(item.value);

    if (lookChanges) {
        (void)UpdateRowState();
        // A changed text is laid out again below; an unchanged one may still need it for the new look.
        if (redraw && GetItemText() == previousText)
            (void)UpdateLayout();
    }
    // The editor is refreshed only when the data object itself changes, but the text is always
    // applied.
    if (dataChanges && mEditor)
        RefreshEditor();
    (void)ApplyText(GetItemText(), redraw);
    return S_OK;
}

int32_t LListBoxItem::GetLookIndex()
{
    // A value of 0.5 or more counts as selected. Pressing needs the capture; a press away from the
    // row gives step 1, and a captured hover without a press gives 0. Example: selected, alternate
    // and hovered with no capture gives kSelected + 3 + 1.
    const bool selected = GetValue() >= 0.5;
    if (mDisabled)
        return kSelectedDisabled;
    if (!IsEnabled(true))
        return selected ? kSelectedDisabled : kUnselectedDisabled;
    const bool hovered = mPointerInside || mHoverOverride;
    const bool pressed = mHasCapture && (mLeftPressed || mLeftDragging);
    int32_t step = 0;  // 0 plain, 1 hovered, 2 pressed
    if (pressed)
        step = hovered ? 2 : 1;
    else if (hovered && !mHasCapture)
        step = 1;
    return (selected ? kSelected : kUnselected) + (mAlternate ? 3 : 0) + step;
}

WString LListBoxItem::GetItemText() const
{
    if (mDisabled || !mItemData)
        return WString();
    return mItemData->ToString();
}

ZQRESULT LListBoxItem::UpdateRowState()
{
    // The row is enabled only with data, not disabled, and with IsItemEnabled true. The whole row
    // is then invalidated for the new look.
    SetEnabled(mItemData && !mDisabled && IsItemEnabled());
    (void)SelectLook(GetLookIndex());
    const RectD whole{0.0, 0.0, mRect.width, mRect.height};
    (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
    return S_OK;
}

LListBoxItem::ItemRecord LListBoxItem::GetRecord() const
{
    ItemRecord record;
    record.data = mItemData;
    record.value = mItemValue;
    record.alternate = mAlternate;
    record.disabled = mDisabled;
    record.hidden = mHidden;
    return record;
}

// --- Metrics -----------------------------------------------------------------------------------------

ZQRESULT LListBoxItem::GetRowMetrics(int32_t& width, int32_t& height)
{
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    // The width is read with an empty text and the height with the sample text, then the kept text
    // is restored. A height below 1 gives 14 and E_FAIL.
    const WString kept = GetText();
    (void)ApplyText(WString(), true);
    width = ToCoordinate(mRect.width);
    (void)ApplyText(WString(kSampleText), true);
    height = ToCoordinate(mRect.height);
    (void)ApplyText(kept, true);
    if (height < 1) {
        height = kDefaultRowHeight;
        return E_FAIL;
    }
    return S_OK;
}

int32_t LListBoxItem::GetDisabledRowHeight()
{
    // The row is switched to disabled through SetItem, its height is read truncated, and the
    // previous state is put back.
    const bool previous = mDisabled;
    (void)SetDisabled(true);
    const double height = std::trunc(mRect.height);
    (void)SetDisabled(previous);
    return static_cast<int32_t>(height);
}

ZQRESULT LListBoxItem::SetDisabled(bool disabled)
{
    // An unchanged state returns S_FALSE. Otherwise the change goes through SetItem so the look,
    // enabling and text follow it.
    if (mDisabled == disabled)
        return S_FALSE;
    ItemRecord record = GetRecord();
    record.disabled = disabled;
    return SetItem(&record, true);
}

// --- Control overrides ------------------------------------------------------------------------------

void LListBoxItem::ProcessValueChanged()
{
    (void)UpdateRowState();
}

void LListBoxItem::GetLookIndexName(WString& name, uint32_t index)
{
    if (index < kLookStateCount) {
        name = WString(kLookStateNames[index]);
        return;
    }
    LControl::GetLookIndexName(name, index);
}

WString LListBoxItem::GetToolTipText()
{
    // A truncated row shows its full text as the tooltip; otherwise the row's own tooltip field is
    // shown.
    return IsTextTruncated() ? GetText() : GetToolTipTextField();
}

ZQRESULT LListBoxItem::BeginMouseDrag(int32_t button, int32_t x, int32_t y)
{
    // The flag set by the list's hand-over is used once here. It drops this row's drag so the
    // capture stays on the row that now shows the item.
    if (mSkipNextDrag) {
        mSkipNextDrag = false;
        return S_FALSE;
    }
    // In drop-down mode the drag goes to the list with the row's rounded origin added: a row at y
    // 28.4 turns a press at y 3 into 31. The list then gets the capture and tracks the pointer.
    if (mDragToParent && mParent) {
        const ControlRCPtr parent = mParent;
        return parent->BeginMouseDrag(button, ToCoordinate(static_cast<double>(x) + std::round(mRect.x)),
                                      ToCoordinate(static_cast<double>(y) + std::round(mRect.y)));
    }
    if (mEditor && HasFocus()) {
        // The row loses the focus and takes it again, which shows the editor again.
        const ControlRCPtr self(this);
        SetNotFocusable(true);
        SetNotFocusable(false);
        (void)SetFocus(true);
    }
    return LControl::BeginMouseDrag(button, x, y);
}

}  // namespace ZQ
