// The intrusively counted base of every framework object, and its pointers.
#pragma once

#include <atomic>
#include <cstdint>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/ObjectBase/StringFwd.h"
#include "ZQFramework/ObjectBase/TypeName.h"

namespace ZQ {

struct IStringable {
    virtual WString ToString() const = 0;

protected:
    ~IStringable() = default;
};

struct IUndoable : IStringable {
    virtual void Undo() = 0;

protected:
    ~IUndoable() = default;
};

template <class T, class P = T*>
class ConstRCPtr;
template <class T, class P = T*>
class RCPtr;

class LRefCountedObject : public IUndoable {
public:
    LRefCountedObject() = default;
    // A copy is a new object: its counts are never taken from the original.
    LRefCountedObject(const LRefCountedObject&) : LRefCountedObject() {}
    LRefCountedObject& operator=(const LRefCountedObject&) { return *this; }

    WString ToString() const override;
    void Undo() override;
    virtual int32_t AddRef() const;
    virtual int32_t Release() const;
    // Drops the references that the framework's own structures hold; 0 when
    // only the caller's reference is left.
    virtual ZQRESULT ReleaseInternalReferences();
    virtual RCPtr<LRefCountedObject> CreateCopy() const;
    virtual ~LRefCountedObject() = default;

    // Marking unshareable needs a sole holder; marking shareable never fails.
    void SetUnshareable(bool unshareable);
    bool IsShareable() const { return mShareable; }

    int32_t GetReferenceCount() const { return mReferenceCount.load(); }
    int32_t GetInternalReferenceCount() const { return mInternalReferenceCount.load(); }

    // A holder inside the framework's own structures marks its reference as
    // internal after taking it, and unmarks it before releasing it.
    void AddInternalReference() const { mInternalReferenceCount.fetch_add(1); }
    void RemoveInternalReference() const { mInternalReferenceCount.fetch_sub(1); }

private:
    mutable std::atomic<int32_t> mReferenceCount{0};
    mutable std::atomic<int32_t> mInternalReferenceCount{0};
    mutable std::atomic<int32_t> mReleaseGuard{0};
    bool mShareable = true;
};

}  // namespace ZQ

#include "ZQFramework/ObjectBase/RCPtr.h"
