// ZQ::LTreeViewItem: the tree row's indentation by its item's depth.
#include "ZQFramework/Controls/TreeViewItem.h"

namespace ZQ {

LTreeViewItem::LTreeViewItem(const ControlRCPtr& parent, const WString& name)
    : LCheckedListBoxItem(parent, name)
{
}

LTreeViewItem::~LTreeViewItem() = default;

ZQRESULT LTreeViewItem::Initialize()
{
    return LCheckedListBoxItem::Initialize();
}

ZQRESULT LTreeViewItem::SetIndentLevel(uint32_t level)
{
    const RCPtr<LButton> expander = GetCheckBox();
    // One indent step is the expander's current width; without an expander every level indents by
    // 0. Example: level 2 with width 16 gives an offset of 32.
    const double width = expander ? expander->GetRect().width : 0.0;
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    (void)GetLayout(0, position, size);
    position.absolute = static_cast<double>(level) * width;
    return SetLayout(0, position, size);
}

}  // namespace ZQ
