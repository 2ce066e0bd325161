// ZQ::LFileDropper: a left press starts a move drag at once; the drag's end hands the token over and removes it.
#include "ZQFramework/Controls/FileDropper.h"

#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"

namespace ZQ {

LFileDropper::LFileDropper(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LFileDropper::~LFileDropper() = default;

ZQRESULT LFileDropper::PostInitialize()
{
    SetNotFocusable(true);
    (void)SetVisible(true);
    return S_OK;
}

void LFileDropper::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    LControl::ProcessConditionsChange(param);
    if (param && (param->previousConditions & kConditionLeftPressed) == 0 &&
        (param->conditions & kConditionLeftPressed) != 0) {
        (void)SetDragMode(1, 3);
        (void)SetDragThreshold(0);
    }
}

void LFileDropper::ProcessDragEnd()
{
    const ControlRCPtr self(this);
    LControl::ProcessDragEnd();
    // Whether or not a control took it, the token leaves the parent it has now.
    if (LControl* parent = GetParent())
        (void)parent->RemoveChild(self);
}

}  // namespace ZQ
