// ZQ::ShortcutTable: commands (interned notification ids) and the key codes bound to each of them.
#pragma once

#include <cstdint>
#include <map>

#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LStringTable;

// A plain value owned by a hot-key manager or a control. One key code is bound to at most one
// command. Entries are only added, except by Clear, which the owner calls when the table's source
// goes away (a root window's root control is replaced). User-interface thread only.
class ShortcutTable {
public:
    using KeyCodeArray = Array<KeyCode>;

    // Two characters match with Ctrl and Shift ignored; anything else matches on all 32 bits of the code.
    static bool Matches(const KeyCode& stored, const KeyCode& key);

    // The command's array, inserted empty when the id has none.
    KeyCodeArray& operator[](NotificationID id) { return mEntries[id]; }
    // A copy; empty for an empty name or an unbound command.
    KeyCodeArray GetKeyCodes(const WString& command) const;
    // False for an empty name.
    bool HasCommand(const WString& command) const;
    // The command bound to the key, or the empty text.
    WString FindCommand(const KeyCode& key) const;
    // E_INVALIDARG when the key is bound already (to any command) or the name is empty.
    ZQRESULT AddKeyCode(const KeyCode& key, const WString& command);
    // Binds each code to the command; codes that are bound already are left to their command.
    void Merge(const KeyCodeArray& keys, const WString& command);
    // Binds the keys of the table's entries "<prefix>.<...>.<command>"; E_INVALIDARG for a null table.
    ZQRESULT LoadFromStringTable(const ConstRCPtr<LStringTable>& table, const WString& prefix);
    void Clear() { mEntries.clear(); }

    bool IsEmpty() const { return mEntries.empty(); }
    uint32_t GetCommandCount() const { return static_cast<uint32_t>(mEntries.size()); }

private:
    // Ordered by the id value: the scan order of lookups, meaningless to users.
    std::map<NotificationID, KeyCodeArray> mEntries;
};

}  // namespace ZQ
