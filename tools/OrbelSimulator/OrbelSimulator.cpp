// The simulated ORBEL: its firmware ('p', 'r'), its bootloader (C0-C8), flash, transcript and faults.
#include "tools/OrbelSimulator/OrbelSimulator.h"
#include "tools/OrbelSimulator/SimulatedFlash.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "Panel/Engine/BootloaderMessages.h"
#include "Panel/Engine/Crc32.h"
#include "Panel/Engine/FirmwareImage.h"
#include "Panel/Engine/LittleEndian.h"
#include "Platform/Bytes/ByteReader.h"

using Platform::Midi::DeviceId;
using Platform::Midi::MidiResult;
using Platform::Midi::VirtualDeviceFaults;
using Platform::Midi::VirtualDeviceOptions;
using Platform::Midi::VirtualHub;
using Clock = std::chrono::steady_clock;

// The mode names used in the transcript and state output, such as "mode=bootloader". Returns "?"
// only for a value outside the enumerators.
const char* SimulatorModeName(SimulatorMode mode)
{
    switch (mode) {
    case SimulatorMode::kFirmware:
        return "firmware";
    case SimulatorMode::kBootloader:
        return "bootloader";
    case SimulatorMode::kAbsent:
        return "absent";
    }
    return "?";
}

// Readable names for the fault actions, worded apart from the --fault words that orbel-sim parses.
// Returns "?" only for a value outside the enumerators.
const char* FaultActionName(FaultAction action)
{
    switch (action) {
    case FaultAction::kDropReply:
        return "drop reply";
    case FaultAction::kDelayReply:
        return "delay reply";
    case FaultAction::kDuplicateReply:
        return "duplicate reply";
    case FaultAction::kCorruptReply:
        return "corrupt reply";
    case FaultAction::kWrongCrc:
        return "wrong CRC";
    case FaultAction::kWrongCode:
        return "wrong code";
    case FaultAction::kWrongIndex:
        return "wrong index";
    case FaultAction::kWrongCount:
        return "wrong count";
    case FaultAction::kDropData:
        return "drop data";
    case FaultAction::kVanish:
        return "vanish";
    case FaultAction::kOldVersion:
        return "old version";
    case FaultAction::kNoise:
        return "noise";
    }
    return "?";
}

namespace {

// A u32 field of received bytes; the bytes a short message lacks read as zero.
uint32_t FieldAt(std::span<const uint8_t> body, size_t offset)
{
    return static_cast<uint32_t>(Platform::Bytes::ByteReader(body).From(offset).UIntUpTo(4));
}

// Builds a transcript entry from raw bytes. The type is taken only from a bootloader SysEx header
// long enough to hold it. Only bootloader-type messages have their body unpacked from 7-bit form
// and their code read from it; other messages keep the entry's defaults for those fields.
TranscriptEntry Describe(TranscriptEntry::Kind kind, const std::vector<uint8_t>& message)
{
    TranscriptEntry entry;
    entry.kind = kind;
    entry.time = Clock::now();
    entry.message = message;
    if (IsBootloaderSysExHeader(message) && message.size() > kMessageTypeOffset)
        entry.type = message[kMessageTypeOffset];
    if (entry.type == kMessageBootloader) {
        UnpackSevenBit(message, entry.body);
        if (entry.body.size() > kBodyCodeOffset)
            entry.code = entry.body[kBodyCodeOffset];
    }
    return entry;
}

// The pause between a noise burst and the reply that follows it (see SendReply).
constexpr std::chrono::milliseconds kNoiseGap{40};

// A reply before faults act on it; built into bytes only when it goes out.
struct ReplySpec {
    // kQuery replies come from BuildQueryReplyMessage. Every other kind becomes a bootloader
    // message whose command bytes are the code followed by that kind's payload; kReady has no
    // payload.
    enum class Kind { kQuery, kReady, kValue, kRegionSelected, kRegionCount };
    Kind kind = Kind::kValue;
    uint8_t code = 0;
    uint32_t value = 0;  // value replies: the value; 0x83: the region index; 0x84: the count
    uint32_t word = 0;   // 0x83: the device word
    std::array<uint8_t, 4> version{};
    // Starts from the handler and grows by replyDelay and any delay faults. copies, corrupt and
    // noise are changed only by faults in Answer.
    std::chrono::milliseconds delay{0};
    uint32_t copies = 1;
    bool corrupt = false;
    bool noise = false;
};

}  // namespace

// Held by shared_ptr so port callbacks can keep a weak_ptr; a message arriving after the Impl is
// gone then does nothing. Received messages are posted as jobs to one device thread and handled
// there one at a time. Accessors and fault changes from other threads go through mStateLock.
class OrbelSimulator::Impl : public std::enable_shared_from_this<Impl> {
public:
    Impl(std::shared_ptr<VirtualHub> hub, OrbelSimulatorOptions options)
        : mHub(std::move(hub)), mOptions(std::move(options)), mVersion(mOptions.version)
    {
    }

    void Start()
    {
        // The thread runs before the start-mode ports appear. A start mode of kAbsent begins with
        // no ports at all.
        mThread = std::thread([this] { Run(); });
        if (mOptions.startMode != SimulatorMode::kAbsent)
            Appear(mOptions.startMode);
    }

    void Shutdown()
    {
        {
            std::lock_guard<std::mutex> lock(mQueueLock);
            // Set under the queue lock, so Post refuses every new job from here on and Run exits
            // after its current job. Jobs still queued never run.
            mStopping = true;
        }
        mQueueChanged.notify_all();
        if (mThread.joinable())
            mThread.join();
        // Ports are removed only after the thread has joined, and without a ports-gone entry.
        RemovePorts(false);
    }

    // --- the device's thread ---------------------------------------------------------------

    void Post(std::chrono::milliseconds delay, std::function<void()> job)
    {
        {
            // Queues job to run on the device's thread once delay has passed. The job is silently
            // dropped once Shutdown has begun.
            std::lock_guard<std::mutex> lock(mQueueLock);
            if (mStopping)
                return;
            mJobs.emplace(Clock::now() + delay, std::move(job));  // equal times keep their order
        }
        mQueueChanged.notify_all();
    }

    // Runs due jobs in time order. The lock is released around each job, so a job can Post further
    // jobs (Post takes the same lock) and other threads can queue work meanwhile.
    void Run()
    {
        std::unique_lock<std::mutex> lock(mQueueLock);
        while (!mStopping) {
            if (mJobs.empty()) {
                mQueueChanged.wait(lock);
                continue;
            }
            auto first = mJobs.begin();
            if (first->first > Clock::now()) {
                // Wakes at the earliest due time or when Post or Shutdown notifies. It then
                // re-examines the queue from the start, so a newly posted earlier job runs first.
                mQueueChanged.wait_until(lock, first->first);
                continue;
            }
            std::function<void()> job = std::move(first->second);
            mJobs.erase(first);
            lock.unlock();
            job();
            lock.lock();
        }
    }

    // --- ports ----------------------------------------------------------------------------

    void Appear(SimulatorMode mode)
    {
        // Appear(kAbsent) is a removal with no return.
        if (mode == SimulatorMode::kAbsent) {
            Vanish(std::nullopt, std::chrono::milliseconds{0});
            return;
        }
        // Port changes take mPortLock first and mStateLock only briefly inside it, the same order
        // SetOccupied keeps.
        std::lock_guard<std::mutex> portLock(mPortLock);
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            // Already present in this mode, so nothing changes and no transcript entry is added.
            if (mMode == mode && mInput)
                return;
        }
        // The other mode's ports are removed without a ports-gone entry; only the ports-back entry
        // below marks the switch.
        RemovePortsLocked(false);
        const bool firmware = mode == SimulatorMode::kFirmware;
        const VirtualDeviceOptions deviceOptions{mOptions.exclusivePorts};
        const DeviceId input = mHub->AddInput(firmware ? mOptions.normalInputName : mOptions.updateInputName,
                                              deviceOptions);
        std::weak_ptr<Impl> weak = weak_from_this();
        // Messages the host sends to this output are not handled on the hub's thread but posted to
        // the device thread. Once the Impl is gone, the weak_ptr makes a late callback a no-op.
        const DeviceId output = mHub->AddOutput(
            firmware ? mOptions.normalOutputName : mOptions.updateOutputName, deviceOptions,
            [weak](DeviceId, const std::vector<uint8_t>& message) {
                if (std::shared_ptr<Impl> self = weak.lock())
                    self->Post(std::chrono::milliseconds{0},
                               [raw = self.get(), message] { raw->Handle(message); });
            });
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            mInput = input;
            mOutput = output;
            mMode = mode;
        }
        // Gives the new ports the current occupied state and send-done delay.
        ApplyDeviceFaults();
        TranscriptEntry entry;
        entry.kind = TranscriptEntry::Kind::kPortsBack;
        entry.time = Clock::now();
        entry.mode = mode;
        mTranscript.Add(std::move(entry));
        // Wakes WaitForMode callers. The notify happens outside mStateLock, and the waiters
        // re-check mMode under it.
        mModeChanged.notify_all();
    }

    // The ports go at once. With a returnMode, the device reappears in that mode after delay as a
    // job on its own thread; without one it stays absent until Appear is called.
    void Vanish(std::optional<SimulatorMode> returnMode, std::chrono::milliseconds delay)
    {
        {
            std::lock_guard<std::mutex> portLock(mPortLock);
            RemovePortsLocked(true);
        }
        if (returnMode) {
            const SimulatorMode mode = *returnMode;
            Post(delay, [this, mode] { Appear(mode); });
        }
    }

    void RemovePorts(bool record)
    {
        std::lock_guard<std::mutex> portLock(mPortLock);
        RemovePortsLocked(record);
    }

    // The caller holds mPortLock. Both ids are taken and mMode set to absent under mStateLock, and
    // the hub is called only after that lock is released. A ports-gone entry is added only when
    // record is set and ports existed, so repeated removals add nothing.
    void RemovePortsLocked(bool record)
    {
        std::optional<DeviceId> input;
        std::optional<DeviceId> output;
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            input = std::exchange(mInput, std::nullopt);
            output = std::exchange(mOutput, std::nullopt);
            mMode = SimulatorMode::kAbsent;
        }
        if (output)
            mHub->Remove(*output);
        if (input)
            mHub->Remove(*input);
        if ((input || output) && record) {
            TranscriptEntry entry;
            entry.kind = TranscriptEntry::Kind::kPortsGone;
            entry.time = Clock::now();
            mTranscript.Add(std::move(entry));
        }
        mModeChanged.notify_all();
    }

    void ApplyDeviceFaults()
    {
        std::optional<DeviceId> input;
        std::optional<DeviceId> output;
        bool occupied;
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            input = mInput;
            output = mOutput;
            occupied = mOccupied;
        }
        VirtualDeviceFaults faults;
        // Occupied ports refuse to open with MidiAllocated.
        faults.refuseOpen = occupied ? Platform::Midi::MidiAllocated : Platform::Midi::MidiOk;
        if (input)
            mHub->SetFaults(*input, faults);
        // Set after the input got its faults, so only the output carries the send-done delay.
        faults.doneDelay = mOptions.sendDoneDelay;
        if (output)
            mHub->SetFaults(*output, faults);
    }

    // The flag is stored and mStateLock released before mPortLock is taken, keeping the
    // port-then-state lock order that Appear uses.
    void SetOccupied(bool occupied)
    {
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            mOccupied = occupied;
        }
        std::lock_guard<std::mutex> portLock(mPortLock);
        ApplyDeviceFaults();
    }

    // --- sending ------------------------------------------------------------------------------

    void Feed(const std::vector<uint8_t>& bytes)
    {
        // Records every outgoing message as sent, even one that cannot be delivered. A missing
        // input port or a hub refusal only adds the note.
        std::optional<DeviceId> input;
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            input = mInput;
        }
        TranscriptEntry entry = Describe(TranscriptEntry::Kind::kSent, bytes);
        if (!input || mHub->Feed(*input, bytes) != Platform::Midi::MidiOk)
            entry.note = "not delivered: the ports are gone";
        mTranscript.Add(std::move(entry));
    }

    // Sends a burst of unrelated messages, each recorded in the transcript like any other sent
    // message.
    void FeedNoise()
    {
        Feed({0xF8});
        Feed({0x90, 0x3C, 0x64});
        Feed({0xFE});
        Feed({0xF0, 0x7E, 0x7F, 0x06, 0x02, 0xF7});
        Feed({0xF0, 0x00, 0x20, 0x29, 0x02, 0x0C, 0x00, 0xF7});
        // An 's' message whose body is one byte short of a reply.
        std::vector<uint8_t> shortReply;
        const std::array<unsigned char, 0> none{};
        BuildBootloaderMessage(shortReply, mOptions.wordA, mOptions.wordB, none);
        Feed(shortReply);
    }

    std::vector<uint8_t> Build(const ReplySpec& spec) const
    {
        std::vector<uint8_t> message;
        std::vector<unsigned char> command{spec.code};
        switch (spec.kind) {
        case ReplySpec::Kind::kQuery:
            BuildQueryReplyMessage(message, mOptions.wordA, mOptions.wordB, spec.version);
            return message;
        case ReplySpec::Kind::kReady:
            break;
        case ReplySpec::Kind::kValue:
            AppendU32LE(command, spec.value);
            break;
        case ReplySpec::Kind::kRegionSelected:
            AppendU32LE(command, spec.word);
            AppendU32LE(command, spec.value);
            break;
        case ReplySpec::Kind::kRegionCount:
            command.push_back(static_cast<unsigned char>(spec.value));
            break;
        }
        BuildBootloaderMessage(message, mOptions.wordA, mOptions.wordB, command);
        // Flips the lowest bit of the second-to-last byte of the finished message; a message
        // shorter than 3 bytes goes out unchanged.
        if (spec.corrupt && message.size() >= 3)
            message[message.size() - 2] ^= 0x01;
        return message;
    }

    void SendReply(ReplySpec spec)
    {
        // replyDelay from the options adds to any delay from faults. With a total of zero the
        // reply goes out at once on the calling thread; otherwise it is posted. For example, a 100
        // ms fault delay plus noise sends the burst after 100 ms and the reply 40 ms after that.
        spec.delay += mOptions.replyDelay;
        // Built now, so the bytes reflect every change Answer made to spec before this call.
        const std::vector<uint8_t> bytes = Build(spec);
        const bool noise = spec.noise;
        const uint32_t copies = spec.copies;
        auto job = [this, bytes, noise, copies] {
            auto reply = [this, bytes, copies] {
                for (uint32_t k = 0; k < copies; ++k)
                    Feed(bytes);
            };
            if (!noise) {
                reply();
                return;
            }
            // A burst of SysEx can use up the host's input buffers; the reply follows after a gap,
            // as it would on a real line.
            FeedNoise();
            Post(kNoiseGap, reply);
        };
        if (spec.delay.count() > 0)
            Post(spec.delay, job);
        else
            job();
    }

    // --- faults -------------------------------------------------------------------------------

    struct ArmedFault {
        SimulatorFault fault;
        // Counts every message that passes the fault's filters, whether or not the fault fired on
        // it.
        uint32_t matches = 0;
    };

    // The faults that fire on this message, counting the match of each.
    std::vector<SimulatorFault> Fire(uint8_t key, std::optional<uint32_t> packet)
    {
        // Filters by message key, then by selected region and by packet number when the fault
        // names them; a fault naming a packet never matches a call without one. Occurrence 0 fires
        // on every match; otherwise the fault fires only on that match. With occurrence 2, a fault
        // fires on the second matching message and never again.
        std::vector<SimulatorFault> fired;
        std::lock_guard<std::mutex> lock(mStateLock);
        for (ArmedFault& armed : mFaults) {
            const SimulatorFault& f = armed.fault;
            if (f.message != key)
                continue;
            // Uses mSelected at the time of the message, so a region fault cannot fire before any
            // region has been selected.
            if (f.region && (!mSelected || *mSelected != *f.region))
                continue;
            if (f.packet && (!packet || *packet != *f.packet))
                continue;
            ++armed.matches;
            if (f.occurrence == 0 || armed.matches == f.occurrence)
                fired.push_back(f);
        }
        return fired;
    }

    static bool Has(const std::vector<SimulatorFault>& fired, FaultAction action)
    {
        for (const SimulatorFault& f : fired) {
            if (f.action == action)
                return true;
        }
        return false;
    }

    void Note(std::string text)
    {
        TranscriptEntry entry;
        entry.kind = TranscriptEntry::Kind::kNote;
        entry.time = Clock::now();
        entry.note = std::move(text);
        mTranscript.Add(std::move(entry));
    }

    // Applies the fired faults to the reply and sends it, unless a fault took it away.
    void Answer(ReplySpec spec, const std::vector<SimulatorFault>& fired)
    {
        // Faults act in the order they were added. A drop or vanish ends the reply at its place in
        // that order and ignores the faults after it; the others only change spec. drop-data and
        // old-version leave the reply alone, because Data and End read them directly.
        for (const SimulatorFault& f : fired) {
            switch (f.action) {
            case FaultAction::kDropReply:
                Note("reply dropped");
                return;
            case FaultAction::kVanish:
                Note("vanished instead of answering");
                Vanish(f.returnMode, f.delay);
                return;
            case FaultAction::kDelayReply:
                spec.delay += f.delay;
                break;
            case FaultAction::kDuplicateReply:
                spec.copies = 2;
                break;
            case FaultAction::kCorruptReply:
                spec.corrupt = true;
                break;
            case FaultAction::kWrongCrc:
                // Adds 1 only to value replies, so 0xFFFFFFFF wraps to 0; on other reply kinds it
                // has no effect.
                if (spec.kind == ReplySpec::Kind::kValue)
                    spec.value += 1;
                break;
            case FaultAction::kWrongCode:
                // Replaces the code with the low byte of the fault's value.
                spec.code = static_cast<uint8_t>(f.value);
                break;
            case FaultAction::kWrongIndex:
                if (spec.kind == ReplySpec::Kind::kRegionSelected)
                    spec.value = f.value;
                break;
            case FaultAction::kWrongCount:
                if (spec.kind == ReplySpec::Kind::kRegionCount)
                    spec.value = f.value;
                break;
            case FaultAction::kNoise:
                spec.noise = true;
                break;
            case FaultAction::kDropData:
            case FaultAction::kOldVersion:
                break;
            }
        }
        SendReply(spec);
    }

    // --- the device's behaviour ---------------------------------------------------------------

    void Handle(const std::vector<uint8_t>& message)
    {
        // Every received message is recorded first, with the mode it arrived in, and then
        // dispatched. An absent device only records it.
        TranscriptEntry entry = Describe(TranscriptEntry::Kind::kReceived, message);
        const uint8_t type = entry.type;
        const std::vector<uint8_t> body = entry.body;
        SimulatorMode mode;
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            mode = mMode;
        }
        entry.mode = mode;
        mTranscript.Add(std::move(entry));

        if (mode == SimulatorMode::kFirmware)
            HandleFirmware(type);
        else if (mode == SimulatorMode::kBootloader)
            HandleBootloader(type, body);
    }

    void HandleFirmware(uint8_t type)
    {
        if (type == kMessageQuery) {
            ReplySpec spec;
            spec.kind = ReplySpec::Kind::kQuery;
            {
                std::lock_guard<std::mutex> lock(mStateLock);
                spec.version = mVersion;
            }
            Answer(spec, Fire(kMessageQuery, std::nullopt));
        } else if (type == kMessageEnterUpdateMode) {
            // A drop fault makes the restart request be ignored, and a vanish fault picks its own
            // return mode and delay. Otherwise the firmware ports go and bootloader ports appear
            // after restartDelay. No reply is ever sent for this message.
            const std::vector<SimulatorFault> fired = Fire(kMessageEnterUpdateMode, std::nullopt);
            if (Has(fired, FaultAction::kDropReply)) {
                Note("restart request ignored");
                return;
            }
            for (const SimulatorFault& f : fired) {
                if (f.action == FaultAction::kVanish) {
                    Vanish(f.returnMode, f.delay);
                    return;
                }
            }
            Vanish(SimulatorMode::kBootloader, mOptions.restartDelay);
        } else {
            Note("ignored by the firmware");
        }
    }

    void HandleBootloader(uint8_t type, const std::vector<uint8_t>& body)
    {
        if (type == kMessageQuery) {
            ReplySpec spec;
            spec.kind = ReplySpec::Kind::kQuery;  // version 0.0.0.0: update mode
            Answer(spec, Fire(kMessageQuery, std::nullopt));
            return;
        }
        // Non-bootloader messages, and bodies too short to hold a code, are noted and otherwise
        // ignored.
        if (type != kMessageBootloader || body.size() <= kBodyCodeOffset) {
            Note("ignored by the bootloader");
            return;
        }
        const uint8_t code = body[kBodyCodeOffset];
        switch (code) {
        case kCommandStart: {
            ReplySpec spec;
            spec.kind = ReplySpec::Kind::kReady;
            spec.code = kReplyReady;
            Answer(spec, Fire(code, std::nullopt));
            break;
        }
        case kCommandEnd:
            End(Fire(code, std::nullopt));
            break;
        case kCommandAskRegionCount: {
            ReplySpec spec;
            spec.kind = ReplySpec::Kind::kRegionCount;
            spec.code = kReplyRegionCount;
            spec.value = mOptions.regionCount;
            Answer(spec, Fire(code, std::nullopt));
            break;
        }
        case kCommandRegionCount: {
            std::lock_guard<std::mutex> lock(mStateLock);
            // Stores the count the host sent, or 0 when the body has no argument byte. No reply is
            // sent.
            mToldCount = body.size() > kBodyArgumentsOffset ? body[kBodyArgumentsOffset] : 0;
            break;
        }
        case kCommandSelectRegion: {
            // Stored before Fire runs, so a region fault on the select command matches the newly
            // selected index.
            const uint32_t index = FieldAt(body, kBodyArgumentsOffset);
            {
                std::lock_guard<std::mutex> lock(mStateLock);
                mSelected = index;
            }
            ReplySpec spec;
            spec.kind = ReplySpec::Kind::kRegionSelected;
            spec.code = kReplyRegionSelected;
            spec.word = mOptions.wordA;
            spec.value = index;
            Answer(spec, Fire(code, std::nullopt));
            break;
        }
        case kCommandRegionHeader: {
            {
                std::lock_guard<std::mutex> lock(mStateLock);
                // A header sent before any select is stored as region 0.
                const uint32_t region = mSelected.value_or(0);
                // Stored without the bytes before kBodyArgumentsOffset, which is why the verify
                // lookup below shifts its field offset.
                mHeaders[region] = std::vector<uint8_t>(body.begin() + kBodyArgumentsOffset, body.end());
                // A new header restarts its region: the CRC chain starts again from 0, any earlier
                // verify result is forgotten, and packet numbers count from 1 again.
                mRegionCrc[region] = 0;
                mVerified.erase(region);
                mPacket = 0;
            }
            ReplySpec spec;
            // kind stays kValue with value 0.
            spec.code = kReplyValue;
            Answer(spec, Fire(code, std::nullopt));
            break;
        }
        case kCommandSectionData:
        case kCommandSectionDataAcknowledged:
            Data(code, body);
            break;
        case kCommandVerifyRegion: {
            const uint32_t index = FieldAt(body, kBodyArgumentsOffset);
            ReplySpec spec;
            spec.code = kReplyValue;
            {
                std::lock_guard<std::mutex> lock(mStateLock);
                // operator[] inserts 0 for a region that got no header or data, so a verify of it
                // answers 0.
                spec.value = mRegionCrc[index];
                const auto header = mHeaders.find(index);
                // Verified only when a header exists for the index and its verify field equals the
                // CRC chain. A short header reads its missing bytes as zero through FieldAt.
                mVerified[index] = header != mHeaders.end() &&
                                   FieldAt(header->second, kRegionVerifyValueOffset -
                                                               kRegionCommandBytesOffset) == spec.value;
            }
            Answer(spec, Fire(code, std::nullopt));
            break;
        }
        default:
            Note("unknown bootloader command");
            break;
        }
    }

    void Data(uint8_t code, const std::vector<uint8_t>& body)
    {
        // After the code the body holds a u32 address, one length byte, then the data.
        const uint32_t address = FieldAt(body, kBodyArgumentsOffset);
        const size_t lengthAt = kBodyArgumentsOffset + 4;
        const size_t dataAt = lengthAt + 1;
        size_t length = body.size() > lengthAt ? body[lengthAt] : 0;
        // Clamps the length to the bytes present: a length byte of 10 followed by only 3 data
        // bytes writes 3. A body that ends at or before the length byte writes nothing.
        length = body.size() > dataAt ? std::min(length, body.size() - dataAt) : 0;
        const std::span<const unsigned char> data(body.data() + std::min(dataAt, body.size()), length);

        uint32_t packet;
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            // Numbered before faults fire, and counted even when the data is then dropped. Packet
            // N in a fault therefore means the Nth data message since the last region header.
            packet = ++mPacket;
        }
        const std::vector<SimulatorFault> fired = Fire(code, packet);
        if (Has(fired, FaultAction::kDropData)) {
            Note("packet data dropped");
        } else {
            std::lock_guard<std::mutex> lock(mStateLock);
            mFlash.Write(address, data);
            const uint32_t region = mSelected.value_or(0);
            // The CRC is chained from the region's previous value, so a verify answers the CRC of
            // all the region's kept data in arrival order.
            mRegionCrc[region] = Crc32(data, mRegionCrc[region]);
        }
        if (code == kCommandSectionDataAcknowledged) {
            ReplySpec spec;
            spec.code = kReplyValue;
            // The acknowledgement carries the CRC of this packet alone, computed even when the
            // data was dropped.
            spec.value = Crc32(data);
            Answer(spec, fired);
        } else {
            // Unacknowledged data gets no reply, so of the fired faults only vanish has any effect
            // here.
            for (const SimulatorFault& f : fired) {
                if (f.action == FaultAction::kVanish) {
                    Vanish(f.returnMode, f.delay);
                    break;
                }
            }
        }
    }

    void End(const std::vector<SimulatorFault>& fired)
    {
        // Complete needs at least one verify, every verify to have matched, and every region with
        // a header to have been verified. Headers for regions 0 and 1 with only region 0 verified
        // stay incomplete.
        bool complete;
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            complete = !mVerified.empty();
            for (const auto& [region, verified] : mVerified)
                complete = complete && verified;
            for (const auto& header : mHeaders)
                complete = complete && mVerified.count(header.first) > 0;
            // The version changes under the same lock as the check, unless an old-version fault
            // fired. A vanish fault below still overrides the restart.
            if (complete && !Has(fired, FaultAction::kOldVersion))
                mVersion = mOptions.updatedVersion;
        }
        for (const SimulatorFault& f : fired) {
            if (f.action == FaultAction::kVanish) {
                Vanish(f.returnMode, f.delay);
                return;
            }
        }
        // An incomplete end restarts nothing and sends no reply.
        if (!complete) {
            Note("end without every region verified: staying in the bootloader");
            return;
        }
        // A complete end returns to firmware after endRestartDelay, reporting the updated version
        // unless old-version fired.
        Vanish(SimulatorMode::kFirmware, mOptions.endRestartDelay);
    }

    std::shared_ptr<VirtualHub> mHub;
    const OrbelSimulatorOptions mOptions;
    SimulatorTranscript mTranscript;

    // Guards everything below up to the queue; never held while the hub is called.
    mutable std::mutex mStateLock;
    // Paired with mStateLock; WaitForMode waits on it for mMode.
    mutable std::condition_variable mModeChanged;
    SimulatorMode mMode = SimulatorMode::kAbsent;
    std::optional<DeviceId> mInput;
    std::optional<DeviceId> mOutput;
    bool mOccupied = false;
    std::array<uint8_t, 4> mVersion;
    std::vector<ArmedFault> mFaults;
    std::optional<uint32_t> mSelected;
    std::optional<uint8_t> mToldCount;
    // Reset by each region header, then incremented by each data message.
    uint32_t mPacket = 0;
    // Keyed by region index, each holding the header bytes from kBodyArgumentsOffset on.
    std::map<uint32_t, std::vector<uint8_t>> mHeaders;
    std::map<uint32_t, uint32_t> mRegionCrc;
    std::map<uint32_t, bool> mVerified;
    SimulatedFlash mFlash;

    // Serialises port changes (the device's thread and the test's thread both make them).
    std::mutex mPortLock;

    std::mutex mQueueLock;
    std::condition_variable mQueueChanged;
    // Keyed by due time; a multimap, so jobs due at the same time can coexist.
    std::multimap<Clock::time_point, std::function<void()>> mJobs;
    bool mStopping = false;
    std::thread mThread;
};

// Starts the device thread and the start-mode ports before the constructor returns.
OrbelSimulator::OrbelSimulator(std::shared_ptr<VirtualHub> hub, OrbelSimulatorOptions options)
    : mImpl(std::make_shared<Impl>(std::move(hub), std::move(options)))
{
    mImpl->Start();
}

// Stops the thread, abandoning any queued jobs, and then removes the ports.
OrbelSimulator::~OrbelSimulator()
{
    mImpl->Shutdown();
}

const OrbelSimulatorOptions& OrbelSimulator::GetOptions() const
{
    return mImpl->mOptions;
}

SimulatorMode OrbelSimulator::GetMode() const
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    return mImpl->mMode;
}

bool OrbelSimulator::WaitForMode(SimulatorMode mode, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(mImpl->mStateLock);
    // Returns true at once if mMode already equals mode, or as soon as it changes to it. Returns
    // false once limit passes.
    return mImpl->mModeChanged.wait_for(lock, limit, [&] { return mImpl->mMode == mode; });
}

void OrbelSimulator::AddFault(const SimulatorFault& fault)
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    // Match counting starts at 0, so a fault added mid-run counts only the messages that arrive
    // after it.
    mImpl->mFaults.push_back({fault, 0});
}

void OrbelSimulator::ClearFaults()
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    // Drops the match counts too, so faults added again start counting afresh.
    mImpl->mFaults.clear();
}

void OrbelSimulator::Vanish(std::optional<SimulatorMode> returnMode, std::chrono::milliseconds delay)
{
    mImpl->Vanish(returnMode, delay);
}

void OrbelSimulator::Appear(SimulatorMode mode)
{
    mImpl->Appear(mode);
}

void OrbelSimulator::SetPortsOccupied(bool occupied)
{
    mImpl->SetOccupied(occupied);
}

void OrbelSimulator::SendNoise()
{
    // Posted, so the noise goes out on the device's thread in order with the jobs already queued.
    mImpl->Post(std::chrono::milliseconds{0}, [impl = mImpl.get()] { impl->FeedNoise(); });
}

void OrbelSimulator::SendRaw(const std::vector<uint8_t>& bytes)
{
    mImpl->Post(std::chrono::milliseconds{0}, [impl = mImpl.get(), bytes] { impl->Feed(bytes); });
}

const SimulatorTranscript& OrbelSimulator::GetTranscript() const
{
    return mImpl->mTranscript;
}

SimulatorTranscript& OrbelSimulator::GetTranscript()
{
    return mImpl->mTranscript;
}

std::map<uint32_t, uint8_t> OrbelSimulator::GetFlash() const
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    // Copied under the lock, so the caller gets a consistent snapshot of the written bytes.
    return mImpl->mFlash.WrittenBytes();
}

std::vector<uint8_t> OrbelSimulator::ReadFlash(uint32_t address, uint32_t length) const
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    return mImpl->mFlash.Read(address, length);
}

std::array<uint8_t, 4> OrbelSimulator::GetVersion() const
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    return mImpl->mVersion;
}

std::map<uint32_t, std::vector<uint8_t>> OrbelSimulator::GetRegionHeaders() const
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    return mImpl->mHeaders;
}

std::map<uint32_t, bool> OrbelSimulator::GetVerifiedRegions() const
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    return mImpl->mVerified;
}

std::optional<uint8_t> OrbelSimulator::GetToldRegionCount() const
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    return mImpl->mToldCount;
}

std::optional<DeviceId> OrbelSimulator::GetInputDevice() const
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    return mImpl->mInput;
}

std::optional<DeviceId> OrbelSimulator::GetOutputDevice() const
{
    std::lock_guard<std::mutex> lock(mImpl->mStateLock);
    return mImpl->mOutput;
}
