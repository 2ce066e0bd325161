// The WinMM-model communication object: numbered port names, device matching, opening and reuse, sending.
#include "ZQFramework/Midi/WinmmMidiComm.h"

#include <algorithm>

#include "ZQFramework/Midi/WinmmMidiCapturePort.h"
#include "ZQFramework/Midi/WinmmMidiRenderPort.h"
#include "ZQFramework/System/AutoLock.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

using namespace Platform::Midi;

namespace {

// The product name of a device by number, false when the layer cannot describe it.
bool DeviceName(MidiSystem& system, Direction direction, uint32_t device, WString& name)
{
    // Zero-filled so the copy below always leaves a defined array, whatever the layer's result.
    char16_t product[kProductNameUnits] = {};
    MidiResult r;
    if (direction == Direction::Input) {
        MidiInCaps caps;
        r = system.InGetDevCaps(device, caps);
        std::copy(std::begin(caps.productName), std::end(caps.productName), product);
    } else {
        MidiOutCaps caps;
        r = system.OutGetDevCaps(device, caps);
        std::copy(std::begin(caps.productName), std::end(caps.productName), product);
    }
    // On failure the caller's name is left untouched.
    if (r != MidiOk)
        return false;
    // Forces a terminator into the last unit, so a product name that fills the whole field is cut
    // to kProductNameUnits - 1 units rather than running on.
    product[kProductNameUnits - 1] = 0;
    name = WString(product);
    return true;
}

uint32_t DeviceCount(MidiSystem& system, Direction direction)
{
    // Device numbers run from 0 to count - 1. The count is read again on each call, so it reflects
    // the devices present now.
    return direction == Direction::Input ? system.InGetNumDevs() : system.OutGetNumDevs();
}

// Keeps the entries' order, so position i of the result is entries[i]'s name, which the index from
// FindPortName relies on.
Array<WString> NamesOf(const std::vector<LWinmmMidiComm::PortEntry>& entries)
{
    Array<WString> names;
    for (const auto& entry : entries)
        (void)names.AddItem(entry.name);
    return names;
}

// The short messages: the bytes the status byte implies.
uint32_t ShortLength(uint8_t status)
{
    // Channel messages by status range: 0x93 (note on, channel 4) gives 3 bytes and 0xC5 (program
    // change) gives 2. Pitch bend, 0xE0 to 0xEF, gives 3.
    if (status >= 0x80 && status < 0xC0)
        return 3;
    if (status >= 0xC0 && status < 0xE0)
        return 2;
    if (status >= 0xE0 && status < 0xF0)
        return 3;
    // System statuses: 0xF2 gives 3 and 0xF3 gives 2. Anything not listed, such as 0xF8, gives 1,
    // so only the status byte is sent.
    switch (status) {
    case 0xF2:
        return 3;
    case 0xF1:
    case 0xF3:
    case 0xF4:
    case 0xF5:
        return 2;
    default:
        return 1;
    }
}

}  // namespace

// mSystem must be set before mTiming reads through it. This works because the header declares
// mSystem first. mTiming is held by value, taken once here.
LWinmmMidiComm::LWinmmMidiComm(std::shared_ptr<MidiSystem> system)
    : mSystem(std::move(system)), mTiming(mSystem->GetTiming())
{
}

LWinmmMidiComm::~LWinmmMidiComm()
{
    // Every port holds this object, so the lists are empty by now; the render ports go first.
    mRenderPorts.clear();
    mCapturePorts.clear();
}

RCPtr<LMidiCommInterface> LWinmmMidiComm::Create()
{
    // When no device layer is current, no object is made and the caller gets a null pointer.
    std::shared_ptr<MidiSystem> system = MidiSystem::Current();
    if (!system)
        return RCPtr<LMidiCommInterface>();
    return RCPtr<LMidiCommInterface>(new LWinmmMidiComm(std::move(system)));
}

WString LWinmmMidiComm::ToString() const
{
    return WString(u"LWinmmMidiComm");
}

ZQRESULT LWinmmMidiComm::ListPorts(MidiSystem& system, Direction direction, std::vector<PortEntry>& entries)
{
    ZQRESULT result = S_OK;
    std::vector<PortEntry> found;
    const uint32_t count = DeviceCount(system, direction);
    for (uint32_t device = 0; device < count; ++device) {
        WString name;
        if (!DeviceName(system, direction, device, name)) {
            result = E_FAIL;
            break;
        }
        // Both names start as the product name. Only name is renumbered later. deviceName keeps
        // the raw text that open ports are matched against.
        found.push_back(PortEntry{name, device, name});
    }
    // Runs on failure too, so the entries described before the failing device are numbered among
    // themselves and returned.
    entries = NumberDuplicateNames(std::move(found));
    return result;
}

// Example: names A, B, A, C become "A (1)", "A (2)", B, C. Later repeats move up to the position
// of their first occurrence, and the order of the other names is kept.
std::vector<LWinmmMidiComm::PortEntry> LWinmmMidiComm::NumberDuplicateNames(std::vector<PortEntry> entries)
{
    std::vector<PortEntry> out;
    while (!entries.empty()) {
        const PortEntry first = entries.front();
        // entries is the function's own copy, so consuming it leaves the caller's vector as it
        // was.
        entries.erase(entries.begin());
        std::vector<PortEntry> same{first};
        for (size_t i = 0; i < entries.size();) {
            if (entries[i].name == first.name) {
                same.push_back(entries[i]);
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (same.size() == 1) {
            out.push_back(first);
            continue;
        }
        for (size_t k = 0; k < same.size(); ++k) {
            PortEntry numbered = same[k];
            // Each copy keeps its own device and deviceName. Numbers follow device order within
            // the group and start at 1.
            numbered.name = WString::Format(u"%s (%d)", first.name, static_cast<int32_t>(k + 1));
            out.push_back(numbered);
        }
    }
    return out;
}

// Splits off a one- or two-digit number in parentheses together with the one character before it.
// Example: "Synth (2)" has length 9, '(' at 6 and ')' at 8, so index is 1 and base is the first 5
// units, "Synth".
void LWinmmMidiComm::SplitPortName(const WString& name, WString& base, int32_t& index)
{
    const char16_t* text = name.GetString();
    const auto len = static_cast<int32_t>(name.GetLength());
    if (len >= 4 && text[len - 3] == u'(' && text[len - 1] == u')') {
        index = WToI(text + len - 2) - 1;
        base = name.Mid(0, len - 4);
        return;
    }
    // The two-digit form: "Synth (12)" fails the test above, because unit 7 is '1', and lands here
    // with index 11. Any other name gives index 0 with the whole name as base.
    if (len >= 5 && text[len - 4] == u'(' && text[len - 1] == u')') {
        index = WToI(text + len - 3) - 1;
        base = name.Mid(0, len - 5);
        return;
    }
    base = name;
    index = 0;
}

// Example: with names Piano, Piano 2 and Organ, a request of "piano" returns 1 with index 0 at
// once, while "pia" returns 2 with index 0. A request of "x" returns 0 with index -1.
int32_t LWinmmMidiComm::FindPortName(const IArray<WString>& names, const WString& name, int32_t& index)
{
    const WString wanted = name.ToLower();
    index = -1;
    int32_t partial = 0;
    const uint32_t count = names.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        const WString candidate = names.GetAt(i).ToLower();
        if (candidate.Find(wanted) < 0)
            continue;
        if (candidate == wanted) {
            index = static_cast<int32_t>(i);
            return 1;
        }
        if (index == -1)
            index = static_cast<int32_t>(i);
        ++partial;
    }
    return partial;
}

MidiResult LWinmmMidiComm::ResolveDevice(MidiSystem& system, Direction direction, const WString& name,
                                         ResolvedDevice& out)
{
    const WString wanted = name.ToLower();
    // Devices that cannot be described are left out of the match.
    std::vector<PortEntry> described;
    const uint32_t count = DeviceCount(system, direction);
    for (uint32_t device = 0; device < count; ++device) {
        WString deviceName;
        if (DeviceName(system, direction, device, deviceName))
            described.push_back(PortEntry{deviceName, device, deviceName});
    }
    // A name as listed opens the device it was listed from, even one whose own name ends in "(n)".
    for (const PortEntry& entry : NumberDuplicateNames(described)) {
        if (entry.name.ToLower() == wanted) {
            out.device = entry.device;
            out.deviceName = entry.deviceName;
            return MidiOk;
        }
    }
    // Fallback on the raw product names. Example: with devices "A Synth" and "B Synth", the name
    // "Synth (2)" gives base "Synth" and index 1, so the second device ending in "synth" is
    // chosen. A suffix of "(0)" gives index -1, which never matches.
    WString base;
    int32_t index = 0;
    SplitPortName(name, base, index);
    const WString suffix = base.ToLower();
    int32_t occurrence = 0;
    for (const PortEntry& entry : described) {
        if (!entry.deviceName.ToLower().EndsWith(suffix))
            continue;
        if (occurrence == index) {
            out.device = entry.device;
            out.deviceName = entry.deviceName;
            return MidiOk;
        }
        ++occurrence;
    }
    return MidiNoDriver;
}

ZQRESULT LWinmmMidiComm::OpenRenderPort(const WString& name, RCPtr<LRefCountedObject>& port)
{
    // Listing, matching, opening and the list change all run under mPortListLock, so one open at a
    // time sees and updates the list.
    CAutoLock lock(&mPortListLock);
    port = nullptr;
    std::vector<PortEntry> entries;
    (void)ListPorts(*mSystem, Direction::Output, entries);
    int32_t index = -1;
    // Only ambiguity is refused here. No contained match at all still goes on to ResolveDevice,
    // whose suffix fallback may find a device. The listing's own result is ignored.
    if (FindPortName(NamesOf(entries), name, index) > 1)
        return E_INVALIDARG;

    // Two names for one device share its port.
    RCPtr<LWinmmMidiRenderPort> existing;
    ResolvedDevice resolved;
    // When resolution fails, no existing port is taken. The new port's Open then resolves again,
    // gets MidiNoDriver, and the call returns E_FAIL.
    if (ResolveDevice(*mSystem, Direction::Output, name, resolved) == MidiOk) {
        for (const auto& open : mRenderPorts) {
            // A port counts only when both its device number and its product name equal the
            // resolved ones. A different device now at the same number does not match.
            if (open->GetDevice() == resolved.device && open->GetDeviceName() == resolved.deviceName) {
                existing = open;
                break;
            }
        }
    }
    if (!existing) {
        // The port keeps the caller's name, not the resolved one, and its Open resolves that name
        // itself.
        RCPtr<LWinmmMidiRenderPort> created = LWinmmMidiRenderPort::Create(name, RCPtr<LWinmmMidiComm>(this));
        if (!created || created->Open() != MidiOk)
            return E_FAIL;
        mRenderPorts.push_back(created);
        // Marking the list's reference internal leaves the caller's reference as the only outside
        // one. RemoveListed tests exactly that.
        created->AddInternalReference();
        port = created;
        return S_OK;
    }
    // A port that still answers is shared as it is. One that no longer answers is reopened, and
    // Open closes its old handle first.
    if (existing->IsOpen() || existing->Open() == MidiOk) {
        port = existing;
        return S_OK;
    }
    return E_FAIL;
}

ZQRESULT LWinmmMidiComm::OpenCapturePort(const WString& name, RCPtr<LRefCountedObject>& port)
{
    CAutoLock lock(&mPortListLock);
    port = nullptr;
    std::vector<PortEntry> entries;
    (void)ListPorts(*mSystem, Direction::Input, entries);
    int32_t index = -1;
    if (FindPortName(NamesOf(entries), name, index) > 1)
        return E_INVALIDARG;

    RCPtr<LWinmmMidiCapturePort> existing;
    ResolvedDevice resolved;
    if (ResolveDevice(*mSystem, Direction::Input, name, resolved) == MidiOk) {
        for (const auto& open : mCapturePorts) {
            if (open->GetDevice() == resolved.device && open->GetDeviceName() == resolved.deviceName) {
                existing = open;
                break;
            }
        }
    }
    if (!existing) {
        RCPtr<LWinmmMidiCapturePort> created = LWinmmMidiCapturePort::Create(name,
                                                                             RCPtr<LWinmmMidiComm>(this));
        if (!created || created->Open() != MidiOk)
            return E_FAIL;
        mCapturePorts.push_back(created);
        created->AddInternalReference();
        // Capture starts right after opening. If starting fails, the new port is undone in reverse
        // order, and pop_back drops the list's reference.
        if (mSystem->InStart(created->GetHandle()) != MidiOk) {
            created->Close();
            created->RemoveInternalReference();
            mCapturePorts.pop_back();
            return E_FAIL;
        }
        port = created;
        return S_OK;
    }
    // An open capture port is handed out without being started again. Only a reopened port is
    // started.
    if (existing->IsOpen()) {
        port = existing;
        return S_OK;
    }
    if (existing->Open() == MidiOk) {
        if (mSystem->InStart(existing->GetHandle()) == MidiOk) {
            port = existing;
            return S_OK;
        }
        // The reopened port is closed again but stays in the list.
        existing->Close();
    }
    return E_FAIL;
}

namespace {

// Takes a listed port out when only the list and the releasing caller hold it.
template <class Port>
ZQRESULT RemoveListed(std::vector<RCPtr<Port>>& list, Port* port)
{
    const auto it = std::find_if(list.begin(), list.end(),
                                 [port](const RCPtr<Port>& p) { return p.Get() == port; });
    if (it == list.end())
        return E_FAIL;
    // Handed out again by an open since the caller's release began: it stays.
    if (port->GetReferenceCount() - port->GetInternalReferenceCount() > 1)
        return E_FAIL;
    RCPtr<Port> taken = std::move(*it);
    list.erase(it);
    port->RemoveInternalReference();
    return S_OK;  // the list's reference goes with taken; the caller's keeps the port alive
}

}  // namespace

ZQRESULT LWinmmMidiComm::RemoveCapturePort(LWinmmMidiCapturePort* port)
{
    CAutoLock lock(&mPortListLock);
    return RemoveListed(mCapturePorts, port);
}

ZQRESULT LWinmmMidiComm::RemoveRenderPort(LWinmmMidiRenderPort* port)
{
    CAutoLock lock(&mPortListLock);
    return RemoveListed(mRenderPorts, port);
}

uint32_t LWinmmMidiComm::GetCapturePortCount()
{
    CAutoLock lock(&mPortListLock);
    return static_cast<uint32_t>(mCapturePorts.size());
}

uint32_t LWinmmMidiComm::GetRenderPortCount()
{
    CAutoLock lock(&mPortListLock);
    return static_cast<uint32_t>(mRenderPorts.size());
}

int32_t LWinmmMidiComm::SendMidiData(const ConstRCPtr<LRefCountedObject>& port,
                                     const ConstRCPtr<LIBuffer>& bytes)
{
    // A null buffer is refused here. SendBytes checks the null data pointer and the zero count for
    // every entry point.
    if (!bytes)
        return E_INVALIDARG;
    return SendBytes(port, static_cast<const signed char*>(bytes->GetData()), bytes->GetSize());
}

int32_t LWinmmMidiComm::SendMidiMessage(const ConstRCPtr<LRefCountedObject>& port,
                                        const IArray<signed char>& bytes)
{
    return SendBytes(port, bytes.GetData(), bytes.GetCount());
}

int32_t LWinmmMidiComm::SendMidiBytes(const ConstRCPtr<LRefCountedObject>& port,
                                      std::span<const uint8_t> bytes)
{
    // The cast below would cut a longer size, so such spans are refused first.
    if (bytes.size() > UINT32_MAX)
        return E_INVALIDARG;
    return SendBytes(port, reinterpret_cast<const signed char*>(bytes.data()),
                     static_cast<uint32_t>(bytes.size()));
}

int32_t LWinmmMidiComm::SendBytes(const ConstRCPtr<LRefCountedObject>& port, const signed char* bytes,
                                  uint32_t count)
{
    // The caller's pointer is read-only: the port sends through this object's own list entry.
    RCPtr<LWinmmMidiRenderPort> render;
    // The port is looked up by address among this object's render ports only, so a capture port or
    // another object's port is refused. The lock is dropped before sending, and render's reference
    // keeps the port alive if it is removed meanwhile.
    if (port) {
        CAutoLock lock(&mPortListLock);
        for (const auto& open : mRenderPorts) {
            if (static_cast<const LRefCountedObject*>(open.Get()) == port.Get()) {
                render = open;
                break;
            }
        }
    }
    if (!render || count == 0 || bytes == nullptr)
        return E_INVALIDARG;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t status = data[0];
    // A 0xF0 or 0xF7 status, or a leading data byte below 0x80, goes out whole as one long message
    // of count bytes.
    if (status == 0xF0 || status == 0xF7 || status < 0x80)
        return render->SendLong(data, count);
    // Bytes past the status's length are dropped. Example: 0x90 0x3C 0x40 0x00 sends 3 bytes and
    // returns 3, while 0x90 0x3C alone is refused.
    if (count < ShortLength(status))
        return E_INVALIDARG;
    return render->SendShort(data, ShortLength(status));
}

}  // namespace ZQ
