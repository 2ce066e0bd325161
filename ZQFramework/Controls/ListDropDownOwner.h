// ZQ::IListDropDownOwner: marks a control that owns a drop-down list (combo boxes, combo menus).
#pragma once

namespace ZQ {

// A drop-down list whose parent is such an owner stays open when the button is released over the
// owner and hides itself when it is released outside both.
class IListDropDownOwner {
public:
    virtual ~IListDropDownOwner() = default;
};

}  // namespace ZQ
