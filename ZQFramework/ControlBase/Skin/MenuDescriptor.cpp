// ZQ::LMenuDescriptor: items and parent links, deep copies, and menus built from string tables.
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"

#include <algorithm>

#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

LMenuDescriptor::LMenuDescriptor() = default;

LMenuDescriptor::~LMenuDescriptor()
{
    // A menu only dies unlinked; should one die linked, its parent's count must not keep the link.
    if (mParent)
        mParent->RemoveInternalReference();
}

// Negative indexes are refused here because the cast to uint32_t would turn -1 into 4294967295.
int32_t LMenuDescriptor::InsertItem(int32_t index, const RCPtr<LMenuItemDescriptor>& item)
{
    if (index < 0)
        return E_INVALIDARG;
    const int32_t result = mItems.InsertItem(static_cast<uint32_t>(index), item);
    // The parent link is set only when the array accepted the item and the item is not null, so a
    // stored null entry gets no link.
    if (result >= 0 && item)
        item->SetParent(RCPtr<LMenuDescriptor>(this));
    return result;
}

int32_t LMenuDescriptor::InsertNewItem(int32_t index, const WString& text, const WString& id, bool enabled,
                                       bool checked)
{
    // A new item made this way is never a separator; its key text and extra text start empty.
    return InsertItem(index,
                      RCPtr<LMenuItemDescriptor>(new LMenuItemDescriptor(text, id, enabled, checked, false)));
}

ZQRESULT LMenuDescriptor::RemoveAllItems()
{
    // This menu may be dismantling itself from its own release: keep it alive until the end.
    const RCPtr<LMenuDescriptor> self(this);
    // Items are detached first, each dropping this menu's internal count through its own
    // SetParent, and only then is this menu's own parent link cut.
    RemoveItemsKeepingParent();
    SetParent(RCPtr<LMenuDescriptor>());
    return S_OK;
}

void LMenuDescriptor::RemoveItemsKeepingParent()
{
    // Removing from the end keeps the remaining indexes stable while the loop runs.
    while (mItems.GetCount() > 0) {
        const uint32_t last = mItems.GetCount() - 1;
        // A local RCPtr rather than a reference, so the item is still held while its link is cut
        // and it is removed from the array.
        RCPtr<LMenuItemDescriptor> item = mItems.GetAt(last);
        if (item)
            item->SetParent(RCPtr<LMenuDescriptor>());
        (void)mItems.RemoveItems(last, 1);
    }
}

ZQRESULT LMenuDescriptor::GetItemInfo(uint32_t index, MenuItemInfo& out) const
{
    // The output is reset first, so both failure paths leave (false, false, empty).
    out = MenuItemInfo();
    if (index >= mItems.GetCount())
        return E_INVALIDARG;
    const RCPtr<LMenuItemDescriptor>& item = mItems.GetAt(index);
    if (!item)
        return E_INVALIDARG;
    out.enabled = item->IsEnabled();
    out.checked = item->IsChecked();
    out.text = item->GetText();
    return S_OK;
}

void LMenuDescriptor::SetParent(const RCPtr<LMenuDescriptor>& parent)
{
    // Setting the same parent again returns early, so the parent's internal count changes only
    // when the link really changes.
    if (parent.Get() == mParent.Get())
        return;
    // The old parent's count drops before the new one is stored and counted.
    if (mParent)
        mParent->RemoveInternalReference();
    mParent = parent;
    if (mParent)
        mParent->AddInternalReference();
}

void LMenuDescriptor::AppendItem(const RCPtr<LMenuItemDescriptor>& item)
{
    (void)mItems.InsertItem(mItems.GetCount(), item);
    item->SetParent(RCPtr<LMenuDescriptor>(this));
}

RCPtr<LMenuDescriptor> LMenuDescriptor::Clone() const
{
    // The copy is a new root with no parent; null items are skipped, so the copy can have fewer
    // items than this menu.
    RCPtr<LMenuDescriptor> copy(new LMenuDescriptor());
    for (const RCPtr<LMenuItemDescriptor>& item : mItems) {
        if (item)
            copy->AppendItem(item->Clone());
    }
    return copy;
}

const RCPtr<LMenuItemDescriptor>& LMenuDescriptor::GetItem(uint32_t index) const
{
    return mItems.GetAt(index);
}

ZQRESULT LMenuDescriptor::ReleaseInternalReferences()
{
    (void)RemoveAllItems();
    return S_OK;
}

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

RCPtr<LMenuDescriptor> LMenuDescriptor::CreateFromStrings(const IArray<Pair<WString, WString>>& pairs)
{
    EntryList top;
    NamedLists named;
    const WString dot(u".");
    // Example: ids "0.Open", "1.-", "1.Save" and "3.Quit" keep only "Open" and the separator in
    // the top list; "1.Save" repeats position 1, and "3.Quit" skips position 2 while the list
    // holds 2 entries.
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
        const WString& id = pairs.GetAt(i).first;
        const WStringArray fields = id.Split(dot);
        // An id with no dot has fewer than two fields and is skipped.
        if (fields.GetCount() < 2)
            continue;
        const WString& first = fields.GetAt(0);
        int32_t position = -1;
        uint32_t commandField = 1;
        EntryList* list = &top;
        // An empty first field, as in ".Open", leaves position at -1, so the entry is never
        // stored.
        if (first.IsEmpty()) {
            position = -1;
        } else if (IsDigit(first.GetString()[0])) {
            // A first field that starts with a digit gives the position in the top list, for
            // example "2.Save" gives 2 with command "Save".
            position = WToI(first.GetString());
        } else {
            // Any other first field names a list: in "File.0.Open" the second field is the
            // position and the third is the command; "File.0" alone gives an empty command.
            position = WToI(fields.GetAt(1).GetString());
            commandField = 2;
            list = &named[first];
        }
        WString command;
        if (commandField < fields.GetCount()) {
            command = fields.GetAt(commandField);
            // The trailing dot is put back on the command, so "0.File." gives "File.", which
            // FillMenu reads as a reference to the named list "File".
            if (id.EndsWith(dot))
                command += dot;
        }
        // Positions count up from 0 in arrival order; a gap or a repeat drops the entry.
        if (position >= 0 && static_cast<size_t>(position) == list->size())
            list->emplace_back(command, pairs.GetAt(i).second);
    }
    RCPtr<LMenuDescriptor> menu;
    (void)BuildMenu(top, named, menu);
    return menu;
}

ZQRESULT LMenuDescriptor::BuildMenu(const EntryList& list, const NamedLists& namedLists,
                                    RCPtr<LMenuDescriptor>& menu)
{
    // An existing menu keeps its own parent link and loses only its items.
    if (!menu)
        menu = RCPtr<LMenuDescriptor>(new LMenuDescriptor());
    else
        menu->RemoveItemsKeepingParent();
    // The stack of named lists currently being filled; the item budget starts fresh for each
    // build.
    std::vector<const EntryList*> building;
    uint32_t itemsLeft = kMaxBuiltItems;
    FillMenu(list, namedLists, *menu, building, itemsLeft);
    return S_OK;
}

void LMenuDescriptor::FillMenu(const EntryList& list, const NamedLists& namedLists, LMenuDescriptor& menu,
                               std::vector<const EntryList*>& building, uint32_t& itemsLeft)
{
    const WString dot(u".");
    for (const Entry& entry : list) {
        // The budget is shared by reference, so once it runs out every enclosing call also stops
        // at its next entry.
        if (itemsLeft == 0)
            return;
        const WString& command = entry.first;
        const WString& text = entry.second;
        const int32_t bar = text.Find(WString(u"|"));
        const WString label = bar < 0 ? text : text.Mid(0, bar);
        // Text is split at the first "|": "Open|Ctrl+O" gives label "Open" and extra "Ctrl+O";
        // without a bar the extra text is empty.
        const WString extra = bar < 0 ? WString() : text.Mid(bar + 1);
        if (command.EndsWith(dot)) {
            uint32_t length = command.GetLength();
            // Every trailing dot is stripped, so "File." and "File.." both look up "File".
            while (length > 0 && command.GetString()[length - 1] == u'.')
                --length;
            const auto found = namedLists.find(command.Mid(0, static_cast<int32_t>(length)));
            // A reference to a missing list makes no item at all.
            if (found == namedLists.end())
                continue;
            // A list that refers back to itself, or a chain too deep, would never end.
            const EntryList* sublist = &found->second;
            if (std::find(building.begin(), building.end(), sublist) != building.end() ||
                building.size() >= static_cast<size_t>(kMaxNamedListDepth))
                continue;
            // A submenu item has an empty id and is enabled and unchecked; its children come from
            // the named list.
            RCPtr<LMenuItemDescriptor> item(new LMenuItemDescriptor(label, WString(), true, false, false));
            menu.AppendItem(item);
            // The submenu item takes one unit of the budget before any of its children do.
            --itemsLeft;
            item->SetExtraText(extra);
            // The list is pushed only for the recursion and popped after it, so sibling branches
            // may reuse one list; only a list already on the stack is refused.
            building.push_back(sublist);
            FillMenu(*sublist, namedLists, *item, building, itemsLeft);
            building.pop_back();
        } else if (command == u"-") {
            // "-" makes a separator with no label and no extra text, whatever the entry's text
            // says.
            menu.AppendItem(
                RCPtr<LMenuItemDescriptor>(new LMenuItemDescriptor(WString(), WString(), true, false, true)));
            --itemsLeft;
        } else {
            // Any other command becomes the item's id.
            RCPtr<LMenuItemDescriptor> item(new LMenuItemDescriptor(label, command, true, false, false));
            menu.AppendItem(item);
            --itemsLeft;
            item->SetExtraText(extra);
        }
    }
}

}  // namespace ZQ
