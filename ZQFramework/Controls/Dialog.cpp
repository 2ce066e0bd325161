// ZQ::LDialog: the standard buttons' results, the cancellable close and the modal run.
#include "ZQFramework/Controls/Dialog.h"

#include "ZQFramework/ControlBase/Window/CancelArgs.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQ {

namespace {

struct StandardButton {
    const char16_t* name;
    int32_t result;
};

// In the order the handlers are registered: from "buttonNo" back to "buttonOK".
constexpr StandardButton kStandardButtons[] = {
    {u"buttonNo", kDialogNo},       {u"buttonYes", kDialogYes},     {u"buttonIgnore", kDialogIgnore},
    {u"buttonRetry", kDialogRetry}, {u"buttonAbort", kDialogAbort}, {u"buttonCancel", kDialogCancel},
    {u"buttonClose", kDialogOK},    {u"buttonOK", kDialogOK},
};

// The root window's close box on a dialog: the dialog closes itself with the cancel result.
bool CloseDialogRootControl(LControl& rootControl)
{
    auto* dialog = dynamic_cast<LDialog*>(&rootControl);
    if (!dialog)
        return false;
    (void)dialog->Close(kDialogCancel);
    return true;
}

}  // namespace

LDialog::LDialog(const ControlRCPtr& parent, const WString& name) : LScrollView(parent, name)
{
    // Installed by the first dialog made: a root window can only have a dialog root control after that.
    static const bool installed = (LRootWindow::SetCloseRequestHandler(&CloseDialogRootControl), true);
    (void)installed;
}

LDialog::~LDialog() = default;

int32_t LDialog::GetStandardButtonResult(const WString& name)
{
    for (const StandardButton& button : kStandardButtons) {
        if (name == WString(button.name))
            return button.result;
    }
    return 0;
}

ZQRESULT LDialog::Initialize()
{
    const ZQRESULT result = LScrollView::Initialize();
    MakeHandlerTable();
    if (!mNotificationHandlerRCPtr)
        return result;
    for (const StandardButton& button : kStandardButtons) {
        const ControlRCPtr& child = FindChild(WString(button.name));
        if (child)
            (void)RegisterClassHandler(&LDialog::OnStandardButtonLeftClickNotification,
                                       NotificationDistributorRCPtr(child.Get()), u"NID_LEFT_CLICK");
    }
    return result;
}

NHRESULT LDialog::OnStandardButtonLeftClickNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                        const ConstNotificationRCPtr&)
{
    const ControlRCPtr sender(dynamic_cast<LControl*>(distributorRCPtr.Get()));
    if (!sender)
        return 1;
    const WString& name = sender->GetName();
    if (name == WString(u"buttonOK") || name == WString(u"buttonClose")) {
        // A focused control that refuses to give up the focus keeps the dialog open.
        if (sender->SetFocus(true) >= 0)
            (void)Close(kDialogOK);
        return 1;
    }
    const int32_t result = GetStandardButtonResult(name);
    if (result != 0)
        (void)Close(result);
    return 1;
}

bool LDialog::Close(int32_t result)
{
    const ControlRCPtr self(this);
    mResult = result;
    const RCPtr<LCancelArgs> args = LCancelArgs::Create();
    (void)PostNotification(u"NID_DIALOG_CLOSING", ConstRCPtr<LRefCountedObject>(args.Get()));
    if (args->IsCancelled())
        return false;
    // A dialog outside any root window has no modal loop to end.
    if (const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr())
        (void)rootWindow->EndModal(mResult);
    (void)PostNotification(u"NID_DIALOG_CLOSED", ConstRCPtr<LRefCountedObject>());
    OnDialogClosed();
    return true;
}

void LDialog::OnDialogClosed()
{
}

int32_t LDialog::DoModal()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->DoModal(ControlRCPtr(this), true) : E_FAIL;
}

}  // namespace ZQ
