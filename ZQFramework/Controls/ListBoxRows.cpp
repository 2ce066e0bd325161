// ZQ::LListBox: the window of shown items, scrolling by whole rows, filling the area with rows, and sizing to the items.
#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Renderer/MeasurementRenderer.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

// Maps a list box's items onto its row controls, which show a window of items that begins at
// mFirstShownItem and skips hidden items. Vertical scrolling works in whole rows:
// ProcessScrollOffsetChange turns the offset into a count of shown items and moves
// mFirstShownItem, and RefreshItemControls and UpdateItemControl then hand each row its record.
// EnsureItemVisible works the other way, from an item to an offset. CreateItemControlsToFill adds
// rows from the template until they reach the bottom of the client area. The sizing methods set
// the content width, the list width and the list height from mRowHeight, mTextMargin and the
// border around the client area.
double RoundHalfAway(double value)
{
    return std::round(value);
}

}  // namespace

RectD LListBox::ClientArea() const
{
    return GetLookClientRect(-1);
}

double LListBox::RowStep() const
{
    const int32_t lineHeight = GetVerticalLineHeight();
    // Falls back from the vertical line height to mRowHeight and then to 1, so the division in
    // ProcessScrollOffsetChange never divides by 0. For example, a line height of 0 with a row
    // height of 18 gives 18.
    return lineHeight > 0 ? static_cast<double>(lineHeight)
                          : static_cast<double>(mRowHeight > 0 ? mRowHeight : 1);
}

// --- The window of shown items -------------------------------------------------------------------------

int32_t LListBox::GetVisibleOrdinal(int32_t index)
{
    const int32_t count = GetItemCount();
    // The index is clamped to the range 0 to count before shown items are counted. With items 0 to
    // 4, item 1 hidden and index 3, the result is 2.
    const int32_t end = std::min(std::max(index, 0), count);
    int32_t ordinal = 0;
    for (int32_t i = 0; i < end; ++i) {
        if (!GetItemRecord(i)->hidden)
            ++ordinal;
    }
    return ordinal;
}

int32_t LListBox::GetItemPosition(int32_t index)
{
    const int32_t count = GetItemCount();
    // -1 for an item before the window, past the items or hidden.
    if (index < mFirstShownItem || index >= count || GetItemRecord(index)->hidden)
        return -1;
    int32_t position = 0;
    for (int32_t i = mFirstShownItem; i < index; ++i) {
        if (!GetItemRecord(i)->hidden)
            ++position;
        // Once the count reaches the number of rows, the item lies below the window and has no
        // row.
        if (position >= static_cast<int32_t>(mRows.size()))
            return -1;
    }
    return position < static_cast<int32_t>(mRows.size()) ? position : -1;
}

// Can return count or higher for rows below the last item, because past count each row steps one
// index on; callers compare the result with GetItemCount. For example, with first item 2, item 3
// hidden and row position 1, the result is 4.
int32_t LListBox::FindItemControl(const LControl* row)
{
    const int32_t position = RowPosition(row);
    if (position < 0)
        return -1;
    const int32_t count = GetItemCount();
    int32_t item = mFirstShownItem;
    int32_t passed = 0;
    // Steps over p shown items (hidden items below the count are skipped).
    while (item < count && GetItemRecord(item)->hidden)
        ++item;
    while (passed < position) {
        ++item;
        while (item < count && GetItemRecord(item)->hidden)
            ++item;
        ++passed;
    }
    return item;
}

int32_t LListBox::FindItemIndexOfRow(const LControl* row)
{
    // When the window starts past the items, no row shows an item.
    if (mFirstShownItem >= GetItemCount())
        return -1;
    return FindItemControl(row);
}

ZQRESULT LListBox::UpdateItemControl(int32_t index, int32_t& position)
{
    position = -1;
    const int32_t count = GetItemCount();
    // Indexes at or past count are still located, each taking one row, so the rows below the items
    // can be found and disabled.
    if (index < mFirstShownItem || (index < count && GetItemRecord(index)->hidden))
        return S_FALSE;
    int32_t p = 0;
    for (int32_t i = mFirstShownItem; i < index; ++i) {
        if (i >= count || !GetItemRecord(i)->hidden)
            ++p;
        if (p >= static_cast<int32_t>(mRows.size()))
            return S_FALSE;
    }
    LListBoxItem* row = RowAt(static_cast<uint32_t>(p));
    if (!row)
        return S_FALSE;
    position = p;
    const ControlRCPtr keep(row);
    // Only real items are loaded; drawing is held back while mLoadingWhileHidden is set.
    if (index < count)
        (void)row->SetItem(GetItemRecord(index), !mLoadingWhileHidden);
    // A row is enabled only for a real item that has data, is not disabled, and for which
    // IsItemEnabled agrees; rows past the items end up disabled.
    row->SetEnabled(index < count && row->GetItemData() && !row->IsItemDisabled() && row->IsItemEnabled());
    return S_OK;
}

ZQRESULT LListBox::RefreshItemControls(int32_t from)
{
    if (mRows.empty())
        return S_FALSE;
    const int32_t count = GetItemCount();
    // The last row position that can hold an item, ignoring hidden items. With 10 items, first
    // item 7 and 5 rows, min(2, 4) gives 2, so rows 3 and 4 are emptied.
    const int32_t lastUsed = mFirstShownItem >= count ? -1
                                                      : std::min(count - mFirstShownItem - 1,
                                                                 static_cast<int32_t>(mRows.size()) - 1);
    // Static, so the pointer handed to SetItem stays valid for as long as rows are used.
    static const ItemRecord kEmpty;
    for (int32_t p = static_cast<int32_t>(mRows.size()) - 1; p > lastUsed; --p) {
        if (LListBoxItem* row = RowAt(static_cast<uint32_t>(p)))
            (void)row->SetItem(&kEmpty, true);
    }
    if (lastUsed < 0)
        return S_FALSE;
    const int32_t lastItem = FindItemIndexOfRow(RowAt(static_cast<uint32_t>(lastUsed)));
    ZQRESULT result = S_FALSE;
    // Indexes before mFirstShownItem give S_FALSE and the loop goes on; only a negative result
    // stops it. The result is that of the last index.
    for (int32_t i = std::max(from, 0); i <= lastItem; ++i) {
        int32_t position = -1;
        result = UpdateItemControl(i, position);
        if (result < 0)
            break;
    }
    return result;
}

double LListBox::GetRowBottom(int32_t position)
{
    if (position < 0)
        return 0.0;
    const LListBoxItem* row = RowAt(static_cast<uint32_t>(position));
    if (!row)
        return 0.0;
    // The bottom in the rows' own coordinates, where the client area's top is 0.
    return row->GetRect().y + row->GetRect().height;
}

PointD LListBox::GetRowOrigin(const LControl* row) const
{
    if (!row)
        return {};
    const RectD client = ClientArea();
    // Moves the row into the list's coordinates. A row at y 40 with scroll offset 20 and client y
    // 2 gives 22.
    return {row->GetRect().x - GetScrollOffset().x + client.x,
            row->GetRect().y - GetScrollOffset().y + client.y};
}

ZQRESULT LListBox::CreateItemControlsToFill()
{
    // mCreatingRows blocks re-entry: a new row changes a child rect, and ProcessChildRectChange
    // calls back into this method. Until SetupItemLayout has set mTemplateMetricsTaken, no rows
    // are made.
    if (mCreatingRows || mApplyingListDescriptor || !mTemplateMetricsTaken || !mRowTemplate)
        return S_FALSE;
    mCreatingRows = true;
    const RectD client = ClientArea();
    // Rows stand in the client area's coordinates: its top is their 0.
    const double target = client.height + GetScrollOffset().y;
    // With no rows, GetRowBottom(-1) is 0, so a first row is tried whenever the target is above 0.
    while (GetRowBottom(static_cast<int32_t>(mRows.size()) - 1) < target) {
        // A row without height already showed that more rows would not fill the area.
        const LListBoxItem* last = mRows.empty() ? nullptr : RowAt(static_cast<uint32_t>(mRows.size() - 1));
        if (last && !(last->GetRect().height > 0.0))
            break;
        const double before = GetRowBottom(static_cast<int32_t>(mRows.size()) - 1);
        const size_t rowsBefore = mRows.size();
        // Stops when creation fails or when it adds no row, so the loop cannot spin on a failing
        // template.
        if (CreateItemControl() != S_OK || mRows.size() == rowsBefore)
            break;
        // A row that does not lower the bottom would never fill the area.
        if (!(GetRowBottom(static_cast<int32_t>(mRows.size()) - 1) > before)) {
            DebugLog::Get().WriteNarrow("LListBox \"" + std::string(GetName().ToUtf8().GetString()) +
                                        "\": rows without height; no further rows made\n");
            break;
        }
    }
    mCreatingRows = false;
    return S_OK;
}

int32_t LListBox::GetFullyVisibleRowCount()
{
    const RectD client = ClientArea();
    const double limit = client.height + GetScrollOffset().y;
    int32_t count = 0;
    for (uint32_t p = 0; p < mRows.size(); ++p) {
        // Counts rows from the top, including rows above the offset, and stops at the first row
        // whose bottom passes the visible limit.
        if (GetRowBottom(static_cast<int32_t>(p)) > limit)
            break;
        ++count;
    }
    return count;
}

ZQRESULT LListBox::EnsureItemVisible(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count)
        return E_INVALIDARG;
    // A hidden item is replaced by the nearest shown item before it or, when there is none, by the
    // nearest one after it.
    int32_t i = index;
    if (GetItemRecord(i)->hidden) {
        while (i > 0 && GetItemRecord(i)->hidden)
            --i;
        if (GetItemRecord(i)->hidden) {
            while (i < count - 1 && GetItemRecord(i)->hidden)
                ++i;
        }
    }
    if (GetItemRecord(i)->hidden || mRows.empty())
        return S_FALSE;
    // At least 1, so position page - 1 is always a row position that can be looked up.
    const int32_t page = std::max(1, GetFullyVisibleRowCount());

    // The page-th shown item from the end; none when fewer shown items than a page.
    int32_t lastPossibleFirst = -1;
    // With 10 shown items and a page of 4, counting back 9, 8, 7, 6 gives 6.
    for (int32_t k = count - 1, seen = 0; k >= 0; --k) {
        if (!GetItemRecord(k)->hidden && ++seen == page) {
            lastPossibleFirst = k;
            break;
        }
    }
    // INT64_MAX when there are fewer shown items than a page, so no item is ever beyond the last
    // first item and the window is never pulled back.
    const int64_t lastFirst = lastPossibleFirst < 0 ? INT64_MAX : lastPossibleFirst;
    const int32_t lastFullyShown = FindItemControl(RowAt(static_cast<uint32_t>(page - 1)));
    const bool lastRowMissing = RowAt(static_cast<uint32_t>(page - 1)) == nullptr;

    // Nothing moves when the item already lies between the first item and the item of the last
    // fully visible row.
    if (!(i < mFirstShownItem || lastRowMissing || i > lastFullyShown || mFirstShownItem > lastFirst))
        return S_OK;
    int32_t newFirst;
    // Past the last possible first item, the window is put there so the page ends on the last
    // shown item.
    if (i > lastFirst) {
        newFirst = lastPossibleFirst;
    } else if (i < mFirstShownItem) {
        newFirst = i;
    } else {
        // i becomes the last fully visible row.
        newFirst = -1;
        // Counts back page - 1 shown items from i. With a page of 4, i = 9 and nothing hidden, the
        // result is 6.
        for (int32_t k = i, seen = 0; k >= 0; --k) {
            if (!GetItemRecord(k)->hidden && seen++ == page - 1) {
                newFirst = k;
                break;
            }
        }
        // Fewer than a page of shown items up to i: the window starts at the first shown item.
        if (newFirst < 0) {
            newFirst = 0;
            while (newFirst < count && GetItemRecord(newFirst)->hidden)
                ++newFirst;
        }
    }
    if (newFirst != mFirstShownItem) {
        const bool dropDown = mDropDownMode;
        mDropDownMode = false;
        const ZQRESULT moved = SetScrollOffset(
            PointD{GetScrollOffset().x, RowStep() * GetVisibleOrdinal(newFirst)});
        mDropDownMode = dropDown;
        // The same offset can stand for another first item (one was hidden): move the window directly.
        if (moved == S_FALSE && newFirst != mFirstShownItem) {
            mFirstShownItem = newFirst;
            (void)RefreshItemControls(newFirst);
        }
    }
    return S_OK;
}

void LListBox::ProcessScrollOffsetChange(const PointD& previousOffset)
{
    const PointD& offset = GetScrollOffset();
    if (offset.y != previousOffset.y) {
        const double step = RowStep();
        const double lines = std::trunc(offset.y / step);
        // Whole row steps in the offset, negative values becoming 0 and large ones clamped to the
        // uint32_t range. An offset of 50 with a step of 18 gives 2.
        const uint32_t n = lines > 0.0 ? static_cast<uint32_t>(std::min(lines, 4294967295.0)) : 0u;
        const int32_t count = GetItemCount();
        int32_t newFirst = count;
        if (count > 0) {
            int32_t lastShown = -1;
            uint32_t passed = 0;
            newFirst = -1;
            for (int32_t i = 0; i < count; ++i) {
                if (GetItemRecord(i)->hidden)
                    continue;
                // The new first item is the n-th shown item, counting from 0.
                if (passed == n) {
                    newFirst = i;
                    break;
                }
                ++passed;
                lastShown = i;
            }
            // Beyond the shown items: the last shown one; with every item hidden, as with no items.
            if (newFirst < 0)
                newFirst = lastShown >= 0 ? lastShown : count;
        }
        if (newFirst != mFirstShownItem) {
            mFirstShownItem = newFirst;
            // With no items the rows are refreshed from 0, which empties them all.
            if (count > 0)
                (void)RefreshItemControls(newFirst);
            else
                (void)RefreshItemControls(0);
            const RCPtr<LRootWindow>& rootWindow = GetRootWindowPtr();
            if (rootWindow) {
                const ControlRCPtr hover = rootWindow->GetHoverControl();
                if (hover && hover->GetParent() == this) {
                    (void)hover->SetVisible(false);
                    (void)hover->SetVisible(true);
                }
            }
        }
    }
    // The base class runs after mFirstShownItem and the rows have been updated.
    LScrollView::ProcessScrollOffsetChange(previousOffset);
}

int32_t LListBox::GetItemIndexAtPoint(const PointD& point)
{
    const RectD client = ClientArea();
    double x = point.x - client.x;
    double y = point.y - client.y;
    // Points outside the client area give -1.
    if (!(x >= 0.0 && x < client.width && y >= 0.0 && y < client.height))
        return -1;
    // The offsets are rounded half away from zero before being added, which moves the point into
    // the rows' content coordinates.
    x += RoundHalfAway(GetScrollOffset().x);
    y += RoundHalfAway(GetScrollOffset().y);
    // Rows are searched from the last to the first, so where rows overlap the later one wins.
    for (size_t p = mRows.size(); p-- > 0;) {
        const LListBoxItem* row = RowAt(static_cast<uint32_t>(p));
        if (!row)
            continue;
        const RectD& r = row->GetRect();
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) {
            const int32_t item = FindItemControl(row);
            // A row below the last item gives -1.
            return item < GetItemCount() ? item : -1;
        }
    }
    return -1;
}

RectD LListBox::GetItemRect(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return {};
    // Items that are hidden or outside the window give an empty rect.
    const int32_t position = GetItemPosition(index);
    const LListBoxItem* row = position >= 0 ? RowAt(static_cast<uint32_t>(position)) : nullptr;
    return row ? row->GetRect() : RectD{};
}

// --- Sizes ----------------------------------------------------------------------------------------------

int32_t LListBox::GetItemWidth(int32_t index)
{
    const ItemRecord* record = GetItemRecord(index);
    // Every item is measured with row 0's font; with no rows the width is 0.
    const LListBoxItem* row = RowAt(0);
    if (!record || !row)
        return 0;
    const WString text = record->data ? record->data->ToString() : WString();
    float measured = 0.0f;
    if (!text.IsEmpty()) {
        const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
        if (renderer && row->GetFont())
            measured = renderer->MeasureText(text, row->GetFont()).width;
    }
    // The text margin plus the measured text, rounded by adding 0.5 and truncating. A margin of 12
    // and a text of 40.3 give 52.
    return static_cast<int32_t>(static_cast<float>(mTextMargin) + measured + 0.5f);
}

int32_t LListBox::GetItemsHeight()
{
    int32_t shown = 0;
    for (int32_t i = 0, count = GetItemCount(); i < count; ++i) {
        if (!GetItemRecord(i)->hidden)
            ++shown;
    }
    // All rows share mRowHeight, and hidden items take no height.
    return mRowHeight * shown;
}

ZQRESULT LListBox::SetupItemLayout(const ControlRCPtr& row)
{
    const RectD client = ClientArea();
    // The height taken by the border around the client area, later added to heights made from
    // rows.
    const double verticalBorder = mRect.height - client.height;
    LayoutSizeSpec minimum;
    LayoutSizeSpec maximum;
    (void)GetSizeLimits(0, minimum, maximum);
    LayoutSizeSpec cleared;
    // The width minimum is swapped for a cleared spec while the list width is set from its border,
    // and is restored further down.
    cleared.reference = 0;
    (void)SetSizeLimits(0, cleared, maximum);
    (void)SetListWidth(static_cast<int32_t>(RoundHalfAway(mRect.width - GetClientRect().width)));
    if (LListBoxItem* item = LListBoxItem::Downcast(row.Get())) {
        int32_t width = 0;
        int32_t height = 0;
        (void)item->GetRowMetrics(width, height);
        mTextMargin = width;
        // A row height below 1 becomes 14, so RowStep and SnapHeightToRows get a height above 0.
        mRowHeight = height < 1 ? 14 : height;
    }
    LayoutSizeSpec restored = minimum;
    // A content-sized list with no absolute minimum takes its current width, truncated, as the
    // minimum.
    if (mRowTemplate && IsContentSized() && restored.absolute == 0.0)
        restored.absolute = std::trunc(mRect.width);
    (void)SetSizeLimits(0, restored, maximum);
    if (mDescriptor && mDescriptor->GetLayout()) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        (void)GetLayout(0, position, size);
        (void)SetLayout(0, position, mDescriptor->GetLayout()->GetSize(LLayoutDescriptor::kX));
    }
    // A drop-down list fits its height to at least one row per item plus the border;
    // FitHeightToItems applies the cap.
    if (mDropDownMode)
        (void)FitHeightToItems(mRowHeight * std::max(1, GetItemCount()) +
                               static_cast<int32_t>(verticalBorder));
    // From here on CreateItemControlsToFill may make rows.
    mTemplateMetricsTaken = true;
    return S_OK;
}

bool LListBox::HasWidthFixedRows() const
{
    if (!mRowTemplate)
        return true;
    const RCPtr<LLayoutDescriptor>& layout = mRowTemplate->GetLayout();
    // True without a template, or when the template's layout sizes its width by itself.
    return layout && layout->GetSize(LLayoutDescriptor::kX).reference == LLayoutDescriptor::kSizeSelf;
}

bool LListBox::IsContentSized() const
{
    // Content-sized means the template's font expands when its text overflows on x.
    return mRowTemplate && mRowTemplate->GetFont() &&
           mRowTemplate->GetFont()->GetXOverflow() == LFontDescriptor::kOverflowExpand;
}

ZQRESULT LListBox::UpdateClientExtent()
{
    if (mUpdatesSuspended)
        return S_FALSE;
    const bool widthFixed = HasWidthFixedRows();
    // Rows that are not width-fixed give the extent a width of 0; the height comes from the shown
    // items.
    const double width = widthFixed ? static_cast<double>(mContentWidth) : 0.0;
    const double height = static_cast<double>(GetItemsHeight());
    // Any result from SetClientExtent other than S_OK becomes S_FALSE.
    const ZQRESULT result = SetClientExtent(PointD{width, height}) == S_OK ? S_OK : S_FALSE;
    if (widthFixed && !mRows.empty()) {
        for (size_t p = 0; p < mRows.size(); ++p) {
            LListBoxItem* row = RowAt(static_cast<uint32_t>(p));
            if (!row)
                continue;
            LayoutPositionSpec position;
            LayoutSizeSpec size;
            (void)row->GetLayout(0, position, size);
            // Each row is centred horizontally in the client area with a width of exactly
            // mContentWidth.
            position.anchor = 0.5f;
            position.reference = LLayoutDescriptor::kPositionClient;
            position.relative = 0.5f;
            position.absolute = 0.0;
            size.reference = LLayoutDescriptor::kSizeSelf;
            size.controlName = WString();
            size.relative = 0.0f;
            size.absolute = static_cast<double>(mContentWidth);
            (void)row->SetLayout(0, position, size);
        }
    }
    return result;
}

ZQRESULT LListBox::SetContentWidth(int32_t width)
{
    if (mUpdatesSuspended || width == mContentWidth)
        return S_FALSE;
    mContentWidth = width;
    (void)UpdateClientExtent();
    // A content-sized list adds the scroll bar's x size to the content width.
    if (IsContentSized()) {
        PointD bars;
        GetScrollBarSizes(bars);
        (void)SetListWidth(static_cast<int32_t>(bars.x) + width);
    }
    return S_OK;
}

ZQRESULT LListBox::RecomputeContentWidth()
{
    if (mUpdatesSuspended)
        return S_FALSE;
    int32_t widest = 0;
    // Every item is measured, hidden ones too.
    for (int32_t i = 0, count = GetItemCount(); i < count; ++i)
        widest = std::max(widest, GetItemWidth(i));
    if (widest == mContentWidth)
        return S_FALSE;
    return SetContentWidth(widest);
}

ZQRESULT LListBox::SetListWidth(int32_t contentWidth)
{
    const RectD client = ClientArea();
    const double border = mRect.width - client.width;
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    (void)GetLayout(0, position, size);
    size.reference = LLayoutDescriptor::kSizeSelf;
    size.controlName = WString();
    size.relative = 0.0f;
    // Border plus content, rounded. A border of 4 and content of 120 give 124.
    size.absolute = RoundHalfAway(border + contentWidth);
    return SetLayout(0, position, size);
}

ZQRESULT LListBox::FitHeightToItems(int32_t height)
{
    if (mUpdatesSuspended)
        return S_FALSE;
    ControlRCPtr top;
    GetTopControl(top);
    const int32_t topHeight = top ? static_cast<int32_t>(top->GetRect().height) : 0;
    // The height is capped at the larger of mRowHeight and the height of the control GetTopControl
    // returns. With a row of 18, a top control of 300 and a request of 400, the height is 300.
    const int32_t limit = std::max(mRowHeight, topHeight);
    const int32_t h = std::min(height, limit);
    const RectD client = ClientArea();
    const double border = mRect.height - client.height;
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    (void)GetLayout(1, position, size);
    size.reference = LLayoutDescriptor::kSizeSelf;
    size.controlName = WString();
    size.relative = 0.0f;
    size.absolute = RoundHalfAway(h + border);
    return SetLayout(1, position, size);
}

void LListBox::SnapHeightToRows()
{
    const RectD client = ClientArea();
    const double b = mRect.height - client.height;
    const double r = mRowHeight;
    LayoutSizeSpec minimum;
    LayoutSizeSpec maximum;
    (void)GetSizeLimits(1, minimum, maximum);
    for (LayoutSizeSpec* limit : {&minimum, &maximum}) {
        // Each limit above the border is cut to whole rows plus the border, and never below one
        // row. With b = 4, r = 18 and a limit of 100, trunc(96 / 18) = 5 gives 94.
        if (limit->absolute > b)
            limit->absolute = std::max(r + b, std::trunc((limit->absolute - b) / r) * r + b);
    }
    if (minimum.absolute > 0.0 || maximum.absolute > 0.0)
        (void)SetSizeLimits(1, minimum, maximum);
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    (void)GetLayout(1, position, size);
    if (size.absolute > 0.0) {
        // With size 100, r = 18 and b = 4, trunc(100 / 18) = 5 gives 5 × 18 + 4 = 94, and never
        // less than one row plus the border.
        size.absolute = std::max(r + b, std::trunc(size.absolute / r) * r + b);
        (void)SetLayout(1, position, size);
    }
}

ZQRESULT LListBox::SetItemHoverOverride(int32_t index, bool hover)
{
    // Only items inside the window have a row to change.
    const int32_t position = GetItemPosition(index);
    LListBoxItem* row = position >= 0 ? RowAt(static_cast<uint32_t>(position)) : nullptr;
    if (!row)
        return S_FALSE;
    row->SetHoverOverride(hover);
    return S_OK;
}

ZQRESULT LListBox::SelectItemLook(int32_t index, int32_t lookIndex)
{
    const int32_t position = GetItemPosition(index);
    LListBoxItem* row = position >= 0 ? RowAt(static_cast<uint32_t>(position)) : nullptr;
    // The look index must lie within the row's look count and name a look the row has.
    if (!row || lookIndex < 0 || static_cast<uint32_t>(lookIndex) >= row->GetLookCount() ||
        !row->GetLook(lookIndex))
        return S_FALSE;
    return row->SelectLook(lookIndex, true);
}

// --- Layout hooks -----------------------------------------------------------------------------------------

void LListBox::EndRectChange()
{
    // After the base class, rows are added to fill the new size, and the window is set again
    // around the first shown item if it still names an item.
    LScrollView::EndRectChange();
    (void)CreateItemControlsToFill();
    if (mFirstShownItem < GetItemCount())
        (void)EnsureItemVisible(mFirstShownItem);
}

void LListBox::ProcessChildRectChange(const ControlRCPtr& child)
{
    LScrollView::ProcessChildRectChange(child);
    (void)CreateItemControlsToFill();
}

void LListBox::ProcessScrollBarVisibilityChange(int32_t axis)
{
    // On axis 1 a content-sized list is re-widened by the scroll bar's x size plus the content
    // width, as SetContentWidth does.
    if (axis == 1 && IsContentSized()) {
        PointD bars;
        GetScrollBarSizes(bars);
        (void)SetListWidth(static_cast<int32_t>(bars.x) + mContentWidth);
    }
}

}  // namespace ZQ
