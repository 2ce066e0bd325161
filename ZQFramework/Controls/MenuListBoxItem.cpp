// ZQ::LMenuListBoxItem: the checked list row that also follows its command's enabled state.
#include "ZQFramework/Controls/MenuListBoxItem.h"

#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"

namespace ZQ {

LMenuListBoxItem::LMenuListBoxItem(const ControlRCPtr& parent, const WString& name)
    : LCheckedListBoxItem(parent, name)
{
}

LMenuListBoxItem::~LMenuListBoxItem() = default;

bool LMenuListBoxItem::IsTransparentAtPoint(const PointL&)
{
    return false;
}

bool LMenuListBoxItem::IsItemEnabled() const
{
    const auto* item = dynamic_cast<const LMenuItemDescriptor*>(mItemData.Get());
    return !item || item->IsEnabled();
}

}  // namespace ZQ
