// ZQ::LStatusBar: the bar's queue of posted texts, its idle service and the immediate text with its repaint.
#include "ZQFramework/Controls/StatusBar.h"

#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

LStatusBar::LStatusBar(const ControlRCPtr& parent, const WString& name)
    : LControl(parent, name), mNotificationQueue(new LNotificationQueue())
{
}

LStatusBar::~LStatusBar() = default;

ZQRESULT LStatusBar::ReadCreateParams()
{
    const ZQRESULT result = LControl::ReadCreateParams();
    SetNotFocusable(true);
    return result;
}

ZQRESULT LStatusBar::Initialize()
{
    const ZQRESULT result = LControl::Initialize();
    MakeHandlerTable();
    // Latest only: of the texts posted before a pass, only the last reaches the handler.
    (void)RegisterClassHandler(&LStatusBar::OnSetStatusTextNotification, NotificationDistributorRCPtr(this),
                               u"NID_SET_STATUS_TEXT", NR_LATEST_ONLY);
    if (!mQueueLinked && mNotificationQueue &&
        mNotificationQueue->SetDistributor(NotificationDistributorRCPtr(this)) == S_OK) {
        mQueueLinked = true;
        AddInternalReference();
    }
    (void)StartIdleProcessing();
    mLabel1RCPtr = GetChildAs<LLabel>(u"label1");
    mDefaultText = WString();
    if (mLabel1RCPtr) {
        if (const ConstRCPtr<LStringTable>& table = mLabel1RCPtr->GetStringTable())
            (void)table->GetString(u"LABEL", mDefaultText);
    }
    return result;
}

ZQRESULT LStatusBar::PostInitialize()
{
    return LControl::PostInitialize();
}

NHRESULT LStatusBar::OnSetStatusTextNotification(const NotificationDistributorRCPtr&,
                                                 const ConstNotificationRCPtr& notificationRCPtr)
{
    const auto* text = notificationRCPtr
                           ? dynamic_cast<const LStringWrapper*>(notificationRCPtr->GetAttachedObject().Get())
                           : nullptr;
    if (text && mLabel1RCPtr)
        (void)mLabel1RCPtr->SetText(*text);
    return 1;
}

void LStatusBar::ProcessIdle()
{
    if (mNotificationQueue)
        (void)mNotificationQueue->ProcessNotifications(false);
}

ZQRESULT LStatusBar::SetStatusText(const WString& text)
{
    // Texts posted before are applied first, and overwritten by this one.
    ProcessIdle();
    if (mLabel1RCPtr)
        (void)mLabel1RCPtr->SetText(text);
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    if (rootWindow && rootWindow->GetOSServices()) {
        // The caller may keep the user-interface thread busy: the window is drawn before returning.
        const PointL size = rootWindow->GetClientSize();
        (void)rootWindow->AddDirtyRect({0, 0, size.x, size.y});
        (void)rootWindow->GetOSServices()->RedrawNow();
    }
    return S_OK;
}

ZQRESULT LStatusBar::PostStatusText(const WString& text)
{
    const ConstNotificationRCPtr notification = LNotification::Create(
        u"NID_SET_STATUS_TEXT", ConstRCPtr<LRefCountedObject>(LStringWrapper::Create(text).Get()));
    return mNotificationQueue ? mNotificationQueue->Post(notification) : E_FAIL;
}

ZQRESULT LStatusBar::ReleaseInternalReferences()
{
    if (mQueueLinked) {
        mQueueLinked = false;
        // A queue keeps a distributor other than itself until it is destroyed: its link back to the bar
        // only goes with the queue, so the bar lets go of the queue here (unmarked as internal first).
        const RCPtr<LNotificationQueue> queue = std::move(mNotificationQueue);
        queue->Shutdown();
        RemoveInternalReference();
    }
    return LControl::ReleaseInternalReferences();
}

}  // namespace ZQ
