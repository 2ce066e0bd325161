// ZQ::LMenuDescriptor: a menu as a tree of items, built from string-table entries or in code.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/Pair.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LMenuItemDescriptor;

// The state of one item as the menus and the owning control exchange it.
struct MenuItemInfo {
    bool enabled = false;
    bool checked = false;
    WString text;
};

// A menu holds its items; each item links back to the menu it is in, and that link is an internal
// reference of the menu, so releasing the last outside reference to any menu of a tree dismantles
// the whole tree. User-interface thread only.
class LMenuDescriptor : public virtual LTaggableObject {
public:
    using ItemArray = RCPtrArray<LMenuItemDescriptor, 4, 0>;
    // One (command, text) entry of a list, and the lists named by submenu references.
    using Entry = Pair<WString, WString>;
    using EntryList = std::vector<Entry>;
    using NamedLists = std::map<WString, EntryList>;

    // How deep named lists may nest below the top list.
    static constexpr int32_t kMaxNamedListDepth = 16;
    // How many items one build makes at most: each use of a named list builds its own copy, so a
    // few skin entries could otherwise ask for billions of items.
    static constexpr uint32_t kMaxBuiltItems = 4096;

    LMenuDescriptor();
    ~LMenuDescriptor() override;

    // The array's insertion result (the index, or E_INVALIDARG past the end); on success the
    // item's parent becomes this menu.
    int32_t InsertItem(int32_t index, const RCPtr<LMenuItemDescriptor>& item);
    int32_t InsertNewItem(int32_t index, const WString& text, const WString& id, bool enabled, bool checked);
    // Detaches and drops every item, then this menu's own parent link. Returns 0.
    ZQRESULT RemoveAllItems();
    // (false, false, empty) first; E_INVALIDARG past the items, else the item's state and 0.
    ZQRESULT GetItemInfo(uint32_t index, MenuItemInfo& out) const;
    // Replaces the parent link, keeping the parents' internal counts.
    void SetParent(const RCPtr<LMenuDescriptor>& parent);
    // A deep copy as a new root menu.
    RCPtr<LMenuDescriptor> Clone() const;

    // A new root menu from (id, text) pairs of a string table; never null, empty when no pair fits.
    static RCPtr<LMenuDescriptor> CreateFromStrings(const IArray<Pair<WString, WString>>& pairs);
    // Fills the menu (a new root when null) from one list. A named list already being built is not
    // entered again and nesting stops below kMaxNamedListDepth: such an entry is dropped like a
    // reference to a missing list; so is every entry after the kMaxBuiltItems-th item. Returns 0.
    static ZQRESULT BuildMenu(const EntryList& list, const NamedLists& namedLists,
                              RCPtr<LMenuDescriptor>& menu);

    uint32_t GetItemCount() const { return mItems.GetCount(); }
    const RCPtr<LMenuItemDescriptor>& GetItem(uint32_t index) const;
    const ItemArray& GetItems() const { return mItems; }
    const RCPtr<LMenuDescriptor>& GetParent() const { return mParent; }

    // Dismantles the tree (RemoveAllItems); returns 0.
    ZQRESULT ReleaseInternalReferences() override;

protected:
    // Appends an item and makes this menu its parent.
    void AppendItem(const RCPtr<LMenuItemDescriptor>& item);

private:
    // Detaches and drops every item; the menu's own parent link stays.
    void RemoveItemsKeepingParent();
    static void FillMenu(const EntryList& list, const NamedLists& namedLists, LMenuDescriptor& menu,
                         std::vector<const EntryList*>& building, uint32_t& itemsLeft);

    ItemArray mItems;
    RCPtr<LMenuDescriptor> mParent;
};

}  // namespace ZQ
