// ZQ::LMidiCommInterface: the MIDI communication object: port lists, opening, sending, captured-data delivery.
#pragma once

#include <cstdint>
#include <span>

#include "ZQFramework/Midi/MidiFilter.h"
#include "ZQFramework/Notification/NotificationCenter.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Clients register with the object itself for "NID_MIDI_DATA_CAPTURED" and receive every captured
// message on the object's own worker thread. Ports are handed out as plain counted objects and stay
// open while held.
class LMidiCommInterface : public LNotificationDistributor {
public:
    // The numbered input port names; the second array is emptied and sized to the number of names.
    // S_OK, or E_FAIL when a device could not be described (the names read before it are kept).
    virtual ZQRESULT GetInputPortNames(Array<WString>& names, IArray<uint32_t>& second);
    virtual ZQRESULT GetOutputPortNames(Array<WString>& names, IArray<uint32_t>& second);
    virtual ZQRESULT GetCurrentTime(double& time) = 0;
    // S_OK with the port; E_INVALIDARG for a name several ports contain with none equal to it;
    // E_FAIL when no port was opened (the out port is then null).
    virtual ZQRESULT OpenCapturePort(const WString& name, RCPtr<LRefCountedObject>& port) = 0;
    virtual ZQRESULT OpenRenderPort(const WString& name, RCPtr<LRefCountedObject>& port) = 0;
    // The message length on success, else an error result.
    virtual int32_t SendMidiData(const ConstRCPtr<LRefCountedObject>& port,
                                 const ConstRCPtr<LIBuffer>& bytes) = 0;
    virtual int32_t SendMidiMessage(const ConstRCPtr<LRefCountedObject>& port,
                                    const IArray<signed char>& bytes) = 0;
    // The same send over a view of the caller's bytes, so a message built elsewhere goes out
    // without first being copied into an array.
    virtual int32_t SendMidiBytes(const ConstRCPtr<LRefCountedObject>& port,
                                  std::span<const uint8_t> bytes) = 0;
    // Returns the previous center.
    virtual RCPtr<LNotificationCenter> SetNotificationCenter(const RCPtr<LNotificationCenter>& center) = 0;
    virtual RCPtr<LNotificationCenter> GetNotificationCenter() = 0;
    // A copy of the client's filter, null when it has none.
    virtual RCPtr<LIMidiFilter> GetCaptureFilter(const RCPtr<LNotificationClient>& client) = 0;
    // Keeps a copy; a null filter removes the client's. Always S_OK.
    virtual ZQRESULT SetCaptureFilter(const RCPtr<LNotificationClient>& client,
                                      const RCPtr<LIMidiFilter>& filter) = 0;
};

using MidiCommInterfaceRCPtr = RCPtr<LMidiCommInterface>;
using ConstMidiCommInterfaceRCPtr = ConstRCPtr<LMidiCommInterface>;

}  // namespace ZQ
