// ZQ::LGlobalHotKeyManager: key combinations bound to commands, posted to one receiver whichever control has the focus.
#pragma once

#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/ShortcutTable.h"
#include "ZQFramework/Notification/NotificationReceiver.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// Hot keys stay inside the program: keys reach the manager only through the focus chain of one of
// its windows; nothing is grabbed system-wide. The application owns one delivering to its default
// notification center, every root window one delivering to its own queue. User-interface thread only.
class LGlobalHotKeyManager : public virtual LRefCountedObject {
public:
    // The receiver may be null: bound keys are then consumed and their commands dropped.
    explicit LGlobalHotKeyManager(const NotificationReceiverRCPtr& receiver) : mReceiver(receiver) {}

    // 0 when the key is bound (its command is handed to the receiver), 1 when it is not.
    ZQRESULT ProcessKey(const KeyCode& key);

    ShortcutTable& GetShortcuts() { return mShortcuts; }
    const ShortcutTable& GetShortcuts() const { return mShortcuts; }
    const NotificationReceiverRCPtr& GetReceiver() const { return mReceiver; }

private:
    ShortcutTable mShortcuts;
    NotificationReceiverRCPtr mReceiver;
};

}  // namespace ZQ
