// ZQ::ShortcutTable: matching keys to commands, adding bindings and loading them from string tables.
#include "ZQFramework/ControlBase/Window/ShortcutTable.h"

#include "ZQFramework/ControlBase/Skin/StringTable.h"

namespace ZQ {

namespace {

// Ctrl and Shift are ignored when two character codes are compared; Alt still counts.
constexpr uint32_t kCharacterModifiers = KeyCode::kCtrlBit | KeyCode::kShiftBit;

bool IsCharacterCode(uint32_t code)
{
    // A code is a character when neither a virtual-key bit nor the no-key bit is set.
    return (code & (KeyCode::kVirtualKeyMask | KeyCode::kNoKeyBit)) == 0;
}

WString NameOfId(NotificationID id)
{
    return WString(IdAsName(id));
}

}  // namespace

bool ShortcutTable::Matches(const KeyCode& stored, const KeyCode& key)
{
    // For example, two character codes that differ only by Shift match; any other pair must be
    // exactly equal.
    if (IsCharacterCode(stored.code) && IsCharacterCode(key.code))
        return (stored.code & ~kCharacterModifiers) == (key.code & ~kCharacterModifiers);
    return stored.code == key.code;
}

ShortcutTable::KeyCodeArray ShortcutTable::GetKeyCodes(const WString& command) const
{
    if (command.IsEmpty())
        return KeyCodeArray();
    const auto it = mEntries.find(LNotification::GetNotificationID(command.GetString()));
    return it == mEntries.end() ? KeyCodeArray() : it->second;
}

bool ShortcutTable::HasCommand(const WString& command) const
{
    if (command.IsEmpty())
        return false;
    return mEntries.count(LNotification::GetNotificationID(command.GetString())) != 0;
}

WString ShortcutTable::FindCommand(const KeyCode& key) const
{
    // This yields the first match in the map's iteration order, scanning each command's keys from
    // last to first.
    for (const auto& [id, keys] : mEntries) {
        for (uint32_t i = keys.GetCount(); i-- > 0;) {
            if (Matches(keys.GetAt(i), key))
                return NameOfId(id);
        }
    }
    return WString();
}

ZQRESULT ShortcutTable::AddKeyCode(const KeyCode& key, const WString& command)
{
    // A key that already matches any command is refused, so each key leads to one command only.
    if (!FindCommand(key).IsEmpty() || command.IsEmpty())
        return E_INVALIDARG;
    (void)mEntries[LNotification::GetNotificationID(command.GetString())].AddItem(key);
    return S_OK;
}

void ShortcutTable::Merge(const KeyCodeArray& keys, const WString& command)
{
    // Keys that are refused are skipped silently.
    for (uint32_t i = 0; i < keys.GetCount(); ++i)
        (void)AddKeyCode(keys.GetAt(i), command);
}

ZQRESULT ShortcutTable::LoadFromStringTable(const ConstRCPtr<LStringTable>& table, const WString& prefix)
{
    if (!table)
        return E_INVALIDARG;
    const WString dotted = prefix + WString(u".");
    LStringTable::StringPairArray pairs;
    (void)table->GetStringPairs(pairs);
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
        const LStringTable::StringPair& pair = pairs.GetAt(i);
        if (!pair.first.StartsWith(dotted))
            continue;
        // The command is the text after the last dot; for example, with the prefix "Shortcuts",
        // the pair named "Shortcuts.Edit.Copy" binds "Copy".
        const WString command = pair.first.Mid(pair.first.ReverseFind(u'.') + 1);
        const KeyCode key = KeyCode::FromText(pair.second);
        // Texts that parse to no key, and keys that are refused, are skipped, and S_OK is still
        // returned.
        if (!key.IsNoKey())
            (void)AddKeyCode(key, command);
    }
    return S_OK;
}

}  // namespace ZQ
