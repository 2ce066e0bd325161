// ZQ::LControl: name, parent, children and root window of a control.
#include "ZQFramework/ControlBase/Window/Control.h"

#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQ {

LControl::LControl(const RCPtr<LControl>& parent, const WString& name) : mName(name), mParent(parent.Get())
{
    if (mParent)
        mParent->mChildren.emplace_back(this);
}

LControl::~LControl() = default;

const ConstRCPtr<LStringTable>& LControl::GetStringTable() const
{
    return NullRCPtr<LStringTable>();
}

ZQRESULT LControl::ApplyDescriptor(const RCPtr<LControlDescriptor>&)
{
    return E_NOTIMPL;
}

const RCPtr<LControl>& LControl::FindChild(const WString& name) const
{
    static const RCPtr<LControl>* const none = new RCPtr<LControl>();
    for (auto child = mChildren.rbegin(); child != mChildren.rend(); ++child) {
        if ((*child)->mName.SharesBufferWith(name) || (*child)->mName == name)
            return *child;
    }
    return *none;
}

ZQRESULT LControl::SetRootWindow(const RCPtr<LRootWindow>& rootWindow)
{
    if (mParent)
        return E_FAIL;
    mRootWindow = rootWindow;
    ProcessRootWindowAquired();
    return S_OK;
}

}  // namespace ZQ
