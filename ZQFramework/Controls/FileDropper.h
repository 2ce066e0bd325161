// ZQ::LFileDropper: a draggable token that follows the pointer and takes itself out of its parent when dropped.
#pragma once

#include "ZQFramework/Controls/ControlClass.h"

namespace ZQ {

// Visible and not focusable from creation; a left press starts a drag that moves the token (no
// distance threshold); at the drag's end the control under it may take it, and it leaves its parent.
class LFileDropper : public LControl {
public:
    LFileDropper(const ControlRCPtr& parent, const WString& name);
    ~LFileDropper() override;

    ZQRESULT PostInitialize() override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    void ProcessDragEnd() override;
};

}  // namespace ZQ
