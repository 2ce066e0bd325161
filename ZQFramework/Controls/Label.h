// ZQ::LLabel: a text in a look; selecting a look by index can also select that look's text from the string table.
#pragma once

#include "ZQFramework/Controls/ControlClass.h"

namespace ZQ {

// No handler table of its own; never takes the keyboard focus.
class LLabel : public LControl {
public:
    LLabel(const ControlRCPtr& parent, const WString& name);
    ~LLabel() override;

    // Shows that look alone; then the text of the last "LABEL.LOOK.<index>" entry naming the index, if any.
    // The look's failure is returned with the text untouched.
    ZQRESULT SelectLook(int32_t index, bool flag = true) override;
    ZQRESULT PostInitialize() override;
    WString GetToolTipText() override;
};

}  // namespace ZQ
