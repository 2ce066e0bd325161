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

namespace {

// The ordinary (not internal) references, from the two counts read as one consistent pair. Other
// threads change them in pairs (a reference taken, then marked internal; a mark removed, then its
// reference released), and a plain read of one count and then the other can catch half of such a
// pair and see one ordinary reference too few: the release would then cut a living object's
// internal links (a distributor would drop every registration). The internal count is read on both
// sides of the reference count, and the pair is taken again when it moved.
int32_t OrdinaryReferences(const std::atomic<int32_t>& references, const std::atomic<int32_t>& internal)
{
    for (;;) {
        const int32_t internalBefore = internal.load();
        const int32_t counted = references.load();
        if (internal.load() == internalBefore)
            return counted - internalBefore;
    }
}

}  // namespace

int32_t LRefCountedObject::Release() const
{
    if (OrdinaryReferences(mReferenceCount, mInternalReferenceCount) == 1) {
        int32_t expected = 0;
        if (mReleaseGuard.compare_exchange_strong(expected, 1)) {
            // Asked again once the guard is ours, so a pair caught half-way would have to be
            // caught twice.
            if (OrdinaryReferences(mReferenceCount, mInternalReferenceCount) == 1 &&
                mInternalReferenceCount.load() > 0)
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
