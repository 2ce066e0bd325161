// System-exclusive sends: completion, the time-out when done never comes, and sends from several threads.
#include <gtest/gtest.h>

#include <thread>

#include "MidiCommFixture.h"
#include "ZQFramework/Midi/WinmmMidiRenderPort.h"

namespace ZQTest {
namespace {

using ZQ::RCPtr;

// Each test gets a fresh virtual output named "Orbel" on the hub and a render port opened on it by
// that name, so no faults or received messages carry over between tests.
class MidiSendTest : public MidiCommTest {
protected:
    void SetUp() override
    {
        MidiCommTest::SetUp();
        // The device has to exist before OpenRenderPort, which looks it up by the same name.
        mDevice = mHub->AddOutput("Orbel");
        mComm = CreateComm();
        ASSERT_TRUE(mComm);
        ASSERT_EQ(S_OK, mComm->OpenRenderPort(W("Orbel"), mPort));
    }

    void TearDown() override
    {
        // The port is released first, then the communication object, and the base fixture's
        // TearDown runs last.
        mPort = nullptr;
        mComm = nullptr;
        MidiCommTest::TearDown();
    }

    // Copies the bytes into a shared buffer and returns what SendMidiData returns: the byte count
    // on success (297 for a 297-byte SysEx) or an error code such as E_FAIL.
    int32_t Send(const std::vector<uint8_t>& bytes)
    {
        const auto size = static_cast<uint32_t>(bytes.size());
        auto buffer = RCPtr<ZQ::LSharedBuffer>(new ZQ::LSharedBuffer(size, size, true));
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(buffer->GetData()));
        return mComm->SendMidiData(mPort, ZQ::ConstRCPtr<ZQ::LIBuffer>(buffer));
    }

    // The hub's id for the output; the tests use it to set faults and to read what arrived.
    Platform::Midi::DeviceId mDevice = 0;
    RCPtr<ZQ::LWinmmMidiComm> mComm;
    RCPtr<ZQ::LRefCountedObject> mPort;
};

TEST_F(MidiSendTest, SysExOf297BytesCompletes)
{
    const auto message = SysEx(297);
    EXPECT_EQ(297, Send(message));
    // The ASSERT stops the test if the message never arrives, so TakeReceived is not compared
    // against an empty list.
    ASSERT_TRUE(mHub->WaitReceived(mDevice, 1, std::chrono::milliseconds(WAIT_LIMIT_MS)));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{message}), mHub->TakeReceived(mDevice));
}

TEST_F(MidiSendTest, ByteViewSendCarriesTheSameMessagesAsTheArraySend)
{
    const auto message = SysEx(297);
    // SendMidiBytes takes the bytes directly and answers with the same byte counts as Send.
    EXPECT_EQ(297, mComm->SendMidiBytes(mPort, message));
    const std::vector<uint8_t> note = {0x90, 0x3C, 0x64};
    EXPECT_EQ(3, mComm->SendMidiBytes(mPort, note));
    ASSERT_TRUE(mHub->WaitReceived(mDevice, 2, std::chrono::milliseconds(WAIT_LIMIT_MS)));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{message, note}), mHub->TakeReceived(mDevice));
    // The same refusals: no bytes, no render port of this object.
    EXPECT_EQ(E_INVALIDARG, mComm->SendMidiBytes(mPort, std::span<const uint8_t>()));
    EXPECT_EQ(E_INVALIDARG, mComm->SendMidiBytes(nullptr, note));
}

// With neverDone the device never reports completion, so the send must give up with E_FAIL. After
// the faults are cleared, both a 16-byte SysEx and the single real-time byte 0xF8 go through,
// which shows the port was not left stuck.
TEST_F(MidiSendTest, SendWhoseDoneNeverComesFailsAndLeavesThePortUsable)
{
    Platform::Midi::VirtualDeviceFaults faults;
    faults.neverDone = true;
    mHub->SetFaults(mDevice, faults);
    EXPECT_EQ(E_FAIL, Send(SysEx(64)));

    mHub->SetFaults(mDevice, Platform::Midi::VirtualDeviceFaults());
    EXPECT_EQ(16, Send(SysEx(16)));
    EXPECT_EQ(1, Send({0xF8}));
}

TEST_F(MidiSendTest, LateDoneOfAnEarlierSendDoesNotEndTheNextOne)
{
    Platform::Midi::VirtualDeviceFaults faults;
    // Done comes, but only after the send has given up and reset.
    faults.doneDelay = mTiming.midiLongSendDone * 3;
    mHub->SetFaults(mDevice, faults);
    // The 40-byte send fails first; the 30-byte send must then wait for its own completion instead
    // of being ended by the stale one.
    EXPECT_EQ(E_FAIL, Send(SysEx(40)));
    mHub->SetFaults(mDevice, Platform::Midi::VirtualDeviceFaults());
    EXPECT_EQ(30, Send(SysEx(30)));
}

TEST_F(MidiSendTest, SendsFromSeveralThreadsLeaveWholeAndInOrderPerThread)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // Four threads each send ten pairs. Each pair is a SysEx of 40 + 50 * t bytes (40, 90, 140 or
    // 190) with the thread index in byte 1 and the iteration in byte 2, followed by a note-on that
    // carries the same two tags.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                std::vector<uint8_t> message = SysEx(40 + 50 * static_cast<size_t>(t));
                message[1] = static_cast<uint8_t>(t);
                message[2] = static_cast<uint8_t>(i);
                // Failures are counted in an atomic, and checked after the join instead of inside
                // the worker threads.
                if (Send(message) != static_cast<int32_t>(message.size()))
                    ++failures;
                const std::vector<uint8_t> note{0x90, static_cast<uint8_t>(t), static_cast<uint8_t>(i)};
                if (Send(note) != 3)
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    // 2 * 4 * 10 = 80 messages are expected in all.
    ASSERT_TRUE(mHub->WaitReceived(mDevice, 2 * kThreads * kEach, std::chrono::milliseconds(WAIT_LIMIT_MS)));
    const auto received = mHub->TakeReceived(mDevice);
    ASSERT_EQ(static_cast<size_t>(2 * kThreads * kEach), received.size());
    std::vector<int> next(kThreads, 0);
    // Only the SysEx messages are checked. next[t] counts the SysEx messages already seen from
    // thread t, so the nth one must carry iteration n and match the rebuilt message byte for byte.
    // This proves each arrived whole and in order for its thread, while messages from different
    // threads may interleave.
    for (const auto& message : received) {
        if (message[0] != 0xF0)
            continue;
        const int t = message[1];
        // This guards the index into next before it is used.
        ASSERT_LT(t, kThreads);
        auto expected = SysEx(40 + 50 * static_cast<size_t>(t));
        expected[1] = static_cast<uint8_t>(t);
        expected[2] = static_cast<uint8_t>(next[static_cast<size_t>(t)]++);
        EXPECT_EQ(expected, message);
    }
    // Every thread must have delivered exactly ten SysEx messages.
    for (int count : next)
        EXPECT_EQ(kEach, count);
}

}  // namespace
}  // namespace ZQTest
