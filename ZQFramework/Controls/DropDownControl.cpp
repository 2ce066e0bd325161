// ZQ::LDropDownControl: opening on a left press, closing on a press while open or on losing the focus.
#include "ZQFramework/Controls/DropDownControl.h"

#include "ZQFramework/ControlBase/Window/ControlCondition.h"

namespace ZQ {

// Two flags drive the press-while-open case. The press's SetFocus closes the part and sets
// mClosedOnFocus. OnMouseDown turns that into mSuppressNextOpen. The left-press edge in
// ProcessConditionsChange then consumes it instead of reopening.
LDropDownControl::LDropDownControl(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LDropDownControl::~LDropDownControl()
{
    mNotificationHandlerRCPtr = nullptr;
}

ZQRESULT LDropDownControl::Initialize()
{
    const ZQRESULT result = LControl::Initialize();
    // The handler table must exist before RegisterClassHandler. The base's result is returned only
    // at the end, so the handler is registered even when the base failed.
    MakeHandlerTable();
    (void)RegisterClassHandler(&LDropDownControl::OnMouseDown, NotificationDistributorRCPtr(this),
                               u"NID_MOUSE_DOWN");
    return result;
}

ZQRESULT LDropDownControl::SetFocus(bool fromStart)
{
    // Holds a reference to this control for the whole call, across the base focus change and
    // ShowDropDown.
    const ControlRCPtr self(this);
    const ZQRESULT result = LControl::SetFocus(fromStart);
    if (IsDroppedDown()) {
        (void)ShowDropDown(false);
        mClosedOnFocus = true;
    } else {
        mClosedOnFocus = false;
    }
    return result;
}

NHRESULT LDropDownControl::OnMouseDown(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    // Only a press after a focus change that closed the part asks the next left-press edge to be
    // swallowed. The base handling still runs.
    if (mClosedOnFocus)
        mSuppressNextOpen = true;
    return NH_FORWARD_TO_BASE;
}

void LDropDownControl::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    if (!param)
        return;
    // Only the left button's up-to-down edge counts, so other condition changes while it is held
    // do not reopen the part.
    const bool leftPressed = (param->conditions & kConditionLeftPressed) != 0 &&
                             (param->previousConditions & kConditionLeftPressed) == 0;
    if (!leftPressed)
        return;
    // With the part open, a left press closes it through SetFocus and OnMouseDown sets this flag.
    // This edge then clears it and returns, so the part stays closed.
    if (mSuppressNextOpen) {
        mSuppressNextOpen = false;
        return;
    }
    const ControlRCPtr self(this);
    (void)ShowDropDown(true);
}

ZQRESULT LDropDownControl::KillFocus()
{
    // The part is closed before the base gives up the focus.
    const ControlRCPtr self(this);
    (void)ShowDropDown(false);
    return LControl::KillFocus();
}

}  // namespace ZQ
