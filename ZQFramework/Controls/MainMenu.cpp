// ZQ::LMainMenu: bar items from the skin and the string table, insertion and replacement of menus, command and item-state routing.
#include "ZQFramework/Controls/MainMenu.h"

#include <algorithm>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/MenuItemUpdater.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Controls/ComboMenu.h"
#include "ZQFramework/Controls/PopupMenu.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// Name of the skin child whose descriptor serves as the bar-item template; that child is detached
// rather than kept as an item.
const char16_t kTemplateName[] = u"templateMenu";
// String-table keys of the form MENU_LABEL.n give the label of dynamic menu number n.
const char16_t kLabelPrefix[] = u"MENU_LABEL.";

}  // namespace

LMainMenu::LMainMenu(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LMainMenu::~LMainMenu()
{
    mRememberedFocus = nullptr;
    mTemplate = nullptr;
    mItemStateUpdater = nullptr;
    mNotificationHandlerRCPtr = nullptr;
}

// Built anew on each call from the combo-menu children in insertion order, skipping every other
// child. Each index lookup below therefore rescans the children.
std::vector<RCPtr<LComboMenu>> LMainMenu::GetBarItems() const
{
    std::vector<RCPtr<LComboMenu>> items;
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        if (auto* item = dynamic_cast<LComboMenu*>(GetChildren().GetAt(i, kInsertionOrder).Get()))
            items.emplace_back(item);
    }
    return items;
}

// index counts fixed items too; null for a negative or too large index.
RCPtr<LComboMenu> LMainMenu::GetBarItem(int32_t index) const
{
    const std::vector<RCPtr<LComboMenu>> items = GetBarItems();
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)]
                                                                   : nullptr;
}

int32_t LMainMenu::GetBarItemCount() const
{
    return static_cast<int32_t>(GetBarItems().size());
}

// index is shifted past the fixed items, so 0 names the first item added after the skin's own.
WString LMainMenu::GetBarItemName(int32_t index) const
{
    const RCPtr<LComboMenu> item = index >= 0 ? GetBarItem(index + mFixedItemCount) : nullptr;
    return item ? item->GetName() : WString();
}

void LMainMenu::WireBarItem(LComboMenu& item)
{
    // Lets the item take focus even though Initialize sets the bar itself not focusable; an item
    // without a drop-down gets nothing more.
    item.SetIgnoreAncestorsNotFocusable(true);
    const RCPtr<LPopupMenu> popup = item.GetPopupMenu();
    if (!popup)
        return;
    popup->SetMenuItemUpdater(GetMenuItemUpdater());
    if (const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr())
        (void)popup->SetDefaultOwner(rootWindow);
}

// --- Building -----------------------------------------------------------------------------------------------

ZQRESULT LMainMenu::Initialize()
{
    // The base result is returned whatever happens afterwards.
    const ZQRESULT result = LControl::Initialize();
    MakeHandlerTable();
    SetNotFocusable(true);
    // Walking backwards keeps the remaining indices valid when the template child is detached.
    // With no template set yet, the first combo menu met, the last one, supplies it, but a
    // templateMenu child replaces it wherever it stands.
    for (uint32_t i = GetChildCount(); i-- > 0;) {
        const ControlRCPtr child = GetChildAt(i);
        auto* item = dynamic_cast<LComboMenu*>(child.Get());
        if (!item)
            continue;
        if (child->GetName() == WString(kTemplateName)) {
            mTemplate = child->GetDescriptor();
            (void)child->Detach();
            mTemplateChildSeen = true;
            continue;
        }
        item->SetIgnoreAncestorsNotFocusable(true);
        if (const RCPtr<LPopupMenu> popup = item->GetPopupMenu())
            popup->SetMenuItemUpdater(GetMenuItemUpdater());
        ++mFixedItemCount;
        if (!mTemplate)
            mTemplate = child->GetDescriptor();
    }
    const ConstRCPtr<LStringTable>& table = GetStringTable();
    if (!table)
        return result;
    LStringTable::StringPairArray labelPairs;
    (void)table->GetStringPairsWithPrefix(WString(kLabelPrefix), labelPairs);
    std::vector<WString> labels;
    // The suffix after the prefix is parsed with WToI, so MENU_LABEL.3 fills slot 3; labels grows
    // to hold it, and gaps stay empty strings.
    const int32_t prefixLength = static_cast<int32_t>(WString(kLabelPrefix).GetLength());
    for (uint32_t i = 0; i < labelPairs.GetCount(); ++i) {
        const auto& pair = labelPairs.GetAt(i);
        const int32_t n = WToI(
            pair.first.Mid(prefixLength, static_cast<int32_t>(pair.first.GetLength())).GetString());
        // A hostile table must not make a huge bar.
        if (n < 0 || n > 255)
            continue;
        if (labels.size() < static_cast<size_t>(n) + 1)
            labels.resize(static_cast<size_t>(n) + 1);
        labels[static_cast<size_t>(n)] = pair.second;
    }
    std::vector<RCPtr<LMenuDescriptor>> menus;
    // Context menus are loaded in numeric order and used only when there is exactly one per label
    // slot; otherwise no dynamic menu is added.
    if (LoadContextMenuStrings(menus, ContextMenuOrder::kNumeric) < 0 || menus.size() != labels.size())
        return result;
    // A failed insert takes no slot, so later menus go in one index earlier. If menu 1 of 0..2
    // fails, menu 2 is inserted at index 1, which keeps the index within InsertMenu's range.
    int32_t failures = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (InsertMenu(static_cast<int32_t>(i) - failures, labels[i], labels[i], menus[i]) < 0)
            ++failures;
    }
    return result;
}

// A null child with the templateMenu descriptor only records that descriptor as the template. A
// child without a descriptor is accepted without the base call. Otherwise the first combo-menu
// child created sets the template when none is set yet.
ZQRESULT LMainMenu::CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    if (!child) {
        if (descriptor && DescriptorControlName(descriptor) == WString(kTemplateName))
            mTemplate = descriptor;
        return S_OK;
    }
    if (!descriptor)
        return S_OK;
    const ZQRESULT result = LControl::CreateChild(child, descriptor);
    if (!mTemplate && dynamic_cast<LComboMenu*>(child.Get()))
        mTemplate = descriptor;
    return result;
}

// Dynamic items are carried across a descriptor change. Their name, text and menu are saved, and
// the template is cleared so the new descriptor supplies it. Each saved item is then found by
// name, or re-added from the template, and given back its text and menu. Nothing is restored when
// the control is not created after the base call.
ZQRESULT LMainMenu::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    struct Saved {
        WString name;
        WString text;
        RCPtr<LMenuDescriptor> menu;
    };
    std::vector<Saved> saved;
    const std::vector<RCPtr<LComboMenu>> items = GetBarItems();
    // With a fixed count of 2 and five items, items 2, 3 and 4 are saved.
    for (size_t i = static_cast<size_t>(std::max(mFixedItemCount, 0)); i < items.size(); ++i) {
        const RCPtr<LPopupMenu> popup = items[i]->GetPopupMenu();
        saved.push_back(
            {items[i]->GetName(), items[i]->GetText(), popup ? popup->GetMenuDescriptor() : nullptr});
    }
    mTemplate = nullptr;
    const ZQRESULT result = LControl::ApplyDescriptor(descriptor);
    if (!IsCreated())
        return result;
    for (const Saved& entry : saved) {
        RCPtr<LComboMenu> item(dynamic_cast<LComboMenu*>(FindChild(entry.name).Get()));
        if (!item && AddBarItem(entry.name) >= 0)
            item = RCPtr<LComboMenu>(dynamic_cast<LComboMenu*>(FindChild(entry.name).Get()));
        if (!item)
            continue;
        if (const RCPtr<LPopupMenu> popup = item->GetPopupMenu(); popup && entry.menu)
            (void)popup->SetMenuDescriptor(ConstRCPtr<LMenuDescriptor>(entry.menu.Get()));
        (void)item->SetText(entry.text);
    }
    return result;
}

// --- The bar --------------------------------------------------------------------------------------------------

ZQRESULT LMainMenu::AddBarItem(const WString& name)
{
    // Names must be unique among all children, not only among bar items.
    if (FindChild(name))
        return E_INVALIDARG;
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    LControlFactory* factory = app ? app->GetControlFactory() : nullptr;
    if (!mTemplate || !factory)
        return E_FAIL;
    // The layout is copied, or made fresh, so changing the position below never alters the
    // template.
    RCPtr<LLayoutDescriptor> layout;
    if (mTemplate->GetLayout())
        mTemplate->GetLayout()->CreateCopy(layout);
    else
        layout = new LLayoutDescriptor();
    const std::vector<RCPtr<LComboMenu>> items = GetBarItems();
    const bool firstDynamic = static_cast<int32_t>(items.size()) == mFixedItemCount;
    // The template's own x is kept for an empty bar and for the first dynamic item after a
    // detached template child. Otherwise x refers to the last bar item, with relative 1.0, anchor
    // 0.0 and no absolute offset.
    if (!(firstDynamic && mTemplateChildSeen) && !items.empty()) {
        LayoutPositionSpec x = layout->GetPosition(LLayoutDescriptor::kX);
        x.reference = LLayoutDescriptor::kPositionControl;
        x.controlName = items.back()->GetName();
        x.anchor = 0.0f;
        x.relative = 1.0f;
        x.absolute = 0.0;
        layout->SetPosition(LLayoutDescriptor::kX, x);
    }
    RCPtr<LControlDescriptor> derived;
    factory->CreateDerivedDescriptor(derived, mTemplate, layout, name);
    ControlRCPtr created;
    factory->CreateControl(created, derived, ConstRCPtr<LControl>(this));
    auto* item = dynamic_cast<LComboMenu*>(created.Get());
    // A created control that is not a combo menu is detached again, so no stray child stays in the
    // bar.
    if (!item) {
        if (created)
            (void)created->Detach();
        return E_FAIL;
    }
    WireBarItem(*item);
    return S_OK;
}

// Appends a new item, then moves texts, menus and names one slot toward the end from the last item
// down to position. The control left at position takes the new label, menu and name. Returns its
// dynamic index.
ZQRESULT LMainMenu::InsertMenuBefore(const WString& before, const WString& name, const WString& label,
                                     const RCPtr<LMenuDescriptor>& menu)
{
    std::vector<RCPtr<LComboMenu>> items = GetBarItems();
    int32_t position = static_cast<int32_t>(items.size());
    if (!before.IsEmpty()) {
        // The search starts at -1, so an unknown name fails the fixed-item check just as a fixed
        // item does.
        position = -1;
        for (int32_t i = static_cast<int32_t>(items.size()) - 1; i >= 0; --i) {
            if (items[static_cast<size_t>(i)]->GetName() == before) {
                position = i;
                break;
            }
        }
        if (position < mFixedItemCount)
            return E_INVALIDARG;
    }
    const ZQRESULT added = AddBarItem(name);
    if (added < 0)
        return added;
    items = GetBarItems();
    // Names pass through a temporary trailing underscore, so two children never hold the same name
    // at once. For items A, B, C and inserting X before B, C moves to the appended control, and B
    // to the old C control. The old B control becomes X, giving A, X, B, C.
    for (int32_t i = static_cast<int32_t>(items.size()) - 1; i > position; --i) {
        const RCPtr<LComboMenu>& item = items[static_cast<size_t>(i)];
        const RCPtr<LComboMenu>& previous = items[static_cast<size_t>(i - 1)];
        const RCPtr<LPopupMenu> previousPopup = previous->GetPopupMenu();
        const RCPtr<LPopupMenu> popup = item->GetPopupMenu();
        if (popup && previousPopup && previousPopup->GetMenuDescriptor())
            (void)popup->SetMenuDescriptor(
                ConstRCPtr<LMenuDescriptor>(previousPopup->GetMenuDescriptor().Get()));
        (void)item->SetText(previous->GetText());
        const WString oldName = previous->GetName();
        (void)RenameChild(ControlRCPtr(previous.Get()), oldName + WString(u"_"));
        (void)RenameChild(ControlRCPtr(item.Get()), oldName);
    }
    // items still lists the controls by place, so this is the control that carried the before
    // name.
    const RCPtr<LComboMenu>& inserted = items[static_cast<size_t>(position)];
    (void)inserted->SetText(label);
    if (const RCPtr<LPopupMenu> popup = inserted->GetPopupMenu(); popup && menu)
        (void)popup->SetMenuDescriptor(ConstRCPtr<LMenuDescriptor>(menu.Get()));
    (void)RenameChild(ControlRCPtr(inserted.Get()), name);
    return position - mFixedItemCount;
}

ZQRESULT LMainMenu::InsertMenu(int32_t index, const WString& name, const WString& label,
                               const RCPtr<LMenuDescriptor>& menu)
{
    // index counts dynamic items. The dynamic count appends by passing an empty name; any other
    // index inserts before the item now at that index.
    const int32_t dynamicCount = GetBarItemCount() - mFixedItemCount;
    if (index < 0 || index > dynamicCount)
        return E_INVALIDARG;
    return InsertMenuBefore(index == dynamicCount ? WString() : GetBarItemName(index), name, label, menu);
}

RCPtr<LMenuDescriptor>& LMainMenu::GetMenuDescriptor(RCPtr<LMenuDescriptor>& out, int32_t index) const
{
    const RCPtr<LComboMenu> item = GetBarItem(index);
    const RCPtr<LPopupMenu> popup = item ? item->GetPopupMenu() : nullptr;
    out = popup ? popup->GetMenuDescriptor() : nullptr;
    return out;
}

ZQRESULT LMainMenu::SetMenu(int32_t index, const RCPtr<LMenuDescriptor>& menu)
{
    const RCPtr<LComboMenu> item = GetBarItem(index);
    if (!item)
        return E_INVALIDARG;
    const RCPtr<LPopupMenu> popup = item->GetPopupMenu();
    return popup ? popup->SetMenuDescriptor(ConstRCPtr<LMenuDescriptor>(menu.Get())) : E_FAIL;
}

bool LMainMenu::SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater)
{
    if (mItemStateUpdater.Get() == updater.Get())
        return true;
    mItemStateUpdater = updater;
    return false;
}

// --- Routing ------------------------------------------------------------------------------------------------

ZQRESULT LMainMenu::UpdateMenuItemState(const ConstRCPtr<LMenuDescriptor>& menu, int32_t index,
                                        const WString& command, MenuItemInfo& info)
{
    if (!mItemStateUpdater)
        return S_FALSE;
    const ControlRCPtr control = mItemStateUpdater->GetControl();
    if (!control)
        return E_FAIL;
    return control->UpdateMenuItemState(menu, index, command, info);
}

// Each drop-down gets the new root window as default owner before the base handling runs.
void LMainMenu::ProcessRootWindowAquired()
{
    if (const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr()) {
        for (const RCPtr<LComboMenu>& item : GetBarItems()) {
            if (const RCPtr<LPopupMenu> popup = item->GetPopupMenu())
                (void)popup->SetDefaultOwner(rootWindow);
        }
    }
    LControl::ProcessRootWindowAquired();
}

void LMainMenu::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    LControl::ProcessConditionsChange(param);
    if (!param)
        return;
    // The saved focus is taken only on the transition into containing focus, not while that
    // condition stays set.
    if ((param->conditions & kConditionContainsFocus) &&
        !(param->previousConditions & kConditionContainsFocus)) {
        if (const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr())
            mRememberedFocus = rootWindow->GetSavedFocusControl();
    }
}

// Edit commands go to the remembered control when it is an edit target, else to the parent's edit
// target, or null without a parent.
ControlRCPtr LMainMenu::GetEditTarget()
{
    if (mRememberedFocus && mRememberedFocus->IsEditTarget())
        return mRememberedFocus;
    return mParent ? mParent->GetEditTarget() : nullptr;
}

}  // namespace ZQ
