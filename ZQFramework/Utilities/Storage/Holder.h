// A counted holder of one value, so a plain value can travel as a counted object.
#pragma once

#include <memory>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// The value lives in a cell of its own that the holder owns. Its text is the
// base text naming the holder's class.
template <class T>
class LHolder : public virtual LRefCountedObject {
public:
    // A value-initialised value (false, 0) for the caller to fill in.
    static RCPtr<LHolder> Create() { return RCPtr<LHolder>(new LHolder(std::make_unique<T>())); }
    static RCPtr<LHolder> Create(const T& value)
    {
        return RCPtr<LHolder>(new LHolder(std::make_unique<T>(value)));
    }

    T& GetValue() { return *mValue; }
    const T& GetValue() const { return *mValue; }
    void SetValue(const T& value) { *mValue = value; }

private:
    explicit LHolder(std::unique_ptr<T> value) : mValue(std::move(value)) {}

    std::unique_ptr<T> mValue;
};

}  // namespace ZQ
