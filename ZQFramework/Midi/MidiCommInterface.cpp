// The port lists every communication object shares.
#include "ZQFramework/Midi/MidiCommInterface.h"

#include "Platform/Midi/MidiSystem.h"
#include "ZQFramework/Midi/WinmmMidiCapturePort.h"
#include "ZQFramework/Midi/WinmmMidiRenderPort.h"

namespace ZQ {

namespace {

ZQRESULT SizeSecond(ZQRESULT result, const Array<WString>& names, IArray<uint32_t>& second)
{
    (void)second.SetCount(0);
    (void)second.SetCount(names.GetCount());
    return result;
}

}  // namespace

ZQRESULT LMidiCommInterface::GetInputPortNames(Array<WString>& names, IArray<uint32_t>& second)
{
    const auto system = Platform::Midi::MidiSystem::Current();
    return SizeSecond(LWinmmMidiCapturePort::GetDeviceNames(*system, names), names, second);
}

ZQRESULT LMidiCommInterface::GetOutputPortNames(Array<WString>& names, IArray<uint32_t>& second)
{
    const auto system = Platform::Midi::MidiSystem::Current();
    return SizeSecond(LWinmmMidiRenderPort::GetDeviceNames(*system, names), names, second);
}

}  // namespace ZQ
