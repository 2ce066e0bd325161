// ZQ::LNumericUpDown: children, range and decimals, the shown text, buttons and keys, and the validation of typed numbers.
#include "ZQFramework/Controls/NumericUpDown.h"

#include <string>

#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Utilities/Storage/Formatter.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// Compared with == against the whole key code in ProcessUnhandledKey, so only exactly these codes
// step the value.
constexpr uint32_t kUpKeyCode = 0x20260000u;
constexpr uint32_t kDownKeyCode = 0x20280000u;

// Sends "NID_SIMULATE_CLICK" to the button, so the key goes through the button's own click
// handling. A null button is ignored.
void SimulateClick(const RCPtr<LButton>& button)
{
    if (!button)
        return;
    const ConstNotificationRCPtr click(LNotification::Create(u"NID_SIMULATE_CLICK", nullptr));
    (void)button->ReceiveNotification(nullptr, click);
}

}  // namespace

LNumericUpDown::LNumericUpDown(const ControlRCPtr& parent, const WString& name) : LPanel(parent, name)
{
}

LNumericUpDown::~LNumericUpDown() = default;

// The filter gains or loses '.' with the count, so both the filter and the shown text are
// refreshed. Zero is accepted and gives whole numbers.
void LNumericUpDown::SetDecimalPlaces(int32_t count)
{
    if (count < 0)
        return;
    mDecimalPlaces = count;
    UpdateCharacterFilter();
    (void)UpdateText();
}

WString LNumericUpDown::GetValueText() const
{
    // The format is built from the count: 2 places gives "%0.2f", so the value 3.14159 shows as
    // "3.14", and "%0.0f" shows 2.6 as "3".
    const std::u16string format = u"%0." + IntegerText<char16_t>(mDecimalPlaces, -1) + u"f";
    return WString(FormatText(format.c_str(), NormalizedToValue(GetValue())).c_str());
}

ZQRESULT LNumericUpDown::UpdateText()
{
    // Before creation, or without a text box, it returns S_FALSE and the text is left unchanged.
    if (!IsCreated() || !mTextBoxRCPtr)
        return S_FALSE;
    return mTextBoxRCPtr->SetText(GetValueText());
}

void LNumericUpDown::UpdateCharacterFilter()
{
    if (!IsCreated() || !mTextBoxRCPtr)
        return;
    // Only digits always pass the filter. '.' passes only with decimal places, and '-' only when
    // the minimum is negative. A range of -5 to 5 with no decimals allows "0123456789-".
    WString characters(u"0123456789");
    if (mDecimalPlaces > 0)
        characters += WString(u".");
    if (mValueMin < 0.0)
        characters += WString(u"-");
    mTextBoxRCPtr->SetCharacterFilter(characters, true);
}

ZQRESULT LNumericUpDown::ApplyCreateParams(const RCPtr<LCreateParamTable>& table,
                                           const RCPtr<LNumericUpDown>& control)
{
    if (!table || !control)
        return S_FALSE;
    // Returns the first string of the entry's pair. A missing id leaves the text untouched and
    // returns false.
    const auto find = [&table](const char16_t* id, WString& text) {
        const auto entry = table->GetParams().find(WString(id));
        if (entry == table->GetParams().end())
            return false;
        text = entry->second.first;
        return true;
    };
    WString text;
    if (find(u"DECIMAL_PLACES", text))
        control->SetDecimalPlaces(WToI(text.GetString()));
    if (find(u"INCREMENT", text))
        control->mIncrement = WToF(text.GetString());
    // The bounds are read only when their entry exists; otherwise the current bound is reused.
    double minimum = 0.0;
    double maximum = 0.0;
    const bool hasMinimum = find(u"RANGE_MIN", text);
    if (hasMinimum)
        minimum = WToF(text.GetString());
    const bool hasMaximum = find(u"RANGE_MAX", text);
    if (hasMaximum)
        maximum = WToF(text.GetString());
    // Mended: both bounds are applied together, so a minimum above the current maximum (0 at first)
    // is not refused before the new maximum arrives.
    if (hasMinimum && hasMaximum)
        (void)control->SetValueRange(minimum, maximum, control->mValueScale);
    else if (hasMinimum)
        (void)control->SetValueRange(minimum, control->mValueMax, control->mValueScale);
    else if (hasMaximum)
        (void)control->SetValueRange(control->mValueMin, maximum, control->mValueScale);
    // Applied last and with the current bounds. Values of 2 and above are ignored. Smaller values
    // are refused by SetValueRange unless they equal the linear scale, or the log scale with both
    // bounds positive.
    if (find(u"RANGE_TYPE", text)) {
        const int32_t type = WToI(text.GetString());
        if (type < 2)
            (void)control->SetValueRange(control->mValueMin, control->mValueMax, type);
    }
    return S_OK;
}

// The text is parsed as a number in user units and mapped to the normalised value. The result is
// always S_OK.
ZQRESULT LNumericUpDown::SetText(const WString& text)
{
    (void)SetValue(ValueToNormalized(WToF(text.GetString())));
    return S_OK;
}

void LNumericUpDown::ProcessValueChanged()
{
    LPanel::ProcessValueChanged();
    // Before Initialize has bound the text box (an initial value) there is nothing to show it in.
    if (!mTextBoxRCPtr)
        return;
    (void)UpdateText();
    // CanReleaseFocus is asked only once the control is created, and its answer is ignored.
    if (IsCreated())
        (void)mTextBoxRCPtr->CanReleaseFocus();
}

ZQRESULT LNumericUpDown::SetValueRange(double minimum, double maximum, int32_t scale)
{
    // Equal bounds are accepted. A reversed range or a bad scale is refused before any field
    // changes.
    if (maximum < minimum)
        return E_FAIL;
    if (!(scale == kLinearScale || (scale == kLogScale && minimum > 0.0 && maximum > 0.0)))
        return E_INVALIDARG;
    mValueMin = minimum;
    mValueMax = maximum;
    mValueScale = scale;
    // The filter depends on the minimum's sign, so it is rebuilt with the new bounds.
    UpdateCharacterFilter();
    (void)UpdateText();
    return S_OK;
}

ZQRESULT LNumericUpDown::ProcessUnhandledKey(const RCPtr<LKeyParam>& param)
{
    // The up and down keys click the matching button. A missing button swallows the key, and every
    // other key goes on to the panel's handling.
    if (param && param->key.code == kUpKeyCode) {
        SimulateClick(mButtonUpRCPtr);
        return S_OK;
    }
    if (param && param->key.code == kDownKeyCode) {
        SimulateClick(mButtonDownRCPtr);
        return S_OK;
    }
    return LPanel::ProcessUnhandledKey(param);
}

ZQRESULT LNumericUpDown::Initialize()
{
    // The base result is returned at the end, but the children are looked up even if the base
    // failed.
    const ZQRESULT result = LPanel::Initialize();
    mTextBoxRCPtr = ::ZQ::GetChildAs<LTextBox>(*this, WString(u"textBox"));
    mButtonUpRCPtr = ::ZQ::GetChildAs<LButton>(*this, WString(u"buttonUp"));
    mButtonDownRCPtr = ::ZQ::GetChildAs<LButton>(*this, WString(u"buttonDown"));
    // With auto-repeat on, holding a button sends repeated "NID_BUTTON_AUTOREPEAT" notifications,
    // each handled by OnButtonAutoRepeatNotification.
    for (const RCPtr<LButton>& button : {mButtonUpRCPtr, mButtonDownRCPtr})
        if (button)
            button->SetAutoRepeat(true);
    // Earlier calls from SetDecimalPlaces or SetValueRange returned early without a text box; the
    // filter is applied now that one is bound.
    UpdateCharacterFilter();
    // The handler table must exist before the RegisterClassHandler calls that follow.
    MakeHandlerTable();
    if (mTextBoxRCPtr) {
        (void)RegisterClassHandler(&LNumericUpDown::OnTextBoxValidatingNotification, mTextBoxRCPtr,
                                   u"NID_TEXTBOX_VALIDATING");
        (void)RegisterClassHandler(&LNumericUpDown::OnTextBoxValidatedNotification, mTextBoxRCPtr,
                                   u"NID_TEXTBOX_VALIDATED");
    }
    for (const RCPtr<LButton>& button : {mButtonUpRCPtr, mButtonDownRCPtr})
        if (button)
            (void)RegisterClassHandler(&LNumericUpDown::OnButtonAutoRepeatNotification, button,
                                       u"NID_BUTTON_AUTOREPEAT");
    return result;
}

ZQRESULT LNumericUpDown::ReadCreateParams()
{
    const ZQRESULT result = LPanel::ReadCreateParams();
    // Without a descriptor or create parameters, the base result stands.
    if (!mDescriptor || !mDescriptor->GetCreateParams())
        return result;
    return ApplyCreateParams(mDescriptor->GetCreateParams(), RCPtr<LNumericUpDown>(this));
}

ZQRESULT LNumericUpDown::PostInitialize()
{
    (void)LPanel::PostInitialize();
    // The panel stays focusable while both buttons are made not focusable.
    SetNotFocusable(false);
    for (const RCPtr<LButton>& button : {mButtonUpRCPtr, mButtonDownRCPtr})
        if (button)
            button->SetNotFocusable(true);
    return S_OK;
}

NHRESULT LNumericUpDown::OnButtonAutoRepeatNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                        const ConstNotificationRCPtr&)
{
    // Steps from the current value in user units: value 4 with increment 0.5 goes to 4.5 or 3.5.
    // The sending button is found by comparing the distributor pointer with each stored button.
    const double current = NormalizedToValue(GetValue());
    if (mButtonUpRCPtr &&
        distributorRCPtr.Get() == static_cast<LNotificationDistributor*>(mButtonUpRCPtr.Get()))
        (void)SetValue(ValueToNormalized(current + mIncrement));
    else if (mButtonDownRCPtr &&
             distributorRCPtr.Get() == static_cast<LNotificationDistributor*>(mButtonDownRCPtr.Get()))
        (void)SetValue(ValueToNormalized(current - mIncrement));
    return 1;
}

NHRESULT LNumericUpDown::OnTextBoxValidatingNotification(const NotificationDistributorRCPtr&,
                                                         const ConstNotificationRCPtr& notificationRCPtr)
{
    // const_cast lets this handler rewrite the text and validity in the parameters attached to the
    // notification.
    auto* params = const_cast<LTextValidationParams*>(
        dynamic_cast<const LTextValidationParams*>(notificationRCPtr->GetAttachedObject().Get()));
    if (!params)
        return 1;
    (void)PostNotification(u"NID_TEXTBOX_VALIDATING", ConstRCPtr<LRefCountedObject>(params));
    if (!params->valid)
        return 1;
    const WString text = params->text;
    const double typed = WToF(text.GetString());
    const double current = NormalizedToValue(GetValue());
    const WString point(u".");
    // These inputs are refused: '-' anywhere but the first character, a lone '-', more than one
    // '.', a lone '.', or empty text. "1-2" and "1.2.3" are refused; "-1.5" passes.
    const bool refused = text.ReverseFind(u'-') > 0 || text == u"-" ||
                         text.Find(point) != text.ReverseFind(u'.') || text == u"." || text.IsEmpty();
    double candidate = typed;
    // Refused text is replaced by the current value's text and accepted, so the value does not
    // change.
    if (refused) {
        params->text = GetValueText();
        params->valid = true;
        candidate = current;
    }
    // Clamped into the range: with 0 to 10, a typed 12 becomes 10 and a typed -3 becomes 0.
    const double clamped = candidate < mValueMin ? mValueMin : std::min(mValueMax, candidate);
    // Compared as stored (normalised): the round trip through user units may not give back the same double.
    if (ValueToNormalized(clamped) != GetValue()) {
        (void)SetValue(ValueToNormalized(clamped));
        // The text box then shows the formatted value. With one decimal place, a typed "7.456"
        // becomes "7.5".
        params->text = GetValueText();
        params->valid = true;
    } else if (current == mValueMin || current == mValueMax || clamped == 0.0) {
        // The value did not change, but at a bound or at zero the text is still rewritten. For
        // example, 12 typed while 10 is already the maximum shows "10".
        params->text = GetValueText();
        params->valid = true;
    }
    // In every other case the typed text is kept as entered.
    return 1;
}

NHRESULT LNumericUpDown::OnTextBoxValidatedNotification(const NotificationDistributorRCPtr&,
                                                        const ConstNotificationRCPtr& notificationRCPtr)
{
    (void)PostNotification(u"NID_TEXTBOX_VALIDATED", notificationRCPtr->GetAttachedObject());
    // The validated notification is passed on to the panel's listeners with its attachment.
    return 1;
}

}  // namespace ZQ
