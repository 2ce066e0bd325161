// ZQ::ListBoxItemRecord: one item of a list box as the list keeps it and a row copies it.
#pragma once

#include "ZQFramework/ObjectBase/TaggableObject.h"

namespace ZQ {

// Lists with larger records (checked lists, trees) derive from it; a row reads only these fields.
struct ListBoxItemRecord {
    RCPtr<LTaggableObject> data;
    // The item is selected from 0.5 on.
    double value = 0.0;
    bool alternate = false;
    bool disabled = false;
    // Takes no row; skipped by scrolling and keys.
    bool hidden = false;
};

}  // namespace ZQ
