// The port lists every communication object shares.
#include "ZQFramework/Midi/MidiCommInterface.h"

#include "Platform/Midi/MidiSystem.h"
#include "ZQFramework/Midi/WinmmMidiCapturePort.h"
#include "ZQFramework/Midi/WinmmMidiRenderPort.h"

namespace ZQ {

namespace {

// Empties the second array and then sizes it to the number of names; the listing's own result
// passes through unchanged, so E_FAIL from a partial listing still reaches the caller.
ZQRESULT SizeSecond(ZQRESULT result, const Array<WString>& names, IArray<uint32_t>& second)
{
    (void)second.SetCount(0);
    (void)second.SetCount(names.GetCount());
    return result;
}

// No device layer was installed: no device can be described.
ZQRESULT NoDeviceLayer(Array<WString>& names, IArray<uint32_t>& second)
{
    (void)names.Clear();
    // The names are cleared first, so the second array ends up with zero entries along with the
    // E_FAIL.
    return SizeSecond(E_FAIL, names, second);
}

}  // namespace

ZQRESULT LMidiCommInterface::GetInputPortNames(Array<WString>& names, IArray<uint32_t>& second)
{
    // Current() yields null when no device layer is installed; both port lists then take the
    // NoDeviceLayer path.
    const auto system = Platform::Midi::MidiSystem::Current();
    if (!system)
        return NoDeviceLayer(names, second);
    // The names the listing filled before a failure are kept, and the second array is sized to
    // match them.
    return SizeSecond(LWinmmMidiCapturePort::GetDeviceNames(*system, names), names, second);
}

ZQRESULT LMidiCommInterface::GetOutputPortNames(Array<WString>& names, IArray<uint32_t>& second)
{
    const auto system = Platform::Midi::MidiSystem::Current();
    if (!system)
        return NoDeviceLayer(names, second);
    return SizeSecond(LWinmmMidiRenderPort::GetDeviceNames(*system, names), names, second);
}

}  // namespace ZQ
