// ZQ::LWinmmMidiComm: the communication object over the WinMM-model device layer: names, opening, sending.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Midi/MidiSystem.h"
#include "ZQFramework/Midi/MidiCommBase.h"
#include "ZQFramework/System/Mutex.h"

namespace ZQ {

class LWinmmMidiCapturePort;
class LWinmmMidiRenderPort;

class LWinmmMidiComm final : public LMidiCommBase {
public:
    // One entry of a numbered port list and the device it was listed from.
    struct PortEntry {
        WString name;  // as listed (numbered where repeated)
        uint32_t device = 0;
        WString deviceName;  // the device's own product name
    };
    // The device a port name designates.
    struct ResolvedDevice {
        uint32_t device = 0;
        WString deviceName;
    };

    // A new object with no open ports, working with the process's device layer as it is now.
    static RCPtr<LMidiCommInterface> Create();

    WString ToString() const override;
    ZQRESULT OpenCapturePort(const WString& name, RCPtr<LRefCountedObject>& port) override;
    ZQRESULT OpenRenderPort(const WString& name, RCPtr<LRefCountedObject>& port) override;
    int32_t SendMidiData(const ConstRCPtr<LRefCountedObject>& port,
                         const ConstRCPtr<LIBuffer>& bytes) override;
    int32_t SendMidiMessage(const ConstRCPtr<LRefCountedObject>& port,
                            const IArray<signed char>& bytes) override;
    int32_t SendMidiBytes(const ConstRCPtr<LRefCountedObject>& port, std::span<const uint8_t> bytes) override;

    // The length of the message on success; E_INVALIDARG for no render port of this object, no
    // bytes, or a short message with fewer bytes than its status needs; E_FAIL when the device
    // layer refuses the message or a system-exclusive send does not complete in time.
    int32_t SendBytes(const ConstRCPtr<LRefCountedObject>& port, const signed char* bytes, uint32_t count);

    // S_OK when the port was listed and is removed; E_FAIL when it was not, or when it was handed
    // out again meanwhile (it then stays).
    ZQRESULT RemoveCapturePort(LWinmmMidiCapturePort* port);
    ZQRESULT RemoveRenderPort(LWinmmMidiRenderPort* port);

    // For inspection: the ports open now.
    uint32_t GetCapturePortCount();
    uint32_t GetRenderPortCount();

    const std::shared_ptr<Platform::Midi::MidiSystem>& GetSystem() const { return mSystem; }
    const Platform::Timing& GetTiming() const { return mTiming; }

    // The numbered list of one direction's ports: S_OK, or E_FAIL when a device could not be
    // described (the entries before it are kept).
    static ZQRESULT ListPorts(Platform::Midi::MidiSystem& system, Platform::Midi::Direction direction,
                              std::vector<PortEntry>& entries);
    // Every repeated name, the first included, becomes "name (n)", grouped where it first occurs.
    static std::vector<PortEntry> NumberDuplicateNames(std::vector<PortEntry> entries);
    static void SplitPortName(const WString& name, WString& base, int32_t& index);
    // The number of names containing the request (case-insensitive), 1 at once for an equal name;
    // index: the equal name, else the first containing one, else -1.
    static int32_t FindPortName(const IArray<WString>& names, const WString& name, int32_t& index);
    // The device for a port name: the listed entry equal to it (case-insensitive), else the n-th
    // device whose name ends with the name's base. MidiOk, or MidiNoDriver when none matches.
    static Platform::Midi::MidiResult ResolveDevice(Platform::Midi::MidiSystem& system,
                                                    Platform::Midi::Direction direction, const WString& name,
                                                    ResolvedDevice& out);

private:
    explicit LWinmmMidiComm(std::shared_ptr<Platform::Midi::MidiSystem> system);
    ~LWinmmMidiComm() override;

    // Declared first, so they go last (after the ports, which are gone before the object can go).
    std::shared_ptr<Platform::Midi::MidiSystem> mSystem;
    Platform::Timing mTiming;
    // Each listed port's reference is marked internal: a port lives while somebody outside holds it.
    std::vector<RCPtr<LWinmmMidiCapturePort>> mCapturePorts;
    std::vector<RCPtr<LWinmmMidiRenderPort>> mRenderPorts;
    Mutex mPortListLock;
};

using WinmmMidiCommRCPtr = RCPtr<LWinmmMidiComm>;

}  // namespace ZQ
