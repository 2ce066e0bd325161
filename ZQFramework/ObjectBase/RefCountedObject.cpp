// The counted base: release with internal references, copy-on-write marking.
#include "ZQFramework/ObjectBase/RefCountedObject.h"

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

WString LRefCountedObject::ToString() const
{
    const std::string text = "LRefCountedObject::ToString() not overridden. Returning TypeName: " +
                             TypeName(typeid(*this));
    return WString(text.c_str());
}

void LRefCountedObject::Undo()
{
    ZQ_THROW_LOGIC_ERROR("Undo() not implemented for RefCountedObject");
}

int32_t LRefCountedObject::AddRef() const
{
    return mReferenceCount.fetch_add(1) + 1;
}

int32_t LRefCountedObject::Release() const
{
    const int32_t ordinary = mReferenceCount.load() - mInternalReferenceCount.load();
    if (ordinary == 1) {
        int32_t expected = 0;
        if (mReleaseGuard.compare_exchange_strong(expected, 1)) {
            if (mInternalReferenceCount.load() > 0)
                (void)const_cast<LRefCountedObject*>(this)->ReleaseInternalReferences();
            if (mReferenceCount.load() != 1) {
                expected = 1;
                mReleaseGuard.compare_exchange_strong(expected, 0);
            }
        }
    }
    const int32_t remaining = mReferenceCount.fetch_sub(1) - 1;
    if (remaining == 0)
        delete this;
    return remaining;
}

ZQRESULT LRefCountedObject::ReleaseInternalReferences()
{
    return (mInternalReferenceCount.load() == 0 && mReferenceCount.load() == 1) ? S_OK : E_FAIL;
}

RCPtr<LRefCountedObject> LRefCountedObject::CreateCopy() const
{
    ZQ_THROW_LOGIC_ERROR("CreateCopy() not implemented for RefCountedObject");
}

void LRefCountedObject::SetUnshareable(bool unshareable)
{
    if (unshareable && mReferenceCount.load() > 1)
        ZQ_THROW_RUNTIME_ERROR();
    mShareable = !unshareable;
}

}  // namespace ZQ
