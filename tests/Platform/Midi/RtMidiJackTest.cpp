// The RtMidi backend on a private JACK server: the layer's contract, names, SysEx sizes, hot-plug.
#include "Platform/Midi/MidiBackendFactory.h"
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Midi/ProductName.h"
#include "Platform/Midi/RtMidiBackend.h"
#include "Platform/Midi/VirtualHub.h"
#include "tools/OrbelSimulator/SimulatorJackRelay.h"

#include "JackServer.h"
#include "MidiCallbackRecorder.h"
#include "MidiContractFixture.h"
#include "WaitUntil.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

using namespace Platform::Midi;
using ZQTest::InputBuffer;
using ZQTest::JackServer;
using ZQTest::MidiCallbackRecorder;
using ZQTest::SysEx;
using namespace std::chrono_literals;

namespace {

// A layer over the RtMidi backend on JACK; the devices are a hub's ports that a relay shows on the
// same server, so every byte goes through real JACK clients.
class MidiJackFixture : public ZQTest::MidiContractBase {
protected:
    void SetUp() override
    {
        if (const std::string reason = JackServer::SkipReason(); !reason.empty()) {
            GTEST_SKIP() << reason;
        }
        server = std::make_unique<JackServer>();
        ASSERT_TRUE(server->Answering()) << server->Log();
        hub = std::make_shared<VirtualHub>(timing);
        relay = std::make_unique<SimulatorJackRelay>(hub);
        rtmidi = RtMidiBackend::Open(RtMidiApi::Jack, timing);
        ASSERT_NE(rtmidi, nullptr) << server->Log();
        backend = rtmidi;
        midi = std::make_unique<MidiSystem>(backend, timing);
    }

    void TearDown() override
    {
        midi.reset();
        backend.reset();
        rtmidi.reset();
        relay.reset();
        hub.reset();
        server.reset();
    }

    // The relay shows the hub's ports; the layer lists them once JACK has them.
    void Publish() override
    {
        ASSERT_TRUE(relay->Reconcile());
        ASSERT_TRUE(ZQTest::WaitUntil([&] {
            return midi->InGetNumDevs() == hub->DeviceCount(Direction::Input) &&
                   midi->OutGetNumDevs() == hub->DeviceCount(Direction::Output);
        }));
    }

    std::vector<std::string> InputNames()
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < midi->InGetNumDevs(); ++i) {
            MidiInCaps caps;
            EXPECT_EQ(midi->InGetDevCaps(i, caps), MidiOk);
            names.push_back(ProductName::ToUtf8(caps.productName));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> OutputNames()
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < midi->OutGetNumDevs(); ++i) {
            MidiOutCaps caps;
            EXPECT_EQ(midi->OutGetDevCaps(i, caps), MidiOk);
            names.push_back(ProductName::ToUtf8(caps.productName));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<JackServer> server;
    std::unique_ptr<SimulatorJackRelay> relay;
    std::shared_ptr<RtMidiBackend> rtmidi;
};

// The contract's cases that need none of the hub's knobs, on JACK.
class MidiContractOnJack : public MidiJackFixture {};

// The backend's own behaviour on JACK.
class RtMidiJack : public MidiJackFixture {
protected:
    // A second handle's recorder; a member, so it outlives the layer even when a test stops early.
    MidiCallbackRecorder second;

    // A client of its own on the server, for port layouts the relay does not make.
    struct RawClient {
        jack_client_t* client = nullptr;
        ~RawClient()
        {
            if (client != nullptr) {
                jack_client_close(client);
            }
        }
    };
};

}  // namespace

// Inside the unnamed namespace like the fixture, as the cases are defined in a header.
namespace {
#define MIDI_CONTRACT_SUITE MidiContractOnJack
#include "MidiContractCases.h"
}  // namespace

// --- names and counts

TEST_F(RtMidiJack, DevicesAreCountedAndNamedWithOneAndWithTwoPortsPerDirection)
{
    AddInput("Vonek ORBEL Control");
    AddOutput("Vonek ORBEL Control");
    EXPECT_EQ(InputNames(), std::vector<std::string>{"Vonek ORBEL Control"});
    EXPECT_EQ(OutputNames(), std::vector<std::string>{"Vonek ORBEL Control"});

    RawClient pads;
    jack_status_t status{};
    pads.client = jack_client_open("Pads", JackNoStartServer, &status);
    ASSERT_NE(pads.client, nullptr);
    for (const char* name : {"MIDI 1 out", "MIDI 2 out"}) {
        ASSERT_NE(jack_port_register(pads.client, name, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0),
                  nullptr);
    }
    for (const char* name : {"MIDI 1 in", "MIDI 2 in"}) {
        ASSERT_NE(jack_port_register(pads.client, name, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0), nullptr);
    }
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return midi->InGetNumDevs() == 3 && midi->OutGetNumDevs() == 3; }));
    // Two ports in a direction: each is shown by its port name; the one-port client by its own.
    EXPECT_EQ(InputNames(), (std::vector<std::string>{"MIDI 1 out", "MIDI 2 out", "Vonek ORBEL Control"}));
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"MIDI 1 in", "MIDI 2 in", "Vonek ORBEL Control"}));

    jack_client_close(pads.client);
    pads.client = nullptr;
    EXPECT_EQ(midi->InGetNumDevs(), 1u);  // read fresh: no watcher period to wait for
    EXPECT_EQ(midi->OutGetNumDevs(), 1u);
    MidiInCaps caps;
    EXPECT_EQ(midi->InGetDevCaps(1, caps), MidiBadDeviceId);
}

// --- bytes both ways

TEST_F(RtMidiJack, SysExOfEverySizeAndAShortMessageTravelBothWaysUnchanged)
{
    const DeviceId input = AddInput("Vonek ORBEL Control");
    const DeviceId output = AddOutput("Vonek ORBEL Control");
    // A message arrives whole, so enough 256-byte buffers for the longest one wait in the queue.
    std::array<InputBuffer, 10> storage;
    std::vector<InputBuffer*> buffers;
    for (InputBuffer& b : storage) {
        buffers.push_back(&b);
    }
    const MidiInHandle in = OpenStarted(0, buffers);
    RequeueInCallback(in);
    MidiOutHandle out{};
    ASSERT_EQ(midi->OutOpen(&out, 0, &MidiCallbackRecorder::OutCallback, second.Instance(), kFlags), MidiOk);

    for (const size_t size : {size_t{6}, size_t{300}, size_t{2000}}) {
        std::vector<uint8_t> message = SysEx(size);
        for (size_t i = 1; i + 1 < size; ++i) {
            message[i] = static_cast<uint8_t>((i * 7 + size) & 0x7F);
        }
        // Device to host, gathered from the 256-byte buffers the callback queues again.
        const size_t before = recorder.Calls(MidiInLongData).size();
        ASSERT_EQ(hub->Feed(input, message), MidiOk);
        const size_t pieces = (size + 255) / 256;
        ASSERT_TRUE(ZQTest::WaitUntil([&] {
            return recorder.Calls(MidiInLongData).size() >= before + pieces;
        })) << size
            << " bytes";
        std::vector<uint8_t> joined;
        const auto returned = recorder.Calls(MidiInLongData);
        for (size_t i = before; i < returned.size(); ++i) {
            joined.insert(joined.end(), returned[i].bytes.begin(), returned[i].bytes.end());
        }
        EXPECT_EQ(joined, message) << size << " bytes to the host";

        // Host to device, done once RtMidi has taken it.
        MidiHeader header{message.data(), static_cast<uint32_t>(message.size()), 0, 0, 0};
        ASSERT_EQ(midi->OutPrepareHeader(out, &header), MidiOk);
        ASSERT_EQ(midi->OutLongMsg(out, &header), MidiOk);
        ASSERT_TRUE(ZQTest::WaitUntil([&] { return (header.flags & MidiHeaderDone) != 0; }));
        ASSERT_EQ(midi->OutUnprepareHeader(out, &header), MidiOk);
        ASSERT_TRUE(hub->WaitReceived(output, 1, 5s)) << size << " bytes";
        EXPECT_EQ(hub->TakeReceived(output), std::vector<std::vector<uint8_t>>{message})
            << size << " bytes to the device";
    }

    const uint8_t note[] = {0x90, 0x3C, 0x7F};
    ASSERT_EQ(hub->Feed(input, note, sizeof note), MidiOk);
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return !recorder.Calls(MidiInData).empty(); }));
    EXPECT_EQ(recorder.Calls(MidiInData)[0].param1, 0x7F3C90u);
    ASSERT_EQ(midi->OutShortMsg(out, 0x401E80), MidiOk);
    ASSERT_TRUE(hub->WaitReceived(output, 1, 5s));
    EXPECT_EQ(hub->TakeReceived(output), (std::vector<std::vector<uint8_t>>{{0x80, 0x1E, 0x40}}));

    CloseInput(in);
    ASSERT_EQ(midi->OutClose(out), MidiOk);
}

// --- hot-plug

TEST_F(RtMidiJack, OpenPortThatVanishesIsReportedWithinTheWatcherPeriodAndReopensWhenBack)
{
    AddInput("Vonek ORBEL Control");
    AddOutput("Vonek ORBEL Control");
    InputBuffer b1, b2;
    const MidiInHandle in = OpenStarted(0, {&b1, &b2});
    MidiOutHandle out{};
    ASSERT_EQ(midi->OutOpen(&out, 0, nullptr, 0, MidiCallbackNull), MidiOk);

    // The device leaves: the relay's client is gone from the server at once.
    const auto gone = std::chrono::steady_clock::now();
    ASSERT_TRUE(hub->Remove(*hub->Find(Direction::Input, "Vonek ORBEL Control")));
    ASSERT_TRUE(hub->Remove(*hub->Find(Direction::Output, "Vonek ORBEL Control")));
    EXPECT_EQ(midi->InGetNumDevs(), 0u);
    EXPECT_EQ(midi->OutGetNumDevs(), 0u);
    // Each handle learns it within a watcher period (plus the hop to its thread; the limit allows
    // for a loaded machine).
    const uint32_t limit = static_cast<uint32_t>(timing.midiPortPoll.count()) * 8;
    MidiInCaps inCaps;
    MidiOutCaps outCaps;
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return midi->InGetDevCaps(in, inCaps) == MidiNoDriver; }, limit));
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return midi->OutGetDevCaps(out, outCaps) == MidiNoDriver; }, limit));
    EXPECT_LT(std::chrono::steady_clock::now() - gone, std::chrono::milliseconds(limit));
    EXPECT_EQ(midi->InStart(in), MidiNoDriver);
    EXPECT_EQ(midi->OutShortMsg(out, 0x7F3C90), MidiNoDriver);
    // Both buffers come back; the handles still close.
    CloseInput(in);
    EXPECT_EQ(recorder.Calls(MidiInLongData).size(), 2u);
    EXPECT_EQ(midi->OutClose(out), MidiOk);

    // It returns under the same names: open again, and bytes flow.
    const DeviceId input = AddInput("Vonek ORBEL Control");
    const DeviceId output = AddOutput("Vonek ORBEL Control");
    MidiInHandle in2{};
    ASSERT_EQ(midi->InOpen(&in2, 0, &MidiCallbackRecorder::InCallback, second.Instance(), kFlags), MidiOk);
    ASSERT_EQ(midi->InStart(in2), MidiOk);
    MidiOutHandle out2{};
    ASSERT_EQ(midi->OutOpen(&out2, 0, nullptr, 0, MidiCallbackNull), MidiOk);
    const uint8_t clock = 0xF8;
    ASSERT_EQ(hub->Feed(input, &clock, 1), MidiOk);
    ASSERT_TRUE(second.WaitForCount(2));  // opened, then the clock
    EXPECT_EQ(second.Calls(MidiInData).at(0).param1, 0xF8u);
    ASSERT_EQ(midi->OutShortMsg(out2, 0xFA), MidiOk);
    ASSERT_TRUE(hub->WaitReceived(output, 1, 5s));
    EXPECT_EQ(midi->InReset(in2), MidiOk);
    EXPECT_EQ(midi->InClose(in2), MidiOk);
    EXPECT_EQ(midi->OutClose(out2), MidiOk);
}

TEST_F(RtMidiJack, TwoHandlesOnOneDeviceBothReceive)
{
    const DeviceId input = AddInput("Keys");
    MidiInHandle a{}, b{};
    ASSERT_EQ(midi->InOpen(&a, 0, &MidiCallbackRecorder::InCallback, recorder.Instance(), kFlags), MidiOk);
    ASSERT_EQ(midi->InOpen(&b, 0, &MidiCallbackRecorder::InCallback, second.Instance(), kFlags), MidiOk);
    ASSERT_EQ(midi->InStart(a), MidiOk);
    ASSERT_EQ(midi->InStart(b), MidiOk);
    const uint8_t clock = 0xF8;
    ASSERT_EQ(hub->Feed(input, &clock, 1), MidiOk);
    EXPECT_TRUE(recorder.WaitForCount(2));
    EXPECT_TRUE(second.WaitForCount(2));
    EXPECT_EQ(midi->InClose(a), MidiOk);
    // The device stays open for the other handle.
    ASSERT_EQ(hub->Feed(input, &clock, 1), MidiOk);
    EXPECT_TRUE(second.WaitForCount(3));
    EXPECT_EQ(midi->InClose(b), MidiOk);
}

// --- choosing the backend

TEST_F(RtMidiJack, FactoryPicksJackWhenAskedAndTheServerAnswers)
{
    ::setenv(MidiBackendFactory::kBackendVariable, "jack", 1);
    const std::shared_ptr<MidiBackend> chosen = MidiBackendFactory::Create(timing);
    ::unsetenv(MidiBackendFactory::kBackendVariable);
    EXPECT_NE(std::dynamic_pointer_cast<RtMidiBackend>(chosen), nullptr);
}

TEST(RtMidiJackWithoutServer, OpenFailsAndTheFactoryFallsBackToTheVirtualHub)
{
    const std::string name = "zq-test-none-" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    const Platform::Timing timing = Platform::Timing{}.Scaled(0.2);
    EXPECT_EQ(RtMidiBackend::Open(RtMidiApi::Jack, timing), nullptr);
    ::setenv(MidiBackendFactory::kBackendVariable, "jack", 1);
    const std::shared_ptr<MidiBackend> chosen = MidiBackendFactory::Create(timing);
    ::unsetenv(MidiBackendFactory::kBackendVariable);
    EXPECT_NE(std::dynamic_pointer_cast<VirtualHub>(chosen), nullptr);
}
