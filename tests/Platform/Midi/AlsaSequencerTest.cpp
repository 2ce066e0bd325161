// The ALSA sequencer backend: naming always, the rest only where /dev/snd/seq opens.
#include "Platform/Midi/AlsaSequencer.h"
#include "Platform/Midi/MidiSystem.h"

#include <gtest/gtest.h>

#ifdef PLATFORM_MIDI_HAVE_ALSA

#include <fcntl.h>
#include <unistd.h>

using namespace Platform::Midi;

namespace {

// Opens the device read-write only to probe for it; true only if the open succeeds.
bool SequencerPresent()
{
    const int fd = ::open("/dev/snd/seq", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace

TEST(AlsaSequencer, NameIsTheClientsWhenItHasOnePortElseClientAndPort)
{
    // With a single port the device takes the client's name alone; with more it takes the client
    // name, a space and the port name.
    EXPECT_EQ(AlsaSequencer::DeviceName("ORBEL Control", "ORBEL Control MIDI 1", 1), "ORBEL Control");
    EXPECT_EQ(AlsaSequencer::DeviceName("ORBEL Control", "Port 2", 2), "ORBEL Control Port 2");
}

TEST(AlsaSequencer, ListsDevicesAndRefusesNumbersPastTheEnd)
{
    if (!SequencerPresent()) {
        GTEST_SKIP() << "no /dev/snd/seq";
    }
    const Platform::Timing timing = Platform::Timing{}.Scaled(0.2);
    auto sequencer = AlsaSequencer::Open(timing);
    ASSERT_NE(sequencer, nullptr);
    MidiSystem midi(sequencer, timing);
    // Every listed input must give its caps and a non-empty product name.
    const uint32_t inputs = midi.InGetNumDevs();
    for (uint32_t i = 0; i < inputs; ++i) {
        MidiInCaps caps;
        EXPECT_EQ(midi.InGetDevCaps(i, caps), MidiOk);
        EXPECT_NE(caps.productName[0], u'\0');
    }
    MidiInCaps caps;
    // An index equal to the count is the first one past the end, and so is refused.
    EXPECT_EQ(midi.InGetDevCaps(inputs, caps), MidiBadDeviceId);
    MidiOutCaps outCaps;
    EXPECT_EQ(midi.OutGetDevCaps(midi.OutGetNumDevs(), outCaps), MidiBadDeviceId);
}

#endif  // PLATFORM_MIDI_HAVE_ALSA
