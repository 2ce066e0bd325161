// ZQ::LMenuListBoxItem: construction only; the checked list row does the work.
#include "ZQFramework/Controls/MenuListBoxItem.h"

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

}  // namespace ZQ
