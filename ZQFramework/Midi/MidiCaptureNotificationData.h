// ZQ::LMidiCaptureNotificationData: one captured MIDI message, attached to every "NID_MIDI_DATA_CAPTURED".
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Storage/ArrayBuffer.h"
#include "ZQFramework/Utilities/Storage/ReusePooled.h"
#include "ZQFramework/Utilities/Storage/StringT.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

// Made at a high rate on the input callback, so recycled through its own thread-safe pool; a short
// message's bytes fit inside the object.
class LMidiCaptureNotificationData : public virtual LRefCountedObject,
                                     public ReusePooled<LMidiCaptureNotificationData, 16, true> {
public:
    using Bytes = ArrayBufferM<signed char, 4, 1, 0, 1, 8, &GetSystemAllocator>;
    using SourceNameRCPtr = RCPtr<LStringWrapper>;

    // No bytes, time stamp 0; the source port is kept as an identity only (no reference).
    static RCPtr<LMidiCaptureNotificationData> Create(const LRefCountedObject* sourcePort,
                                                      const SourceNameRCPtr& sourceName);

    // Grows the bytes by count and copies the given bytes behind the old end.
    void AppendBytes(const void* bytes, uint32_t count);
    void SetTimeStamp(uint32_t timeStamp) { mTimeStamp = timeStamp; }

    // The port that captured the message: compare it, never call through it (the port may be gone).
    const LRefCountedObject* GetSourcePort() const { return mSourcePort; }
    const Bytes& GetBytes() const { return mBytes; }
    const signed char* GetData() const { return mBytes.GetData(); }
    uint32_t GetCount() const { return mBytes.GetCount(); }
    uint32_t GetTimeStamp() const { return mTimeStamp; }
    const SourceNameRCPtr& GetSourceName() const { return mSourceName; }

private:
    LMidiCaptureNotificationData(const LRefCountedObject* sourcePort, const SourceNameRCPtr& sourceName)
        : mSourcePort(sourcePort), mSourceName(sourceName)
    {
    }

    const LRefCountedObject* mSourcePort;
    Bytes mBytes;
    uint32_t mTimeStamp = 0;
    SourceNameRCPtr mSourceName;
};

using MidiCaptureNotificationDataRCPtr = RCPtr<LMidiCaptureNotificationData>;
using ConstMidiCaptureNotificationDataRCPtr = ConstRCPtr<LMidiCaptureNotificationData>;

}  // namespace ZQ
