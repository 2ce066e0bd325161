// ZQ::LNumericUpDown: a number typed into a filtered text box, stepped by two repeating buttons, clamped to a range.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/Panel.h"
#include "ZQFramework/Controls/TextBox.h"

namespace ZQ {

// Children: "textBox" (LTextBox), "buttonUp" and "buttonDown" (LButton); a missing one removes only the
// behaviour that needs it. The value is the control's normalised value mapped onto its range.
class LNumericUpDown : public LPanel {
    ZQ_CONTROL_CLASS(LNumericUpDown, LPanel)

public:
    LNumericUpDown(const ControlRCPtr& parent, const WString& name);
    ~LNumericUpDown() override;

    // A negative count changes nothing.
    void SetDecimalPlaces(int32_t count);
    int32_t GetDecimalPlaces() const { return mDecimalPlaces; }
    void SetIncrement(double increment) { mIncrement = increment; }
    double GetIncrement() const { return mIncrement; }
    // The value in user units with the decimal places, through the C-locale formatter.
    WString GetValueText() const;
    // 1 (nothing) until the control is created; else the text box's SetText result.
    ZQRESULT UpdateText();
    void UpdateCharacterFilter();
    // "DECIMAL_PLACES", "INCREMENT", "RANGE_MIN", "RANGE_MAX", "RANGE_TYPE" (below 2) in that order; 1
    // without a table. Editable list rows hand their numeric editors the list's parameters this way.
    static ZQRESULT ApplyCreateParams(const RCPtr<LCreateParamTable>& table,
                                      const RCPtr<LNumericUpDown>& control);

    ZQRESULT SetText(const WString& text) override;
    void ProcessValueChanged() override;
    ZQRESULT SetValueRange(double minimum, double maximum, int32_t scale) override;
    ZQRESULT ProcessUnhandledKey(const RCPtr<LKeyParam>& param) override;
    ZQRESULT Initialize() override;
    ZQRESULT ReadCreateParams() override;
    ZQRESULT PostInitialize() override;

    const RCPtr<LTextBox>& GetTextBox() const { return mTextBoxRCPtr; }

protected:
    NHRESULT OnTextBoxValidatingNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                             const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnTextBoxValidatedNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                            const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnButtonAutoRepeatNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                            const ConstNotificationRCPtr& notificationRCPtr);

private:
    RCPtr<LTextBox> mTextBoxRCPtr;
    RCPtr<LButton> mButtonUpRCPtr;
    RCPtr<LButton> mButtonDownRCPtr;
    double mIncrement = 1.0;
    int32_t mDecimalPlaces = 0;
};

}  // namespace ZQ
