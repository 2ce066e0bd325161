// ZQ::LMenuListBoxItem: the row of a popup menu, a checked list row that the skins give the menu looks.
#pragma once

#include "ZQFramework/Controls/CheckedListBoxItem.h"

namespace ZQ {

// No fields of its own: the popup fills its "checkBox" and "hotKeyLabel" children. A row takes the
// pointer over its whole rectangle, also where its look is transparent (skins draw menus that way).
class LMenuListBoxItem : public LCheckedListBoxItem {
public:
    LMenuListBoxItem(const ControlRCPtr& parent, const WString& name);
    ~LMenuListBoxItem() override;

    bool IsTransparentAtPoint(const PointL& point) override;
    // A command the owner switched off: the row stays a disabled control and shows the disabled look.
    bool IsItemEnabled() const override;
};

}  // namespace ZQ
