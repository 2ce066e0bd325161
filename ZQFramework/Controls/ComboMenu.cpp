// ZQ::LComboMenu: looks, placing and opening the popup, handing a press over to it, switching menus along a bar.
#include "ZQFramework/Controls/ComboMenu.h"

#include <cmath>
#include <limits>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/Controls/PopupMenu.h"

namespace ZQ {

namespace {

// The name of the child looked up as the popup; GetPopupMenu yields null when no child has it or
// the child is not a popup menu.
const char16_t kPopupName[] = u"popupMenu";

// Rounded half away from zero and clamped to the 32-bit range.
int32_t ToCoordinate(double value)
{
    // Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN gives 0, and values beyond
    // the 32-bit range, infinities included, clamp to its ends.
    const double rounded = std::round(value);
    if (std::isnan(rounded))
        return 0;
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

bool IsOpen(const RCPtr<LPopupMenu>& popup)
{
    // Open means the popup's layout is visible and its rectangle has positive width and height; a
    // visible but empty popup counts as closed.
    return popup && popup->GetLayout() && popup->GetLayout()->GetVisible() && popup->GetRect().width > 0.0 &&
           popup->GetRect().height > 0.0;
}

}  // namespace

LComboMenu::LComboMenu(const ControlRCPtr& parent, const WString& name) : LDropDownControl(parent, name)
{
}

LComboMenu::~LComboMenu()
{
    // Releases the notification handler reference while this object is still whole.
    mNotificationHandlerRCPtr = nullptr;
}

RCPtr<LPopupMenu>& LComboMenu::GetPopupMenu(RCPtr<LPopupMenu>& out) const
{
    out = RCPtr<LPopupMenu>(LPopupMenu::Downcast(FindChild(WString(kPopupName)).Get()));
    return out;
}

RCPtr<LPopupMenu> LComboMenu::GetPopupMenu() const
{
    RCPtr<LPopupMenu> popup;
    return GetPopupMenu(popup);
}

ZQRESULT LComboMenu::Initialize()
{
    // Any negative base result becomes E_FAIL, and the handlers are then not registered.
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    // The handler table must exist before the handlers below are registered on the popup.
    MakeHandlerTable();
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    if (popup) {
        const NotificationDistributorRCPtr distributor(popup.Get());
        (void)RegisterClassHandler(&LComboMenu::OnPopupVisibilityChange, distributor,
                                   u"NID_VISIBLITY_CONDITION_CHANGE");
        (void)RegisterClassHandler(&LComboMenu::OnPopupItemActivated, distributor, u"NID_ITEM_ACTIVATED");
        // The popup stays open after a command; OnPopupItemActivated hides it instead.
        popup->SetSelfDismissing(false);
    }
    return S_OK;
}

ZQRESULT LComboMenu::PostInitialize()
{
    (void)LDropDownControl::PostInitialize();
    if (const RCPtr<LPopupMenu> popup = GetPopupMenu()) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        // Only layout 0's absolute position is read, and only when reading it succeeds; otherwise
        // the offset stays 0.
        if (popup->GetLayout(0, position, size) >= 0)
            mDesignedOffset = position.absolute;
    }
    SelectStateLook();
    return S_OK;
}

bool LComboMenu::IsTransparentAtPoint(const PointL&)
{
    return false;
}

bool LComboMenu::IsDroppedDown()
{
    return IsOpen(GetPopupMenu());
}

void LComboMenu::SelectStateLook()
{
    // Disabled wins over the open and hover looks.
    if (!IsEnabled(true)) {
        (void)SelectLook(kLookDisabled);
        return;
    }
    (void)SelectLook(IsDroppedDown() ? kLookOpen : IsPointerOver() ? kLookHover : kLookClosed);
}

ZQRESULT LComboMenu::ShowDropDown(bool show)
{
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    if (!popup)
        return E_FAIL;
    // Keeps this control referenced while it hides and shows its popup.
    const ControlRCPtr self(this);
    if (!show) {
        (void)popup->SetVisible(false);
        (void)SelectLook(IsPointerOver() ? kLookHover : kLookClosed);
        return S_OK;
    }
    ControlRCPtr top;
    GetTopControl(top);
    // Checks whether the popup, placed at the skin's offset, fits inside the top control. For
    // example, a top 800 wide and a popup 200 wide whose offset lands at 700 need 900. The popup
    // is then moved to 600 in the top's coordinates, never below 0, and that point is mapped back
    // into the title's coordinates.
    PointD p{mDesignedOffset, 0.0};
    if (top && top.Get() != this)
        top->MapPointFrom(*this, p);
    double x = mDesignedOffset;
    const double topWidth = top ? top->GetRect().width : 0.0;
    if (top && topWidth < popup->GetRect().width + p.x) {
        p.x = topWidth - popup->GetRect().width;
        if (p.x < 0.0)
            p.x = 0.0;
        if (top.Get() != this)
            MapPointFrom(*top, p);
        x = p.x;
    }
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    // The layout is rewritten only when the computed offset differs from the current one.
    if (popup->GetLayout(0, position, size) >= 0 && position.absolute != x) {
        position.absolute = x;
        (void)popup->SetLayout(0, position, size);
    }
    (void)popup->SetVisible(true);
    (void)popup->SetFocus(true);
    (void)SelectLook(kLookOpen);
    // A left press still held on the title carries on as a drag in the popup, from the rounded
    // press point.
    if (mLeftPressed)
        (void)popup->BeginMouseDrag(1, ToCoordinate(mPressPoint.x), ToCoordinate(mPressPoint.y));
    return S_OK;
}

void LComboMenu::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    if (!param)
        return;
    const ControlRCPtr self(this);
    const bool enabled = IsEnabled(true);
    SelectStateLook();
    const uint32_t previous = param->previousConditions;
    const uint32_t current = param->conditions;
    // Reacts only when the pointer has just entered an enabled title that has a parent.
    if (enabled && ((previous ^ current) & kConditionPointerInside) && (current & kConditionPointerInside) &&
        mParent) {
        const ControlRCPtr parent = mParent;
        // Walks the siblings from last to first and stops at the first open menu. If that menu is
        // another title, it is closed and this one opens; if it is this title, nothing changes.
        for (uint32_t i = parent->GetChildCount(); i-- > 0;) {
            auto* other = dynamic_cast<LComboMenu*>(parent->GetChildAt(i).Get());
            if (!other || !other->IsDroppedDown())
                continue;
            if (other != this) {
                const ControlRCPtr keepOther(other);
                (void)other->ShowDropDown(false);
                (void)ShowDropDown(true);
            }
            break;
        }
    }
    if ((current & kConditionLeftPressed) && !(previous & kConditionLeftPressed)) {
        // The condition's point is the press in the parent's coordinates.
        const RCPtr<LPopupMenu> popup = GetPopupMenu();
        const PointD popupOrigin = popup ? PointD{popup->GetRect().x, popup->GetRect().y} : PointD{};
        // Example: a press at (120, 10) on a title at (100, 0) whose popup sits at (0, 24) is
        // stored as (20, -14).
        mPressPoint = {param->point.x - mRect.x - popupOrigin.x, param->point.y - mRect.y - popupOrigin.y};
    }
    LDropDownControl::ProcessConditionsChange(param);
}

NHRESULT LComboMenu::OnPopupVisibilityChange(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr&)
{
    (void)SelectLook(IsDroppedDown() ? kLookOpen : IsPointerOver() ? kLookHover : kLookClosed);
    // The base class still sees the visibility change.
    return NH_FORWARD_TO_BASE;
}

NHRESULT LComboMenu::OnPopupItemActivated(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (const RCPtr<LPopupMenu> popup = GetPopupMenu())
        (void)popup->SetVisible(false);
    (void)SelectLook(IsPointerOver() ? kLookHover : kLookClosed);
    // The activation stops here once the popup is hidden.
    return NH_HANDLED;
}

}  // namespace ZQ
