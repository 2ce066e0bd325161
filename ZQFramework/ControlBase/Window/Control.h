// ZQ::LControl: the base class of every control (the part the control factory relies on).
#pragma once

#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LControlDescriptor;
class LRootWindow;
class LStringTable;

// A control in a tree: a name, a parent, children, and at the top a root window. The rest of the
// control (layout, looks, input, notifications) is built on this.
class LControl : public virtual LRefCountedObject {
public:
    // Attaches the control to the parent when there is one.
    LControl(const RCPtr<LControl>& parent, const WString& name);
    ~LControl() override;

    const WString& GetName() const { return mName; }

    // Slot 16: the control's own string table.
    virtual const ConstRCPtr<LStringTable>& GetStringTable() const;
    // Slot 56: builds the control from a descriptor, or re-applies one to a live control.
    virtual ZQRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor);

    // The last child of that name; a null pointer when none.
    const RCPtr<LControl>& FindChild(const WString& name) const;
    // Only for a control without parent (else E_FAIL): keeps the root window and announces it.
    ZQRESULT SetRootWindow(const RCPtr<LRootWindow>& rootWindow);
    const RCPtr<LRootWindow>& GetRootWindow() const { return mRootWindow; }
    LControl* GetParent() const { return mParent; }

protected:
    virtual void ProcessRootWindowAquired() {}

private:
    WString mName;
    LControl* mParent = nullptr;
    RCPtr<LRootWindow> mRootWindow;
    std::vector<RCPtr<LControl>> mChildren;
};

}  // namespace ZQ
