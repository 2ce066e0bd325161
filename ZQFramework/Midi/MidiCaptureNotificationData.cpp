// The captured-data object: creation from its pool and growth of its bytes.
#include "ZQFramework/Midi/MidiCaptureNotificationData.h"

#include <cstring>

namespace ZQ {

RCPtr<LMidiCaptureNotificationData> LMidiCaptureNotificationData::Create(const LRefCountedObject* sourcePort,
                                                                         const SourceNameRCPtr& sourceName)
{
    // The constructor is private, so every object comes from here.
    return RCPtr<LMidiCaptureNotificationData>(new LMidiCaptureNotificationData(sourcePort, sourceName));
}

void LMidiCaptureNotificationData::AppendBytes(const void* bytes, uint32_t count)
{
    // Empty or null input leaves the bytes unchanged.
    if (count == 0 || bytes == nullptr)
        return;
    const uint32_t old = mBytes.GetCount();
    // A negative SetCount result means the growth failed; the throw comes before memcpy can write
    // past the old storage.
    if (mBytes.SetCount(old + count) < 0)
        ZQ_THROW_BAD_ALLOC();
    std::memcpy(mBytes.GetData() + old, bytes, count);
}

}  // namespace ZQ
