// The cross-process bridge: a device process adds ports, exchanges SysEx and vanishes.
#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Midi/BridgeClient.h"
#include "Platform/Midi/BridgeFrame.h"
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Midi/VirtualHub.h"

#include "MidiCallbackRecorder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <csignal>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

using namespace Platform::Midi;
using ZQTest::MidiCallbackRecorder;
using namespace std::chrono_literals;

namespace {

// Tag and process id keep paths apart between tests and concurrent runs: tag "child" in process
// 4242 gives /tmp/midi-bridge-child-4242.sock.
std::string SocketPath(const char* tag)
{
    return "/tmp/midi-bridge-" + std::string(tag) + "-" + std::to_string(::getpid()) + ".sock";
}

// Ports that bridge clients add become devices of hub, which midi uses as its backend. Members are
// initialised in declaration order, so timing is set before hub and midi use it.
class MidiBridge : public ::testing::Test {
protected:
    const Platform::Timing timing = Platform::Timing{}.Scaled(0.2);
    std::shared_ptr<VirtualHub> hub = std::make_shared<VirtualHub>(timing);
    std::unique_ptr<MidiSystem> midi = std::make_unique<MidiSystem>(hub, timing);
    MidiCallbackRecorder inRecorder;
    MidiCallbackRecorder outRecorder;
};

}  // namespace

TEST_F(MidiBridge, ChildProcessPortExchangesSysExBothWaysAndVanishesWhenKilled)
{
    const std::string path = SocketPath("child");
    // The hub listens on the path; clients connect to it.
    ASSERT_EQ(hub->ServeBridge(path), MidiOk);

    const char* name = "Bridge Device";
    char* const argv[] = {const_cast<char*>(MIDI_BRIDGE_CHILD_PATH), const_cast<char*>(path.c_str()),
                          const_cast<char*>(name), nullptr};
    pid_t child = 0;
    // The child is given the socket path and the port name and inherits this environment.
    ASSERT_EQ(::posix_spawn(&child, MIDI_BRIDGE_CHILD_PATH, nullptr, nullptr, argv, environ), 0);

    // Both of the child's ports must appear before the device counts mean anything.
    ASSERT_TRUE(hub->WaitForDevice(Direction::Input, name, 5s));
    ASSERT_TRUE(hub->WaitForDevice(Direction::Output, name, 5s));
    ASSERT_EQ(midi->InGetNumDevs(), 1u);
    ASSERT_EQ(midi->OutGetNumDevs(), 1u);

    MidiInHandle in{};
    ASSERT_EQ(
        midi->InOpen(&in, 0, &MidiCallbackRecorder::InCallback, inRecorder.Instance(), MidiCallbackFunction),
        MidiOk);
    std::array<uint8_t, 256> buffer{};
    // Buffer pointer and size; the other fields start at zero.
    MidiHeader inHeader{buffer.data(), static_cast<uint32_t>(buffer.size()), 0, 0, 0};
    ASSERT_EQ(midi->InPrepareHeader(in, &inHeader), MidiOk);
    ASSERT_EQ(midi->InAddBuffer(in, &inHeader), MidiOk);
    ASSERT_EQ(midi->InStart(in), MidiOk);

    MidiOutHandle out{};
    ASSERT_EQ(midi->OutOpen(&out, 0, &MidiCallbackRecorder::OutCallback, outRecorder.Instance(),
                            MidiCallbackFunction),
              MidiOk);
    // A SysEx message; the child answers with the bytes between F0 and F7 reversed.
    std::vector<uint8_t> request = {0xF0, 0x7D, 0x01, 0x02, 0x03, 0x04, 0xF7};
    MidiHeader outHeader{request.data(), static_cast<uint32_t>(request.size()), 0, 0, 0};
    ASSERT_EQ(midi->OutPrepareHeader(out, &outHeader), MidiOk);
    ASSERT_EQ(midi->OutLongMsg(out, &outHeader), MidiOk);

    ASSERT_TRUE(outRecorder.WaitForCount(2, 5s));  // opened, done
    EXPECT_EQ(outRecorder.Calls(MidiOutDone).size(), 1u);
    ASSERT_TRUE(inRecorder.WaitForCount(2, 5s));  // opened, the answer
    const auto answers = inRecorder.Calls(MidiInLongData);
    ASSERT_EQ(answers.size(), 1u);
    // The inner bytes 7D 01 02 03 04 come back as 04 03 02 01 7D.
    EXPECT_EQ(answers[0].bytes, (std::vector<uint8_t>{0xF0, 0x04, 0x03, 0x02, 0x01, 0x7D, 0xF7}));

    // The device process vanishes: its ports go, the handles go stale.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Reaping the child makes sure it has ended before the ports are checked.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(hub->WaitForNoDevice(Direction::Input, name, 5s));
    ASSERT_TRUE(hub->WaitForNoDevice(Direction::Output, name, 5s));
    EXPECT_EQ(midi->InGetNumDevs(), 0u);
    EXPECT_EQ(midi->OutGetNumDevs(), 0u);
    MidiInCaps caps;
    // Once the device is gone, calls on the open handles give MidiNoDriver.
    EXPECT_EQ(midi->InGetDevCaps(in, caps), MidiNoDriver);
    EXPECT_EQ(midi->OutShortMsg(out, 0x7F3C90), MidiNoDriver);

    // Resetting, unpreparing and closing stale handles still succeed, so cleanup works after a
    // device vanishes.
    EXPECT_EQ(midi->InReset(in), MidiOk);
    EXPECT_EQ(midi->InUnprepareHeader(in, &inHeader), MidiOk);
    EXPECT_EQ(midi->InClose(in), MidiOk);
    EXPECT_EQ(midi->OutUnprepareHeader(out, &outHeader), MidiOk);
    EXPECT_EQ(midi->OutClose(out), MidiOk);
}

TEST_F(MidiBridge, ClientInThisProcessAddsAndRemovesPorts)
{
    const std::string path = SocketPath("local");
    ASSERT_EQ(hub->ServeBridge(path), MidiOk);
    BridgeClient client(timing);
    ASSERT_EQ(client.Connect(path), MidiOk);
    const auto port = client.AddPort(Direction::Output, "Local Out", false);
    ASSERT_TRUE(port.has_value());
    ASSERT_EQ(midi->OutGetNumDevs(), 1u);

    MidiOutHandle a{}, b{};
    ASSERT_EQ(midi->OutOpen(&a, 0, nullptr, 0, MidiCallbackNull), MidiOk);
    // A second open of the same output succeeds, so outputs are shared.
    ASSERT_EQ(midi->OutOpen(&b, 0, nullptr, 0, MidiCallbackNull), MidiOk);  // not exclusive
    ASSERT_EQ(midi->OutShortMsg(a, 0x7F3C90), MidiOk);
    uint32_t from = 0;
    std::vector<uint8_t> message;
    ASSERT_TRUE(client.NextMessage(from, message, 2s));
    EXPECT_EQ(from, *port);
    // The packed value 0x7F3C90 arrives as three bytes, low byte first.
    EXPECT_EQ(message, (std::vector<uint8_t>{0x90, 0x3C, 0x7F}));

    ASSERT_EQ(client.RemovePort(*port), MidiOk);
    ASSERT_TRUE(hub->WaitForNoDevice(Direction::Output, "Local Out", 2s));
    // After RemovePort the open handle is stale, like a handle whose process was killed.
    EXPECT_EQ(midi->OutShortMsg(a, 0x7F3C90), MidiNoDriver);
    EXPECT_EQ(midi->OutClose(a), MidiOk);
    EXPECT_EQ(midi->OutClose(b), MidiOk);
}

TEST_F(MidiBridge, MalformedFrameDropsTheClientAndItsPorts)
{
    const std::string path = SocketPath("bad");
    ASSERT_EQ(hub->ServeBridge(path), MidiOk);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A raw client speaking frames directly: Hello with the version first, then the Welcome reply.
    ASSERT_TRUE(BridgeFrame(BridgeFrame::Hello).PutU32(BridgeFrame::kVersion).Write(fd));
    BridgeFrame welcome;
    ASSERT_TRUE(BridgeFrame::Read(fd, welcome));
    EXPECT_EQ(welcome.GetType(), BridgeFrame::Welcome);
    // AddPort frame: port id, two bytes, and the name; the first byte is 0 here for an input, 1 in
    // the stall test for an output.
    ASSERT_TRUE(BridgeFrame(BridgeFrame::AddPort).PutU32(1).PutU8(0).PutU8(1).PutText("Raw In").Write(fd));
    BridgeFrame added;
    ASSERT_TRUE(BridgeFrame::Read(fd, added));
    EXPECT_EQ(added.GetType(), BridgeFrame::PortAdded);
    ASSERT_TRUE(hub->WaitForDevice(Direction::Input, "Raw In", 2s));
    // An add without its direction and flags is malformed.
    ASSERT_TRUE(BridgeFrame(BridgeFrame::AddPort).PutU32(2).Write(fd));
    ASSERT_TRUE(hub->WaitForNoDevice(Direction::Input, "Raw In", 2s));
    BridgeFrame after;
    // Reading fails because the host closed the connection.
    EXPECT_FALSE(BridgeFrame::Read(fd, after));  // the host hung up
    ::close(fd);
}

// A device process that stops reading fills its own queue and is dropped (and reported); the hub's
// delivery thread never waits for it, so another device goes on receiving.
TEST_F(MidiBridge, DeviceThatStopsReadingDoesNotStallAnotherDevice)
{
    // The sink may be called from the hub's threads, so problems are kept under a mutex.
    std::mutex problemsLock;
    std::vector<std::string> problems;
    const auto previous = Platform::Diagnostics::SetProblemSink([&](std::string_view text) {
        std::lock_guard lock(problemsLock);
        problems.emplace_back(text);
    });
    const std::string path = SocketPath("stall");
    ASSERT_EQ(hub->ServeBridge(path), MidiOk);

    // The stalled device: a raw client that adds an output port and then reads nothing more.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(BridgeFrame(BridgeFrame::Hello).PutU32(BridgeFrame::kVersion).Write(fd));
    BridgeFrame reply;
    ASSERT_TRUE(BridgeFrame::Read(fd, reply));
    // Output port; after its PortAdded reply is read, this socket is never read again.
    ASSERT_TRUE(
        BridgeFrame(BridgeFrame::AddPort).PutU32(1).PutU8(1).PutU8(0).PutText("Stalled Out").Write(fd));
    ASSERT_TRUE(BridgeFrame::Read(fd, reply));
    ASSERT_TRUE(hub->WaitForDevice(Direction::Output, "Stalled Out", 2s));

    BridgeClient live(timing);
    ASSERT_EQ(live.Connect(path), MidiOk);
    const auto livePort = live.AddPort(Direction::Output, "Live Out", false);
    ASSERT_TRUE(livePort.has_value());

    MidiOutHandle stalled{}, other{};
    ASSERT_EQ(midi->OutOpen(&stalled, 0, nullptr, 0, MidiCallbackNull), MidiOk);
    // Index 1 is the live port; the caps check below confirms that index 0 is the stalled one.
    ASSERT_EQ(midi->OutOpen(&other, 1, nullptr, 0, MidiCallbackNull), MidiOk);
    MidiOutCaps caps;
    ASSERT_EQ(midi->OutGetDevCaps(stalled, caps), MidiOk);
    ASSERT_EQ(std::u16string(caps.productName), u"Stalled Out");

    // Far more than the socket holds and the queue allows.
    for (int i = 0; i < 4000; ++i)
        (void)midi->OutShortMsg(stalled, 0x7F3C90);
    // The other output must still accept messages after the flood.
    ASSERT_EQ(midi->OutShortMsg(other, 0x7F4090), MidiOk);
    uint32_t from = 0;
    std::vector<uint8_t> message;
    // The live device must still receive while the stalled one is being dropped.
    ASSERT_TRUE(live.NextMessage(from, message, 5s));
    EXPECT_EQ(message, (std::vector<uint8_t>{0x90, 0x40, 0x7F}));

    EXPECT_TRUE(hub->WaitForNoDevice(Direction::Output, "Stalled Out", 5s));
    {
        std::lock_guard lock(problemsLock);
        ASSERT_FALSE(problems.empty());
        // The first report says the stalled device is being dropped.
        EXPECT_NE(problems.front().find("dropping it"), std::string::npos) << problems.front();
    }
    (void)midi->OutClose(stalled);
    (void)midi->OutClose(other);
    ::close(fd);
    (void)Platform::Diagnostics::SetProblemSink(previous);
}
