// The names the layer shows for RtMidi ports: the client's with one port in the direction, else the port's.
#include "Platform/Midi/MidiBackendFactory.h"
#include "Platform/Midi/RtMidiPortNames.h"

#include <gtest/gtest.h>

using namespace Platform::Midi;

namespace {

struct NamingCase {
    const char* situation;
    RtMidiApi api;
    std::vector<std::string> full;
    std::vector<std::string> shown;
};

}  // namespace

// Each row is checked on its own, and the label names the failing row. ALSA names end in a
// "client:port" address, which is dropped from what is shown. JACK names split at the first colon
// only, so later colons stay in the port part. Two clients with one name but different numbers (20
// and 24) each count as having one port, so both show the client's name.
TEST(RtMidiPortNames, ShownNameIsTheClientsWithOnePortElseThePorts)
{
    const NamingCase table[] = {
        {"ALSA, one port", RtMidiApi::Alsa, {"ORBEL:ORBEL MIDI 1 20:0"}, {"ORBEL"}},
        {"ALSA, two ports of one client",
         RtMidiApi::Alsa,
         {"ORBEL:ORBEL MIDI 1 20:0", "ORBEL:ORBEL MIDI 2 20:1"},
         {"ORBEL MIDI 1", "ORBEL MIDI 2"}},
        // Two clients of the same name are told apart by their numbers.
        {"ALSA, two devices of one name",
         RtMidiApi::Alsa,
         {"ORBEL:ORBEL MIDI 1 20:0", "ORBEL:ORBEL MIDI 1 24:0"},
         {"ORBEL", "ORBEL"}},
        {"ALSA, beside another client",
         RtMidiApi::Alsa,
         {"Midi Through:Midi Through Port-0 14:0", "Vonek ORBEL Control:Vonek ORBEL Control MIDI 1 28:0"},
         {"Midi Through", "Vonek ORBEL Control"}},
        {"JACK, one port", RtMidiApi::Jack, {"Vonek ORBEL Control:out"}, {"Vonek ORBEL Control"}},
        {"JACK, two ports of one client",
         RtMidiApi::Jack,
         {"ORBEL:ORBEL MIDI 1", "ORBEL:ORBEL MIDI 2", "Keys:out"},
         {"ORBEL MIDI 1", "ORBEL MIDI 2", "Keys"}},
        {"JACK, a bridge client's port keeps its colons",
         RtMidiApi::Jack,
         {"a2j:ORBEL [20] (capture): ORBEL MIDI 1", "a2j:Midi Through [14] (capture): Midi Through Port-0"},
         {"ORBEL [20] (capture): ORBEL MIDI 1", "Midi Through [14] (capture): Midi Through Port-0"}},
        {"a name without separators", RtMidiApi::Jack, {"lonely"}, {"lonely"}},
        {"an ALSA name without its address", RtMidiApi::Alsa, {"Synth:Port A"}, {"Synth"}},
    };
    for (const NamingCase& row : table) {
        EXPECT_EQ(RtMidiPortNames::Shown(row.api, row.full), row.shown) << row.situation;
    }
}

// On ALSA the trailing address is cut off and its client number becomes the key. On JACK only the
// first colon splits, so "20:0" stays in the port, and the client's own name is the key.
TEST(RtMidiPortNames, SplitKeepsClientPortAndTheClientsNumber)
{
    const RtMidiPortNames::Parts alsa = RtMidiPortNames::Split(RtMidiApi::Alsa, "ORBEL:ORBEL MIDI 1 20:0");
    EXPECT_EQ(alsa.client, "ORBEL");
    EXPECT_EQ(alsa.port, "ORBEL MIDI 1");
    EXPECT_EQ(alsa.clientKey, "20");
    const RtMidiPortNames::Parts jack = RtMidiPortNames::Split(RtMidiApi::Jack, "ORBEL:ORBEL MIDI 1 20:0");
    EXPECT_EQ(jack.client, "ORBEL");
    EXPECT_EQ(jack.port, "ORBEL MIDI 1 20:0");
    EXPECT_EQ(jack.clientKey, "ORBEL");
}

// On JACK a client named as ours plus "-" and digits ("-01") also counts as ours, but "-x" does
// not. On ALSA that suffix does not count.
TEST(RtMidiPortNames, OwnPortsAreOursAndJacksRenamedCopies)
{
    EXPECT_TRUE(RtMidiPortNames::IsOwn(RtMidiApi::Alsa, "Orbel Updater:in 129:0", "Orbel Updater"));
    EXPECT_TRUE(RtMidiPortNames::IsOwn(RtMidiApi::Jack, "Orbel Updater:out", "Orbel Updater"));
    EXPECT_TRUE(RtMidiPortNames::IsOwn(RtMidiApi::Jack, "Orbel Updater-01:in", "Orbel Updater"));
    EXPECT_FALSE(RtMidiPortNames::IsOwn(RtMidiApi::Jack, "Orbel Updater-x:in", "Orbel Updater"));
    EXPECT_FALSE(RtMidiPortNames::IsOwn(RtMidiApi::Alsa, "Orbel Updater-01:in 130:0", "Orbel Updater"));
    EXPECT_FALSE(RtMidiPortNames::IsOwn(RtMidiApi::Jack, "Vonek ORBEL Control:out", "Orbel Updater"));
}

// The refusal text must name the variable, the rejected choice in quotes, each of the three
// backends in quotes, and the word "default".
TEST(MidiBackendFactory, UnknownChoiceNamesTheThreeBackends)
{
    const std::string message = MidiBackendFactory::UnknownChoiceMessage("coreaudio");
    for (const char* part :
         {"ORBEL_MIDI_BACKEND", "\"coreaudio\"", "\"alsa\"", "\"jack\"", "\"virtual\"", "default"}) {
        EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    }
}
