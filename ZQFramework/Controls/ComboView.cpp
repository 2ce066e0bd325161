// ZQ::LComboView: the shared value, the whole-number text, the looks and placing the view inside the top control.
#include "ZQFramework/Controls/ComboView.h"

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/Controls/ScrollView.h"
#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

namespace {

// Indexed by look number, so the order must follow ComboStateLook: 0 to 3 closed, 4 and 5 open, 6
// disabled. Index 6 reuses a button look name. Indices from 7 go to the base.
constexpr const char16_t* kLookNames[] = {
    u"COMBO_VIEW_CLOSED",       u"COMBO_VIEW_CLOSED_FOCUSED",
    u"COMBO_VIEW_CLOSED_HOVER", u"COMBO_VIEW_CLOSED_HOVER_FOCUSED",
    u"COMBO_VIEW_OPEN_FOCUSED", u"COMBO_VIEW_OPEN_HOVER_FOCUSED",
    u"BUTTON_OFF_DISABLED",
};

// Axis 0 means x; any other value means y.
double Extent(const RectD& rect, int32_t axis)
{
    return axis == 0 ? rect.width : rect.height;
}

// Returns a reference, so callers write the chosen coordinate in place.
double& Along(PointD& point, int32_t axis)
{
    return axis == 0 ? point.x : point.y;
}

// Moves the view from its designed offset on one axis only as far as it must go to lie inside the
// top control: back when it would pass the far edge (never before the near one), forward when it
// would start before the near edge.
void PlaceOnAxis(LControl& owner, LControl& view, LControl& top, int32_t axis)
{
    // The designed offset, not the current one, is the start, so pushes from earlier openings do
    // not add up.
    const double designed = ComboPartDesignedOffset(view, axis);
    double offset = designed;
    PointD p;
    Along(p, axis) = designed;
    if (&top != &owner)
        top.MapPointFrom(owner, p);
    const double topExtent = Extent(top.GetRect(), axis);
    const double viewExtent = Extent(view.GetRect(), axis);
    // The far edge is checked first. A view longer than the top is pinned at 0 and is not pushed
    // forward, because the else branch does not run.
    if (viewExtent + Along(p, axis) > topExtent) {
        // Worked example: top height 450, view height 100, mapped y 400. Since 500 > 450, y
        // becomes 350 and is then mapped back into the owner's coordinates.
        Along(p, axis) = topExtent - viewExtent;
        if (Along(p, axis) < 0.0)
            Along(p, axis) = 0.0;
        if (&top != &owner)
            owner.MapPointFrom(top, p);
        offset = Along(p, axis);
    } else if (Along(p, axis) < 0.0) {
        // Worked example: designed 20 mapped to -15 gives offset 35, moving the view forward by
        // the amount it started before the near edge.
        offset = designed - Along(p, axis);
    }
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    // The layout is written only when it can be read and the offset has changed.
    if (view.GetLayout(axis, position, size) >= 0 && position.absolute != offset) {
        position.absolute = offset;
        (void)view.SetLayout(axis, position, size);
    }
}

}  // namespace

double ComboPartDesignedOffset(const LControl& part, int32_t axis)
{
    const RCPtr<LControlDescriptor>& descriptor = part.GetDescriptor();
    // The skin's record comes first, because the live layout is what PlaceOnAxis and ShowDropDown
    // rewrite. Reading the live layout would compound the pushes.
    if (descriptor && descriptor->GetLayout())
        return descriptor->GetLayout()
            ->GetPosition(axis == 0 ? LLayoutDescriptor::kX : LLayoutDescriptor::kY)
            .absolute;
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    // Without a skin record the current layout offset is used, or 0 when the layout cannot be
    // read.
    return part.GetLayout(axis, position, size) >= 0 ? position.absolute : 0.0;
}

int32_t ComboStateLook(const LControl& control, bool open)
{
    // The disabled check runs first, so a disabled control shows 6 even when open or hovered.
    if (!control.IsEnabled(true))
        return LComboView::kLookDisabled;
    const uint32_t conditions = control.GetConditions();
    const bool over = (conditions & kConditionPointerInside) != 0;
    if (open)
        return over ? LComboView::kLookOpenHoverFocused : LComboView::kLookOpenFocused;
    const bool focus = (conditions & (kConditionHasFocus | kConditionContainsFocus)) != 0;
    // Worked example: closed, pointer inside and focus contained gives 2 + 1 = 3. Pointer outside
    // with no focus gives 0.
    return (over ? 2 : 0) + (focus ? 1 : 0);
}

LComboView::LComboView(const ControlRCPtr& parent, const WString& name) : LDropDownControl(parent, name)
{
}

LComboView::~LComboView()
{
    // With the table null, DispatchClassNotification goes straight to the base chain, so
    // OnViewValueChange is not reached during the rest of the teardown.
    mNotificationHandlerRCPtr = nullptr;
}

const RCPtr<LScrollView>& LComboView::GetDropDownControl() const
{
    return mViewRCPtr;
}

RCPtr<LScrollView>& LComboView::GetDropDownControl()
{
    return mViewRCPtr;
}

ZQRESULT LComboView::Initialize()
{
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    // The result is null when "view" is missing or is not an LScrollView.
    mViewRCPtr = GetChildAs<LScrollView>(u"view");
    if (mViewRCPtr) {
        // An initial value from the skin arrived before the view was bound.
        (void)mViewRCPtr->SetValue(GetValue());
        (void)mViewRCPtr->SetVisible(false);
        // The table is created after the value push above. The view's notification from that push
        // therefore finds no table and does not reach OnViewValueChange.
        MakeHandlerTable();
        (void)RegisterClassHandler(&LComboView::OnViewValueChange,
                                   NotificationDistributorRCPtr(mViewRCPtr.Get()), u"NID_VALUE_CHANGE");
    }
    return S_OK;
}

double LComboView::SetValue(double value)
{
    const ControlRCPtr self(this);
    if (mViewRCPtr)
        (void)mViewRCPtr->SetValue(value);
    return LControl::SetValue(value);
}

NHRESULT LComboView::OnViewValueChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (mViewRCPtr)
        (void)LControl::SetValue(mViewRCPtr->GetValue());
    return NH_HANDLED;
}

void LComboView::ProcessValueChanged()
{
    LDropDownControl::ProcessValueChanged();
    if (mViewRCPtr)
        (void)mViewRCPtr->SetValue(GetValue());
    (void)SetText(WString(FormatText(u"%0.0f", NormalizedToValue(GetValue())).c_str()));
}

int32_t LComboView::GetStateLook()
{
    return ComboStateLook(*this, IsDroppedDown());
}

void LComboView::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    const ControlRCPtr self(this);
    LDropDownControl::ProcessConditionsChange(param);
    (void)SelectLook(GetStateLook());
}

void LComboView::GetLookIndexName(WString& name, uint32_t index)
{
    // The index count comes from the array size: indices 0 to 6 use the table, and larger ones
    // fall through to the base.
    if (index < sizeof(kLookNames) / sizeof(kLookNames[0])) {
        name = WString(kLookNames[index]);
        return;
    }
    LDropDownControl::GetLookIndexName(name, index);
}

bool LComboView::IsDroppedDown()
{
    return mViewRCPtr && mViewRCPtr->GetLayout() && mViewRCPtr->GetLayout()->GetVisible() &&
           mViewRCPtr->GetRect().width > 0.0 && mViewRCPtr->GetRect().height > 0.0;
}

ZQRESULT LComboView::ShowDropDown(bool show)
{
    // Without a bound view both showing and hiding fail, and the look is not reselected.
    if (!mViewRCPtr)
        return E_FAIL;
    const ControlRCPtr self(this);
    const RCPtr<LScrollView> view = mViewRCPtr;
    // Closing only hides the view and reselects the look. No notification is posted.
    if (!show) {
        (void)view->SetVisible(false);
        // Closing by program or by key changes no condition of the combo view: its look follows here.
        (void)SelectLook(GetStateLook());
        return S_OK;
    }
    (void)PostNotification(u"NID_DROPDOWN_OPENING", nullptr);
    ControlRCPtr top;
    GetTopControl(top);
    if (top) {
        // x is placed before y. Each axis is clamped on its own against the top control's extent.
        PlaceOnAxis(*this, *view, *top, 0);
        PlaceOnAxis(*this, *view, *top, 1);
    }
    (void)view->SetVisible(true);
    (void)view->SetFocus(true);
    (void)SelectLook(GetStateLook());
    return S_OK;
}

}  // namespace ZQ
