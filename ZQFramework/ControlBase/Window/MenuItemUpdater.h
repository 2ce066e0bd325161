// ZQ::LMenuItemUpdater: the object through which a popup menu asks a control about the state of its items.
#pragma once

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

class LControl;

// Its reference to the control is one of the control's internal references: the control's
// ReleaseInternalReferences cuts it, so an updater held elsewhere keeps nothing alive.
class LMenuItemUpdater : public virtual LRefCountedObject {
public:
    explicit LMenuItemUpdater(const RCPtr<LControl>& control);
    ~LMenuItemUpdater() override;

    // Null once the control has let go.
    const RCPtr<LControl>& GetControl() const { return mControl; }
    void ClearControl();

private:
    RCPtr<LControl> mControl;
};

}  // namespace ZQ
