// ZQ::LIMidiFilter: a client's capture filter, deciding message by message whether the client receives it.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// The filter table keeps copies, so a filter class implements CreateCopy.
class LIMidiFilter : public virtual LRefCountedObject {
public:
    // True when the client shall receive the message.
    virtual bool Accept(const signed char* bytes, uint32_t count) = 0;
};

using MidiFilterRCPtr = RCPtr<LIMidiFilter>;
using ConstMidiFilterRCPtr = ConstRCPtr<LIMidiFilter>;

}  // namespace ZQ
