// ZQ::LComboSlider: the value shared with the panel's slider, the whole-number text, keys and placing the panel.
#include "ZQFramework/Controls/ComboSlider.h"

#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/ValueParam.h"
#include "ZQFramework/Controls/ComboView.h"
#include "ZQFramework/Controls/Panel.h"
#include "ZQFramework/Controls/Slider.h"
#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

namespace {

// Each code is matched whole against the key of a key param through IsKey. No other part of the
// param is read.
constexpr uint32_t kDownKeyCode = 0x20280000u;
constexpr uint32_t kEnterKeyCode = 0x200D0000u;
constexpr uint32_t kEscapeKeyCode = 0x201B0000u;

// Child names: Initialize looks up the panel among the combo slider's own children, and GetSlider
// looks up the slider among the panel's children. A skin with other names leaves the combo slider
// without a drop-down.
const char16_t kPanelName[] = u"dropDownPanel";
const char16_t kSliderName[] = u"slider";

// Builds a KeyCode with only its code set and compares it with the param's key through KeyCode's
// equality. A null param never matches, so ProcessUnhandledKey can pass its param unchecked.
bool IsKey(const RCPtr<LKeyParam>& param, uint32_t code)
{
    KeyCode key;
    key.code = code;
    return param && param->key == key;
}

}  // namespace

LComboSlider::LComboSlider(const ControlRCPtr& parent, const WString& name) : LDropDownControl(parent, name)
{
}

LComboSlider::~LComboSlider()
{
    // With the table null, DispatchClassNotification goes straight to the base chain, so nothing
    // reaches OnSliderValueChange for the rest of the teardown.
    mNotificationHandlerRCPtr = nullptr;
}

ControlRCPtr LComboSlider::GetSlider() const
{
    // The slider is looked up by name on every call rather than stored. The result is null when
    // Initialize bound no panel or the panel has no such child.
    return mDropDownPanelRCPtr ? mDropDownPanelRCPtr->FindChild(WString(kSliderName)) : ControlRCPtr();
}

// MakeHandlerTable must come before RegisterClassHandler, which answers E_FAIL without a table.
// The panel must be bound before GetSlider can find anything.
ZQRESULT LComboSlider::Initialize()
{
    // Any negative result of the base collapses to E_FAIL, and nothing of this class is set up.
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    // GetChildAs gives null both for a missing child and for a child that is not an LPanel.
    mDropDownPanelRCPtr = GetChildAs<LPanel>(kPanelName);
    if (mDropDownPanelRCPtr) {
        (void)mDropDownPanelRCPtr->SetVisible(false);
        MakeHandlerTable();
        const ControlRCPtr slider = GetSlider();
        // An initial value from the skin arrived before the panel was bound.
        if (slider)
            (void)slider->SetValue(GetValue());
        // Without a slider there is nothing to listen to; the combo slider then only keeps its value.
        (void)RegisterClassHandler(&LComboSlider::OnSliderValueChange,
                                   NotificationDistributorRCPtr(slider.Get()), u"NID_VALUE_CHANGE");
        // Only an LSlider, or a class derived from it, is told to notify on release. A child of
        // another class under the name is still listened to.
        if (auto* typed = dynamic_cast<LSlider*>(slider.Get()))
            typed->SetNotifyOnRelease(true);
    }
    // S_OK also when no panel was found; the combo slider then works without a drop-down.
    return S_OK;
}

ZQRESULT LComboSlider::PostInitialize()
{
    (void)LDropDownControl::PostInitialize();
    // The panel is hidden again after the base's post-initialization. The base's result is dropped
    // and S_OK is always returned.
    if (mDropDownPanelRCPtr)
        (void)mDropDownPanelRCPtr->SetVisible(false);
    return S_OK;
}

double LComboSlider::SetValue(double value)
{
    // The slider takes the value first. Its value-change notification may reach
    // OnSliderValueChange, which stores the slider's value, before this call stores the value
    // itself.
    const ControlRCPtr self(this);
    // A slider being dragged keeps the value until the release.
    if (const ControlRCPtr slider = GetSlider())
        (void)slider->SetValue(value);
    return LControl::SetValue(value);
}

void LComboSlider::ProcessValueChanged()
{
    // After the base's handling, the stored value is pushed to the slider. If the slider already
    // holds it, OnSliderValueChange takes its equal branch. The text is NormalizedToValue's result
    // printed with "%0.0f", so a ranged value of 42.6 shows as "43".
    LDropDownControl::ProcessValueChanged();
    if (const ControlRCPtr slider = GetSlider())
        (void)slider->SetValue(GetValue());
    (void)SetText(WString(FormatText(u"%0.0f", NormalizedToValue(GetValue())).c_str()));
}

// Unequal values are stored through LControl::SetValue, not this class's SetValue, so the value is
// not pushed back into the slider. Equal values only repost NID_VALUE_CHANGE, carrying both the
// normalized and the ranged value.
NHRESULT LComboSlider::OnSliderValueChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const ControlRCPtr slider = GetSlider();
    // NH_HANDLED ends the delivery here, so the base chain is not asked even without a slider.
    if (!slider)
        return NH_HANDLED;
    const ControlRCPtr self(this);
    // An exact double comparison: any difference, however small, is stored as a new value.
    if (GetValue() == slider->GetValue()) {
        // The slider's extra word at the end of a drag: the listeners hear the final value once more.
        const RCPtr<LValueParam> param(new LValueParam(GetValue(), NormalizedToValue(GetValue())));
        (void)PostNotification(u"NID_VALUE_CHANGE", ConstRCPtr<LRefCountedObject>(param.Get()));
    } else {
        (void)LControl::SetValue(slider->GetValue());
    }
    return NH_HANDLED;
}

int32_t LComboSlider::GetStateLook()
{
    return ComboStateLook(*this, IsDroppedDown());
}

void LComboSlider::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    // The reference held on itself lasts across the base's handling and the look change.
    const ControlRCPtr self(this);
    LDropDownControl::ProcessConditionsChange(param);
    (void)SelectLook(GetStateLook());
}

ZQRESULT LComboSlider::ProcessKey(const RCPtr<LKeyParam>& param)
{
    if (!param)
        return S_FALSE;
    const ControlRCPtr self(this);
    // The open state is read once, so a key that opens the panel cannot also close it in the same
    // call.
    const bool open = IsDroppedDown();
    if (!open && (IsKey(param, kDownKeyCode) || IsKey(param, kEnterKeyCode))) {
        (void)ShowDropDown(true);
        return S_OK;
    }
    if (open && IsKey(param, kEscapeKeyCode)) {
        (void)ShowDropDown(false);
        return S_OK;
    }
    // S_FALSE for every other key, and for the opening keys while open or Escape while closed.
    return S_FALSE;
}

ZQRESULT LComboSlider::ProcessUnhandledKey(const RCPtr<LKeyParam>& param)
{
    if (IsKey(param, kEscapeKeyCode)) {
        const ControlRCPtr self(this);
        return ShowDropDown(false);
    }
    return S_FALSE;
}

bool LComboSlider::IsDroppedDown()
{
    // Open means the panel's layout exists and is visible and the panel has a non-zero width and
    // height. A visible panel of zero size counts as closed.
    const RCPtr<LPanel>& panel = mDropDownPanelRCPtr;
    return panel && panel->GetLayout() && panel->GetLayout()->GetVisible() && panel->GetRect().width > 0.0 &&
           panel->GetRect().height > 0.0;
}

ZQRESULT LComboSlider::ShowDropDown(bool show)
{
    // Without a bound panel both showing and hiding fail, and the look is not reselected.
    if (!mDropDownPanelRCPtr)
        return E_FAIL;
    const ControlRCPtr self(this);
    const RCPtr<LPanel> panel = mDropDownPanelRCPtr;
    ControlRCPtr top;
    GetTopControl(top);
    if (show && top) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        // Only the x axis is read. Without a readable layout the offset is computed but not
        // written, and visibility still changes.
        const bool haveLayout = panel->GetLayout(0, position, size) >= 0;
        // The offset starts from the skin's value each time, so an earlier push does not carry
        // over. When nothing overflows, x stays the designed offset and is written back.
        double x = ComboPartDesignedOffset(*panel, 0);
        PointD p{x, 0.0};
        if (top.Get() != this)
            top->MapPointFrom(*this, p);
        const double topWidth = top->GetRect().width;
        const double panelWidth = panel->GetRect().width;
        // Pushed back left at the right edge only; the vertical place stays the skin's.
        if (topWidth < panelWidth + p.x) {
            // Worked example: top width 300, panel width 120, mapped x 250. Since 370 > 300, x
            // becomes 180. A panel wider than the top is pinned at 0. There is no forward push
            // when x is negative.
            p.x = topWidth - panelWidth;
            if (p.x < 0.0)
                p.x = 0.0;
            // The pushed point is mapped back into this control's coordinates before it becomes
            // the panel's offset.
            if (top.Get() != this)
                MapPointFrom(*top, p);
            x = p.x;
        }
        // The layout is written only when the offset differs, which avoids a needless layout
        // change.
        if (haveLayout && position.absolute != x) {
            position.absolute = x;
            (void)panel->SetLayout(0, position, size);
        }
    }
    (void)panel->SetVisible(show);
    // Keys and programs open and close without a change of the combo slider's conditions.
    (void)SelectLook(GetStateLook());
    return S_OK;
}

}  // namespace ZQ
