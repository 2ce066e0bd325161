// ZQ::LClipboard: edit requests routed to the focus control's edit target, and the clipboard's text and objects.
#include "ZQFramework/ControlBase/Window/Clipboard.h"

#include <string>

#include "Platform/Window/WindowSystem.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

namespace {

struct EditRequest {
    const char16_t* name;
    int32_t command;
    int32_t line;
};

// In the order of registration; the line numbers name the failing registration in the error.
constexpr EditRequest kEditRequests[] = {
    {u"NID_EDIT_CUT_REQ", kEditCut, 41},
    {u"NID_EDIT_COPY_REQ", kEditCopy, 42},
    {u"NID_EDIT_PASTE_REQ", kEditPaste, 43},
    {u"NID_EDIT_DELETE_REQ", kEditDelete, 44},
};

}  // namespace

// The constructor is private, so this is the only way to make a clipboard; the new object is
// stored in out, which is also returned.
RCPtr<LClipboard>& LClipboard::Create(RCPtr<LClipboard>& out)
{
    out = RCPtr<LClipboard>(new LClipboard());
    return out;
}

// Requests are registered in table order. A request counts as refused when RegisterForNotification
// returns 0. The first refusal throws, so later requests stay unregistered and mInitialized stays
// false, which makes ReceiveNotification forward everything.
void LClipboard::Initialize()
{
    const NotificationDistributorRCPtr center(LNotificationCenterManager::GetDefaultNotificationCenter());
    for (const EditRequest& request : kEditRequests) {
        if (RegisterForNotification(center, request.name, 0) == 0)
            ThrowFailedResult(ErrorText("Failed Result", {FailedResultException::ResultToString(E_FAIL)},
                                        "ZQ::LClipboard::Initialize", "ZQFramework/ControlBase/Clipboard",
                                        request.line));
    }
    mInitialized = true;
}

// Each step can end the search with null: no application, no top visible root window, no focus
// control, or an edit target whose IsEditTarget is false. In the base class, GetEditTarget climbs
// from the focus control to the nearest ancestor, itself included, that is an edit target.
RCPtr<LControl> LClipboard::FindEditTarget() const
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    const RCPtr<LRootWindow> root = app ? app->GetTopVisibleRootWindow() : nullptr;
    if (!root || !root->GetFocusControl())
        return nullptr;
    ControlRCPtr target = root->GetFocusControl()->GetEditTarget();
    return target && target->IsEditTarget() ? target : nullptr;
}

bool LClipboard::CanPerformEdit(int32_t command)
{
    const ControlRCPtr target = FindEditTarget();
    return target && target->CanPerformEdit(command);
}

ZQRESULT LClipboard::PerformEdit(int32_t command)
{
    const ControlRCPtr target = FindEditTarget();
    // The target's CanPerformEdit is checked again here, so its PerformEdit runs only for a
    // command it accepts; the base LControl::PerformEdit throws.
    if (!target || !target->CanPerformEdit(command))
        return S_FALSE;
    return target->PerformEdit(command);
}

NHRESULT LClipboard::ReceiveNotification(const NotificationDistributorRCPtr&,
                                         const ConstNotificationRCPtr& notification)
{
    // Until Initialize has finished, every notification goes on to the base.
    if (!mInitialized || !notification)
        return NH_FORWARD_TO_BASE;
    for (const EditRequest& request : kEditRequests) {
        // The first request whose registered name has the incoming ID runs its command. The
        // notification counts as handled even when no target performed it, because the edit result
        // is dropped.
        if (notification->GetID() == LNotification::GetNotificationID(request.name)) {
            (void)PerformEdit(request.command);
            return NH_HANDLED;
        }
    }
    return NH_FORWARD_TO_BASE;
}

RCPtr<LRefCountedObject>& LClipboard::GetText(RCPtr<LRefCountedObject>& out)
{
    // Without a window system, or while this process owns the clipboard, the stored content is
    // returned as it is: a text wrapper, any other object, or null.
    if (!mSystem || mSystem->OwnsClipboard()) {
        out = mContent;
        return out;
    }
    // Another program owns the clipboard: whatever we stored is gone.
    if (!mSystem->HasClipboardText()) {
        mContent = nullptr;
        mContentFromRead = false;
        out = mContent;
        return out;
    }
    const WString text(mSystem->GetClipboardText().c_str());
    const auto* previous = dynamic_cast<const LStringWrapper*>(mContent.Get());
    // A wrapper is reused only when it came from an earlier read and holds equal text, so repeated
    // pastes of unchanged text return the same object. Content stored by SetText is never reused,
    // even with equal text.
    if (!mContentFromRead || !previous || !(previous->GetValue() == text)) {
        mContent = RCPtr<LRefCountedObject>(LStringWrapper::Create(text));
        mContentFromRead = true;
    }
    out = mContent;
    return out;
}

ZQRESULT LClipboard::SetText(const RCPtr<LRefCountedObject>& content)
{
    // A SetText started while another one runs returns S_FALSE and changes nothing.
    if (mBusy)
        return S_FALSE;
    mBusy = true;
    // The content is kept even when the system write below fails.
    mContent = content;
    mContentFromRead = false;
    ZQRESULT result = S_OK;
    // With null content, the result stays S_OK and the system clipboard is not touched.
    if (content) {
        bool written = false;
        // Without a window system, written stays false, so the result is E_FAIL.
        if (mSystem) {
            // Text is narrowed to a char string and written to the system. Any other object only
            // takes ownership, and GetText then returns mContent for as long as this process owns
            // the clipboard.
            if (const auto* text = dynamic_cast<const LStringWrapper*>(content.Get()))
                written = mSystem->SetClipboardText(
                    std::string(StringT<char, char16_t>(text->GetValue().GetString()).GetString()));
            else
                written = mSystem->TakeClipboardOwnership();
        }
        result = written ? S_OK : E_FAIL;
    }
    mBusy = false;
    return result;
}

}  // namespace ZQ
