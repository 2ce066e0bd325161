// ZQ::LGlobalHotKeyManager: turning a bound key into its command notification.
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"

#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Notification/NotificationDistributor.h"

namespace ZQ {

// An empty command means the key is not bound, so S_FALSE reports the key as not taken.
ZQRESULT LGlobalHotKeyManager::ProcessKey(const KeyCode& key)
{
    const WString command = mShortcuts.FindCommand(key);
    if (command.IsEmpty())
        return S_FALSE;
    RCPtr<LKeyParam> param;
    // The parameter is always marked as coming from the keyboard, whoever called ProcessKey.
    LKeyParam::Create(param, key, true);
    const ConstNotificationRCPtr notification = LNotification::Create(command.GetString(), param);
    // A null receiver or a notification that failed to build still ends in S_OK: the bound key
    // counts as handled and its command is dropped.
    if (mReceiver && notification)
        (void)mReceiver->ReceiveNotification(nullptr, notification);
    return S_OK;
}

}  // namespace ZQ
