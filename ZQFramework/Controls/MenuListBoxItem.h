// ZQ::LMenuListBoxItem: the row of a popup menu, a checked list row that the skins give the menu looks.
#pragma once

#include "ZQFramework/Controls/CheckedListBoxItem.h"

namespace ZQ {

// No fields or behaviour of its own: the popup fills its "checkBox" and "hotKeyLabel" children.
class LMenuListBoxItem : public LCheckedListBoxItem {
public:
    LMenuListBoxItem(const ControlRCPtr& parent, const WString& name);
    ~LMenuListBoxItem() override;
};

}  // namespace ZQ
