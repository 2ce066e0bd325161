// ZQ::LDialog: the base of every modal dialog: standard buttons give a result, listeners may veto the close.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/ScrollView.h"

namespace ZQ {

// Results of the standard buttons.
enum DialogResult : int32_t {
    kDialogOK = 1,
    kDialogCancel = 2,
    kDialogAbort = 3,
    kDialogRetry = 4,
    kDialogIgnore = 5,
    kDialogYes = 6,
    kDialogNo = 7,
};

// Runs in a modal root window of its own. Children named "buttonOK", "buttonClose" (1), "buttonCancel"
// (2), "buttonAbort" (3), "buttonRetry" (4), "buttonIgnore" (5), "buttonYes" (6) and "buttonNo" (7),
// of any class, close it with their result when they send "NID_LEFT_CLICK". Close sends
// "NID_DIALOG_CLOSING" (an LCancelArgs a listener may set) and, unless vetoed, ends the modal loop and
// sends "NID_DIALOG_CLOSED". Closing the window closes the dialog with 2.
class LDialog : public LScrollView {
    ZQ_CONTROL_CLASS(LDialog, LScrollView)

public:
    LDialog(const ControlRCPtr& parent, const WString& name);
    ~LDialog() override;

    // --- Virtual operations of its own, in their order ---------------------------------------------------
    // Runs the dialog modally through the application: the result given to Close, or E_FAIL when no
    // modal window could be made.
    virtual int32_t DoModal();
    // Called at the end of a close that no listener vetoed; nothing here.
    virtual void OnDialogClosed();

    // Stores the result, asks the listeners, and unless one vetoes ends the modal loop of the dialog's
    // root window (skipped outside a root window) and announces the close. True when closed.
    bool Close(int32_t result);
    int32_t GetResult() const { return mResult; }

    // The scroll view's (its failure is returned at the end), then the standard buttons' handlers.
    ZQRESULT Initialize() override;

    // The result of a child name of the standard buttons; 0 for any other name.
    static int32_t GetStandardButtonResult(const WString& name);

protected:
    NHRESULT OnStandardButtonLeftClickNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                   const ConstNotificationRCPtr& notificationRCPtr);

    int32_t mResult = 0;
};

}  // namespace ZQ
