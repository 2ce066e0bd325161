// ZQ::LStatusBar: one line of status text in a child label, set at once with a repaint or posted for the next idle pass.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/Label.h"
#include "ZQFramework/Notification/NotificationQueue.h"

namespace ZQ {

// Child: "label1" (a label) shows the text; without it the bar ignores texts. Posted texts wait in
// the bar's own queue, which the bar serves on every idle pass; of several posted before a pass only
// the last is shown.
class LStatusBar : public LControl {
    ZQ_CONTROL_CLASS(LStatusBar, LControl)

public:
    LStatusBar(const ControlRCPtr& parent, const WString& name);
    ~LStatusBar() override;

    // Applies what was posted before, then the text, and repaints the whole window at once when the
    // tree has a native window. 0.
    ZQRESULT SetStatusText(const WString& text);
    // Queues the text for the next idle pass: the post's result (E_FAIL before Initialize).
    ZQRESULT PostStatusText(const WString& text);
    // The "LABEL" text of the label's string table (empty without one).
    WString GetDefaultText() const { return mDefaultText; }
    const RCPtr<LLabel>& GetLabel() const { return mLabel1RCPtr; }
    uint32_t GetQueuedCount() const { return mNotificationQueue ? mNotificationQueue->GetCount() : 0; }

    ZQRESULT Initialize() override;
    ZQRESULT ReadCreateParams() override;
    ZQRESULT PostInitialize() override;
    void ProcessIdle() override;
    // Shuts the queue down and lets it go with its link back to the bar, then the control base's release;
    // a released bar posts nothing (E_FAIL).
    ZQRESULT ReleaseInternalReferences() override;

protected:
    NHRESULT OnSetStatusTextNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                         const ConstNotificationRCPtr& notificationRCPtr);

    RCPtr<LNotificationQueue> mNotificationQueue;
    RCPtr<LLabel> mLabel1RCPtr;
    WString mDefaultText;
    // The queue delivers through the bar: an internal reference of the bar while it is linked.
    bool mQueueLinked = false;
};

}  // namespace ZQ
