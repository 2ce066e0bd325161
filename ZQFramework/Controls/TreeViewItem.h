// ZQ::LTreeViewItem: the row of the tree view, a checked row whose check box is the expander and which indents itself.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/CheckedListBoxItem.h"

namespace ZQ {

class LTreeViewItem : public LCheckedListBoxItem {
public:
    LTreeViewItem(const ControlRCPtr& parent, const WString& name);
    ~LTreeViewItem() override;

    static LTreeViewItem* Downcast(LControl* control) { return dynamic_cast<LTreeViewItem*>(control); }

    ZQRESULT Initialize() override;
    // Moves the row right by level expander widths (the "checkBox" width): the row's horizontal
    // layout keeps everything but its position's absolute offset. SetLayout's result.
    ZQRESULT SetIndentLevel(uint32_t level);
};

}  // namespace ZQ
