// Capture: short messages, system-exclusive assembly over input buffers, and a device's reply reaching a client.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "MidiCommFixture.h"
#include "MidiEchoDevice.h"
#include "ZQFramework/Midi/WinmmMidiCapturePort.h"

namespace ZQTest {
namespace {

using Platform::Midi::MidiHeader;
using ZQ::LWinmmMidiCapturePort;
using ZQ::RCPtr;

// Every test starts with an input named Keys on the hub, a comm, a client subscribed to the comm's
// kCaptured notifications and a capture port opened on Keys by name.
class MidiCaptureTest : public MidiCommTest {
protected:
    void SetUp() override
    {
        MidiCommTest::SetUp();
        mInput = mHub->AddInput("Keys");
        mComm = CreateComm();
        ASSERT_TRUE(mComm);
        mClient = CaptureClientRCPtr(new LCaptureClient("client", &mLog));
        mClient->RegisterForNotification(ZQ::NotificationDistributorRCPtr(mComm), kCaptured, 0);
        RCPtr<ZQ::LRefCountedObject> port;
        ASSERT_EQ(S_OK, mComm->OpenCapturePort(W("Keys"), port));
        // OpenCapturePort hands out a generic object; the downcast gives the tests the port's own
        // calls, and the ASSERT after it fails on a null result.
        mPort = RCPtr<LWinmmMidiCapturePort>::Downcast(port);
        ASSERT_TRUE(mPort);
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the port before the client, the comm before
        // the base fixture.
        mPort = nullptr;
        if (mClient)
            mClient->UnregisterForAllNotifications();
        mClient = nullptr;
        mComm = nullptr;
        MidiCommTest::TearDown();
    }

    // Only the bytes of each captured message, in the order the log holds them.
    std::vector<std::vector<uint8_t>> Bytes() const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& m : mLog.Messages())
            out.push_back(m.bytes);
        return out;
    }

    Platform::Midi::DeviceId mInput = 0;
    RCPtr<ZQ::LWinmmMidiComm> mComm;
    CaptureLog mLog;
    CaptureClientRCPtr mClient;
    RCPtr<LWinmmMidiCapturePort> mPort;
};

TEST_F(MidiCaptureTest, ShortMessagesArriveWithTheirOwnLengthAndTime)
{
    // Messages of three, two, one and three bytes, so each must come out at its own length rather
    // than a fixed one.
    const std::vector<std::vector<uint8_t>> messages = {
        {0x90, 0x3C, 0x7F}, {0xC5, 0x10}, {0xF8}, {0xF2, 0x10, 0x20}};
    for (const auto& m : messages)
        ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, m));
    ASSERT_TRUE(mLog.WaitForCount(messages.size()));
    EXPECT_EQ(messages, Bytes());
    const auto seen = mLog.Messages();
    for (const auto& m : seen) {
        EXPECT_EQ(static_cast<const ZQ::LRefCountedObject*>(mPort.Get()), m.sourcePort);
        EXPECT_EQ("Keys", m.sourceName);
        // Delivery happens on a thread other than the feeding one.
        EXPECT_NE(std::this_thread::get_id(), m.thread);
    }
}

TEST_F(MidiCaptureTest, LongSysExSpanningBuffersArrivesWhole)
{
    // 600 bytes at 256 per buffer take 256, 256 and 88.
    const auto big = SysEx(600);
    ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, big));
    // Three buffers went into it; the next message finds others.
    ASSERT_TRUE(mLog.WaitForCount(1));
    ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, SysEx(100)));
    ASSERT_TRUE(mLog.WaitForCount(2));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{big, SysEx(100)}), Bytes());
    EXPECT_EQ(0u, mLog.Messages()[0].timeStamp);
}

TEST_F(MidiCaptureTest, ShortMessageBetweenBuffersOfASysExComesFirst)
{
    const auto big = SysEx(300);
    // The first 260 bytes fill one buffer and start a second with 4, so the SysEx is unfinished
    // when the clock byte arrives.
    ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, big.data(), 260));
    ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, std::vector<uint8_t>{0xF8}));
    ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, big.data() + 260, big.size() - 260));
    ASSERT_TRUE(mLog.WaitForCount(2));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{0xF8}, big}), Bytes());
}

// One buffer as the device layer returns it to the input callback.
struct Buffer {
    uint32_t message;  // MidiInLongData or MidiInLongError
    std::vector<uint8_t> bytes;
};

Buffer Long(std::vector<uint8_t> bytes)
{
    return Buffer{Platform::Midi::MidiInLongData, std::move(bytes)};
}

// A long error carrying a few bytes; the cases expect no message from it.
Buffer Error()
{
    return Buffer{Platform::Midi::MidiInLongError, {0xF0, 1, 2}};
}

// Bytes from..to-1 of a SysEx of total bytes.
std::vector<uint8_t> Part(size_t total, size_t from, size_t to)
{
    // Slices of the same SysEx(total), so consecutive parts concatenate back to the whole message.
    const auto all = SysEx(total);
    return std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                all.begin() + static_cast<std::ptrdiff_t>(to));
}

struct AssemblyCase {
    const char* name;
    std::vector<Buffer> buffers;
    std::vector<std::vector<uint8_t>> expected;
};

std::vector<AssemblyCase> AssemblyCases()
{
    // 70000 bytes in 256-byte slices: the loop's last slice starts at 69632, the final piece is
    // the 112 bytes from 69888, and a 10-byte SysEx follows that must still be delivered.
    std::vector<Buffer> tooLong{Long(Part(70000, 0, 256))};
    for (size_t from = 256; from + 256 < 70000; from += 256)
        tooLong.push_back(Long(Part(70000, from, from + 256)));
    tooLong.push_back(Long(Part(70000, 69888, 70000)));
    tooLong.push_back(Long(SysEx(10)));
    // Each case lists buffers in arrival order and the complete messages expected from them,
    // before the trailing clock byte the test adds.
    return {
        {"one buffer", {Long(SysEx(100))}, {SysEx(100)}},
        {"three buffers",
         {Long(Part(600, 0, 256)), Long(Part(600, 256, 512)), Long(Part(600, 512, 600))},
         {SysEx(600)}},
        {"exactly one full buffer", {Long(SysEx(256))}, {SysEx(256)}},
        {"two full buffers", {Long(Part(512, 0, 256)), Long(Part(512, 256, 512))}, {SysEx(512)}},
        {"long error alone", {Error()}, {}},
        {"long error discards the pending part",
         {Long(Part(600, 0, 256)), Error(), Long(Part(600, 256, 512)), Long(Part(600, 512, 600)),
          Long(SysEx(5))},
         {SysEx(5)}},
        {"short buffer without end drops the pending part",
         {Long(Part(600, 0, 256)), Long(Part(600, 256, 300)), Long(SysEx(5))},
         {SysEx(5)}},
        {"short buffer without end alone", {Long(Part(600, 0, 100)), Long(SysEx(7))}, {SysEx(7)}},
        {"empty buffer changes nothing",
         {Long(Part(300, 0, 256)), Long({}), Long(Part(300, 256, 300))},
         {SysEx(300)}},
        {"complete buffer without start is dropped", {Long({1, 2, 3, 0xF7}), Long(SysEx(4))}, {SysEx(4)}},
        {"full buffer without start starts nothing",
         {Long(Part(600, 256, 512)), Long(Part(600, 512, 600))},
         {}},
        {"message past the cap is dropped whole", tooLong, {SysEx(10)}},
    };
}

class MidiAssemblyTest : public MidiCaptureTest, public ::testing::WithParamInterface<AssemblyCase> {};

TEST_P(MidiAssemblyTest, BuffersMakeTheExpectedMessages)
{
    const AssemblyCase& c = GetParam();
    // The port's address as the callback's instance value, passed with every buffer.
    const auto instance = reinterpret_cast<uintptr_t>(mPort.Get());
    for (const Buffer& buffer : c.buffers) {
        // A header of its own: the callback leaves a buffer that is none of the port's alone.
        std::vector<uint8_t> data(256);
        std::copy(buffer.bytes.begin(), buffer.bytes.end(), data.begin());
        // Each header covers 256 bytes, the zero-filled tail included, with bytesRecorded saying
        // how many hold data and the done flag set.
        MidiHeader header;
        header.data = data.data();
        header.bufferLength = 256;
        header.bytesRecorded = static_cast<uint32_t>(buffer.bytes.size());
        header.flags = Platform::Midi::MidiHeaderDone;
        // Calls the static callback directly on the test thread, past the hub, so the buffers
        // arrive in exactly this order.
        LWinmmMidiCapturePort::MidiInCallback(mPort->GetHandle(), buffer.message, instance,
                                              reinterpret_cast<uintptr_t>(&header), 0);
    }
    // A clock tick behind them: once it arrives, everything before it was delivered.
    LWinmmMidiCapturePort::MidiInCallback(mPort->GetHandle(), Platform::Midi::MidiInData, instance, 0xF8, 0);
    // Waits for the expected messages plus the clock byte.
    ASSERT_TRUE(mLog.WaitForCount(c.expected.size() + 1)) << c.name;
    auto expected = c.expected;
    expected.push_back({0xF8});
    EXPECT_EQ(expected, Bytes()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, MidiAssemblyTest, ::testing::ValuesIn(AssemblyCases()),
                         [](const ::testing::TestParamInfo<AssemblyCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(MidiCaptureTest, ReopeningClearsThePendingPart)
{
    const auto instance = reinterpret_cast<uintptr_t>(mPort.Get());
    // A 512-byte SysEx split into two full buffers; only the first goes in before the reopen.
    auto first = Part(512, 0, 256);
    auto rest = Part(512, 256, 512);
    MidiHeader header;
    header.bufferLength = 256;
    header.bytesRecorded = 256;
    header.data = first.data();
    LWinmmMidiCapturePort::MidiInCallback(mPort->GetHandle(), Platform::Midi::MidiInLongData, instance,
                                          reinterpret_cast<uintptr_t>(&header), 0);
    // Open on the port SetUp opened returns 0, and the second half after it must not join the
    // first, so only the clock byte is delivered.
    ASSERT_EQ(0u, mPort->Open());
    header.data = rest.data();
    LWinmmMidiCapturePort::MidiInCallback(mPort->GetHandle(), Platform::Midi::MidiInLongData, instance,
                                          reinterpret_cast<uintptr_t>(&header), 0);
    LWinmmMidiCapturePort::MidiInCallback(mPort->GetHandle(), Platform::Midi::MidiInData, instance, 0xF8, 0);
    ASSERT_TRUE(mLog.WaitForCount(1));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{0xF8}}), Bytes());
}

TEST_F(MidiCaptureTest, SysExCutByCloseIsNotDelivered)
{
    const auto big = SysEx(200);
    // Only 150 of the 200 bytes arrive before the close.
    ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, big.data(), 150));
    mPort = nullptr;  // the last holder: the port closes with the message half in
    // The hub sees no open handle on Keys once the port is released.
    EXPECT_EQ(0u, mHub->OpenCount(mInput));

    RCPtr<ZQ::LRefCountedObject> port;
    // A fresh port on the same input delivers only the new 20-byte message.
    ASSERT_EQ(S_OK, mComm->OpenCapturePort(W("Keys"), port));
    ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, SysEx(20)));
    ASSERT_TRUE(mLog.WaitForCount(1));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{SysEx(20)}), Bytes());
}

// A reply right behind a burst of messages (or one message of several buffers) finds a buffer: each is
// queued again before its bytes are handed on, and there are enough of them for the burst.
TEST_F(MidiCaptureTest, ReplyBehindABurstIsNeverLost)
{
    struct Burst {
        size_t messages;
        size_t size;
    };
    // The last burst is one 3000-byte message over 12 buffers of 256, 11 full and one of 184; with
    // 4 bursts, 4 gaps and 5 rounds the body runs 80 times.
    const Burst bursts[] = {{3, 200}, {8, 256}, {15, 100}, {1, 3000}};
    const std::chrono::microseconds gaps[] = {std::chrono::microseconds(0), std::chrono::microseconds(50),
                                              std::chrono::microseconds(1000),
                                              std::chrono::microseconds(5000)};
    const std::vector<uint8_t> reply = {0xF0, 0x00, 0x21, 0x7E, 0x42, 0xF7};
    for (int round = 0; round < 5; ++round) {
        for (const Burst& burst : bursts) {
            for (const auto gap : gaps) {
                SCOPED_TRACE(::testing::Message() << burst.messages << " x " << burst.size << " bytes, gap "
                                                  << gap.count() << " us, round " << round);
                // The log is cleared each time, so the count and the front and back checks see
                // this burst alone.
                mLog.Clear();
                for (size_t i = 0; i < burst.messages; ++i)
                    ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, SysEx(burst.size)));
                // The gap is part of the stimulus (how soon the device answers), not a wait for a result.
                if (gap.count() > 0)
                    std::this_thread::sleep_for(gap);
                ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, reply));
                ASSERT_TRUE(mLog.WaitForCount(burst.messages + 1)) << mLog.Messages().size() << " arrived";
                const auto seen = Bytes();
                ASSERT_EQ(seen.size(), burst.messages + 1);
                EXPECT_EQ(seen.back(), reply);
                // Only the first and last messages are compared; the reply must come after every
                // burst message.
                EXPECT_EQ(seen.front(), SysEx(burst.size));
            }
        }
    }
}

// The engine closes its capture port right after a reply while the device may still be sending: the
// close must take every buffer back and let the exclusive device go, whatever the callback is doing.
TEST_F(MidiCaptureTest, CloseTheMomentAReplyLandsWhileSysExStreamsInLetsTheDeviceGo)
{
    std::atomic<bool> feeding{true};
    // Feeds 120-byte SysEx messages back to back until feeding is cleared, so input is always
    // arriving when the port closes.
    std::thread feeder([&] {
        const auto message = SysEx(120);
        while (feeding.load()) {
            (void)mHub->Feed(mInput, message);
            std::this_thread::yield();
        }
    });
    // The rounds stop at the first failure; the feeder is stopped either way.
    const auto rounds = [&] {
        for (int round = 0; round < 400; ++round) {
            SCOPED_TRACE(round);
            const size_t before = mLog.Messages().size();
            // Round 0 uses the port SetUp opened; later rounds reopen it and start input again
            // with InStart.
            if (round > 0) {
                ASSERT_EQ(0u, mPort->Open());
                ASSERT_EQ(Platform::Midi::MidiOk, mSystem->InStart(mPort->GetHandle()));
            }
            // One new message means input is flowing, and the close follows at once.
            ASSERT_TRUE(mLog.WaitForCount(before + 1));
            mPort->Close();
            // Each close must leave no open handle on the input, even with the feeder still
            // sending.
            ASSERT_EQ(0u, mHub->OpenCount(mInput));
        }
    };
    rounds();
    feeding.store(false);
    feeder.join();
    // The deliveries still queued end before the marker's: none outlives the test.
    const std::vector<uint8_t> marker = {0xF0, 0x7D, 0x55, 0xF7};
    ASSERT_EQ(0u, mPort->Open());
    ASSERT_EQ(Platform::Midi::MidiOk, mSystem->InStart(mPort->GetHandle()));
    ASSERT_EQ(Platform::Midi::MidiOk, mHub->Feed(mInput, marker));
    ASSERT_TRUE(ZQTest::WaitUntil([&] {
        const auto seen = Bytes();
        return std::find(seen.begin(), seen.end(), marker) != seen.end();
    }));
}

TEST_F(MidiCaptureTest, OpenOfANameNoDeviceEndsWithFails)
{
    RCPtr<ZQ::LRefCountedObject> port;
    EXPECT_EQ(E_FAIL, mComm->OpenCapturePort(W("Nothing"), port));
    EXPECT_FALSE(port);
    // A port created for the unknown name exists but fails its own Open with MidiNoDriver and
    // stays closed.
    auto closed = LWinmmMidiCapturePort::Create(W("Nothing"), mComm);
    EXPECT_EQ(static_cast<uint32_t>(Platform::Midi::MidiNoDriver), closed->Open());
    EXPECT_FALSE(closed->IsOpen());
}

class MidiEchoTest : public MidiCommTest {};

TEST_F(MidiEchoTest, ClientReceivesTheDevicesReplyOnThePoolWorker)
{
    // With MarkedEcho the expected replies differ from each request only in the third byte, 0x01
    // becoming 0x11 and 0x02 becoming 0x12.
    MidiEchoDevice device(*mHub, "Echo", &MidiEchoDevice::MarkedEcho);
    auto comm = CreateComm();
    CaptureLog log;
    CaptureClientRCPtr client(new LCaptureClient("engine", &log));
    ASSERT_NE(0u, client->RegisterForNotification(ZQ::NotificationDistributorRCPtr(comm), kCaptured, 0));
    RCPtr<ZQ::LRefCountedObject> in;
    RCPtr<ZQ::LRefCountedObject> out;
    ASSERT_EQ(S_OK, comm->OpenCapturePort(W("Echo"), in));
    ASSERT_EQ(S_OK, comm->OpenRenderPort(W("Echo"), out));

    const std::vector<uint8_t> request{0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7};
    const std::vector<uint8_t> second{0xF0, 0x7D, 0x02, 0x05, 0xF7};
    for (const auto* message : {&request, &second}) {
        // SendMidiMessage takes signed chars, so each byte is cast; it must return the number of
        // bytes sent.
        ZQ::Array<signed char> bytes;
        for (uint8_t b : *message)
            bytes.AddItem(static_cast<signed char>(b));
        EXPECT_EQ(static_cast<int32_t>(message->size()), comm->SendMidiMessage(out, bytes));
    }
    ASSERT_TRUE(log.WaitForCount(2));
    const auto seen = log.Messages();
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x7D, 0x11, 0x02, 0x03, 0xF7}), seen[0].bytes);
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x7D, 0x12, 0x05, 0xF7}), seen[1].bytes);
    // Delivered off the sending thread, both on the one worker.
    EXPECT_NE(std::this_thread::get_id(), seen[0].thread);
    EXPECT_EQ(seen[0].thread, seen[1].thread);
    // The device got both requests unchanged and in sending order.
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{request, second}), device.Received());
    // Unregistered before the client and the comm go out of scope.
    client->UnregisterForAllNotifications();
}

}  // namespace
}  // namespace ZQTest
