// ZQ::LPanel: sibling keys into the panel, unhandled keys up the tree, Tab among the panel's children.
#include "ZQFramework/Controls/Panel.h"

#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/SiblingKeyParam.h"

namespace ZQ {

LPanel::LPanel(const ControlRCPtr& parent, const WString& name) : LScrollView(parent, name)
{
}

LPanel::~LPanel() = default;

ZQRESULT LPanel::Initialize()
{
    const ZQRESULT result = LScrollView::Initialize();
    // Without a parent there is no sibling to listen to, so no handler is registered. A failing
    // base result is returned as is.
    if (result < 0 || !mParent)
        return result;
    MakeHandlerTable();
    // Registered on the parent, so keys the panel's siblings leave unused reach this panel.
    VERIFY_SUCCEEDED(RegisterClassHandler(&LPanel::OnSiblingKeyNotification, mParent, u"NID_SIBLING_KEY"));
    return result;
}

NHRESULT LPanel::OnSiblingKeyNotification(const NotificationDistributorRCPtr&,
                                          const ConstNotificationRCPtr& notificationRCPtr)
{
    // Only a sibling-key attachment is handled; any other notification is ignored.
    const auto* sibling = notificationRCPtr ? dynamic_cast<const LSiblingKeyParam*>(
                                                  notificationRCPtr->GetAttachedObject().Get())
                                            : nullptr;
    if (!sibling)
        return 1;
    RCPtr<LKeyParam> key;
    // The sibling's key is wrapped in a new key parameter. The dispatch result is written back
    // into the sibling parameter for the sender to read.
    LKeyParam::Create(key, sibling->key, true);
    sibling->result = DispatchSiblingKey(key);
    return 1;
}

ZQRESULT LPanel::ProcessKey(const RCPtr<LKeyParam>&)
{
    // S_FALSE means the key was not taken, so it goes on to ProcessUnhandledKey.
    return S_FALSE;
}

ZQRESULT LPanel::ProcessUnhandledKey(const RCPtr<LKeyParam>& param)
{
    if (!param)
        return S_FALSE;
    // The panel's children get the key first; any result other than S_FALSE ends the search.
    const ZQRESULT taken = DispatchSiblingKey(param);
    if (taken != S_FALSE)
        return taken;
    if (mParent) {
        // The panel is appended to the key's path before it goes up, so the receiver sees the
        // route the key took.
        param->path.push_back(ControlRCPtr(this));
        return mParent->ProcessUnhandledKey(param);
    }
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // At the top of the tree the application's hot keys decide. Without an application instance
    // the result is S_FALSE.
    return app ? app->GetHotKeyManager()->ProcessKey(param->key) : S_FALSE;
}

ControlRCPtr LPanel::GetNextTabControl(const ControlRCPtr& from, bool backward)
{
    ControlRCPtr next = LScrollView::GetNextTabControl(from, backward);
    if (!mParent || !next)
        return next;
    // Indices are compared in tab order. A null start counts as -1, so going forward any child is
    // ahead of it; going backward nothing is below it, and the result is null. For example,
    // forward from index 4, a base answer of index 0 means a wrap, so the result is null.
    const int32_t fromIndex = from ? IndexOfChild(from.Get(), kTabOrder) : -1;
    const int32_t nextIndex = IndexOfChild(next.Get(), kTabOrder);
    if (backward ? nextIndex < fromIndex : nextIndex > fromIndex)
        return next;
    // The base wrapped round to the other end: the Tab leaves the panel.
    return nullptr;
}

ZQRESULT LPanel::ProcessTabKey(const RCPtr<LKeyParam>& param)
{
    if (!param)
        return S_FALSE;
    // Shift reverses the direction. Ctrl skips the children and goes straight to the parent.
    const bool backward = (param->key.code & KeyCode::kShiftBit) != 0;
    if ((param->key.code & KeyCode::kCtrlBit) == 0) {
        // The last control on the path is the child the Tab came from. With an empty path, the
        // search starts at the beginning of the tab order.
        ControlRCPtr start = param->path.empty() ? nullptr : param->path.back();
        ControlRCPtr candidate = GetNextTabControl(start, backward);
        while (candidate) {
            // Reaching the start again means a full circle with nothing focusable, so the search
            // stops.
            if (candidate.Get() == start.Get())
                break;
            // A child that can take focus, or one that contains a focusable control, ends the Tab
            // here.
            if (candidate->CanTakeFocus() || candidate->HasFocusableDescendant())
                return candidate->SetFocus(!backward);
            // A hidden or disabled candidate becomes the new stopping point, so a full circle is
            // detected against it.
            if (!candidate->IsVisible(true) || !candidate->IsEnabled(true))
                start = candidate;
            candidate = GetNextTabControl(candidate, backward);
        }
    }
    // With no child found, the panel goes on the path and its parent continues from it. At the top
    // the result is S_FALSE.
    param->path.push_back(ControlRCPtr(this));
    return mParent ? mParent->ProcessTabKey(param) : S_FALSE;
}

}  // namespace ZQ
