// The device layer's contract, checked over the virtual hub: the cases of every backend, then those
// that need the hub's own knobs (faults, exclusive opens, failing caps, repeated names) or its
// synchronous delivery (a fed byte has reached the layer when Feed returns; partial messages).
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Midi/ProductName.h"
#include "Platform/Midi/VirtualHub.h"

#include "MidiCallbackRecorder.h"
#include "MidiContractFixture.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace Platform::Midi;
using ZQTest::InputBuffer;
using ZQTest::MidiCallbackRecorder;
using ZQTest::SysEx;
using namespace std::chrono_literals;

namespace {

class MidiContract : public ZQTest::MidiContractBase {
protected:
    void SetUp() override
    {
        // The hub is also the backend, so a fed byte has reached the layer by the time Feed
        // returns.
        hub = std::make_shared<VirtualHub>(timing);
        backend = hub;
        // Built last over the shared backend; the base TearDown drops it before the recorder.
        midi = std::make_unique<MidiSystem>(backend, timing);
    }
};

}  // namespace

// Inside the unnamed namespace like the fixture, as the cases are defined in a header.
namespace {
// The included cases name their fixture through this macro.
#define MIDI_CONTRACT_SUITE MidiContract
#include "MidiContractCases.h"
}  // namespace

// --- what only the virtual hub can show

TEST_F(MidiContract, ShortMessagesQueuedBehindABusyCallbackComeAsMoreData)
{
    const DeviceId dev = hub->AddInput("Keys");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Blocks the callback for the clock until release is set, so later input piles up behind it.
    recorder.SetHook([released](const MidiCallbackRecorder::Call& c) {
        if (c.message == MidiInData && c.param1 == 0xF8) {
            released.wait();
        }
    });
    // MidiIoStatus turns on the MoreData reports this test checks.
    const MidiInHandle h = OpenStarted(0, {}, kFlags | MidiIoStatus);
    const uint8_t clock = 0xF8;
    hub->Feed(dev, &clock, 1);
    ASSERT_TRUE(recorder.WaitForCount(2));  // open, clock: the callback now blocks
    const uint8_t notes[] = {0x90, 0x01, 0x7F, 0x02, 0x7F, 0x03, 0x7F};
    // Running status makes three notes of these bytes: 01, 02 and 03, each at velocity 7F.
    hub->Feed(dev, notes, sizeof notes);
    release.set_value();
    // Open, clock, and then the three notes.
    ASSERT_TRUE(recorder.WaitForCount(5));
    const auto calls = recorder.Calls();
    // The first two notes, delivered while more were waiting, come as MoreData; the last one, with
    // nothing behind it, comes as Data (0x7F0390).
    EXPECT_EQ(calls[2].message, uint32_t{MidiInMoreData});
    EXPECT_EQ(calls[3].message, uint32_t{MidiInMoreData});
    EXPECT_EQ(calls[4].message, uint32_t{MidiInData});
    EXPECT_EQ(calls[4].param1, 0x7F0390u);
    CloseInput(h);
}

TEST_F(MidiContract, OutputHeaderRulesFollowWinmm)
{
    const DeviceId dev = hub->AddOutput("Synth");
    VirtualDeviceFaults faults;
    // With neverDone the device never finishes the send, so the header stays pending until reset.
    faults.neverDone = true;
    hub->SetFaults(dev, faults);
    MidiOutHandle h{};
    ASSERT_EQ(midi->OutOpen(&h, 0, &MidiCallbackRecorder::OutCallback, recorder.Instance(), kFlags), MidiOk);
    auto bytes = SysEx(8);
    MidiHeader header{bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0, 0};
    EXPECT_EQ(midi->OutLongMsg(h, &header), MidiUnprepared);
    ASSERT_EQ(midi->OutPrepareHeader(h, &header), MidiOk);
    ASSERT_EQ(midi->OutLongMsg(h, &header), MidiOk);
    // While pending, InQueue is set and Done is clear.
    EXPECT_EQ(header.flags & (MidiHeaderDone | MidiHeaderInQueue), uint32_t{MidiHeaderInQueue});
    EXPECT_EQ(midi->OutLongMsg(h, &header), MidiStillPlaying);
    EXPECT_EQ(midi->OutUnprepareHeader(h, &header), MidiStillPlaying);
    EXPECT_EQ(midi->OutClose(h), MidiStillPlaying);
    // Reset returns the pending header as Done, after which unprepare and close succeed.
    ASSERT_EQ(midi->OutReset(h), MidiOk);
    EXPECT_EQ(header.flags & (MidiHeaderDone | MidiHeaderInQueue), uint32_t{MidiHeaderDone});
    EXPECT_EQ(midi->OutUnprepareHeader(h, &header), MidiOk);
    EXPECT_EQ(midi->OutClose(h), MidiOk);
}

TEST_F(MidiContract, StopReturnsThePartlyFilledBufferAndKeepsEmptyOnes)
{
    const DeviceId dev = hub->AddInput("Keys");
    InputBuffer b1, b2, b3;
    const MidiInHandle h = OpenStarted(0, {&b1, &b2, &b3});
    const uint8_t half[] = {0xF0, 0x01, 0x02};
    // Delivery is synchronous, so the three bytes are already in b1 when Stop runs.
    hub->Feed(dev, half, sizeof half);
    ASSERT_EQ(midi->InStop(h), MidiOk);
    const auto returned = recorder.Calls(MidiInLongData);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].header, &b1.header);
    EXPECT_EQ(returned[0].bytes, std::vector<uint8_t>(half, half + 3));
    EXPECT_NE(b2.header.flags & MidiHeaderInQueue, 0u);
    EXPECT_NE(b3.header.flags & MidiHeaderInQueue, 0u);

    // Input after stop is dropped; reset returns the empty buffers before it returns.
    const uint8_t note[] = {0x90, 0x3C, 0x7F};
    // Arrives after stop and must produce no Data.
    hub->Feed(dev, note, sizeof note);
    // Reset returns b2 and b3 before it returns, which is why they can be checked here without
    // waiting.
    ASSERT_EQ(midi->InReset(h), MidiOk);
    const auto all = recorder.Calls(MidiInLongData);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].header, &b2.header);
    EXPECT_EQ(all[2].header, &b3.header);
    EXPECT_TRUE(all[1].bytes.empty());
    EXPECT_TRUE(recorder.Calls(MidiInData).empty());
    ASSERT_EQ(midi->InClose(h), MidiOk);
}

TEST_F(MidiContract, InputBeforeStartIsDroppedAndTimesCountFromStart)
{
    const DeviceId dev = hub->AddInput("Keys");
    MidiInHandle h{};
    ASSERT_EQ(midi->InOpen(&h, 0, &MidiCallbackRecorder::InCallback, recorder.Instance(), kFlags), MidiOk);
    const uint8_t early[] = {0x90, 0x01, 0x7F};
    hub->Feed(dev, early, sizeof early);
    // Taken before start, so elapsed bounds any timestamp that counts from start.
    const uint32_t before = MidiSystem::TimeGetTime();
    ASSERT_EQ(midi->InStart(h), MidiOk);
    const uint8_t late[] = {0x90, 0x02, 0x7F};
    hub->Feed(dev, late, sizeof late);
    const uint32_t elapsed = MidiSystem::TimeGetTime() - before;
    // The open report and the later note only; the note fed before start is dropped.
    ASSERT_TRUE(recorder.WaitForCount(2));
    ASSERT_EQ(midi->InReset(h), MidiOk);
    const auto data = recorder.Calls(MidiInData);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].param1, 0x7F0290u);
    // param2 is the time since start, so it cannot exceed the time measured around start and feed.
    EXPECT_LE(data[0].param2, elapsed);
    ASSERT_EQ(midi->InClose(h), MidiOk);
}

TEST_F(MidiContract, RefusedSendsPassTheirResultOn)
{
    const DeviceId dev = hub->AddOutput("Synth");
    VirtualDeviceFaults faults;
    // Each refusal code must reach the caller unchanged.
    faults.refuseShort = MidiError;
    faults.refuseLong = MidiNoDriver;
    hub->SetFaults(dev, faults);
    MidiOutHandle h{};
    ASSERT_EQ(midi->OutOpen(&h, 0, nullptr, 0, MidiCallbackNull), MidiOk);
    EXPECT_EQ(midi->OutShortMsg(h, 0x7F3C90), MidiError);
    auto bytes = SysEx(4);
    MidiHeader header{bytes.data(), 4, 0, 0, 0};
    ASSERT_EQ(midi->OutPrepareHeader(h, &header), MidiOk);
    EXPECT_EQ(midi->OutLongMsg(h, &header), MidiNoDriver);
    EXPECT_EQ(header.flags & MidiHeaderInQueue, 0u);  // a refused header is the caller's again
    EXPECT_EQ(midi->OutUnprepareHeader(h, &header), MidiOk);
    EXPECT_EQ(midi->OutClose(h), MidiOk);
}

TEST_F(MidiContract, RemovedInputLeavesEnumerationAndItsHandleGoesStale)
{
    const DeviceId first = hub->AddInput("Alpha");
    const DeviceId second = hub->AddInput("Beta");
    InputBuffer b1, b2;
    // Device 1 is Beta, the second input added.
    const MidiInHandle h = OpenStarted(1, {&b1, &b2});
    const uint8_t half[] = {0xF0, 0x01};
    // A half SysEx now sits in b1 and is cut off by the removal below.
    hub->Feed(second, half, sizeof half);

    // Removing Alpha shifts Beta down to number 0, while the open handle keeps working.
    ASSERT_TRUE(hub->Remove(first));
    ASSERT_EQ(midi->InGetNumDevs(), 1u);
    MidiInCaps caps;
    ASSERT_EQ(midi->InGetDevCaps(0, caps), MidiOk);
    EXPECT_EQ(ProductName::ToUtf8(caps.productName), "Beta");  // numbers shifted down
    EXPECT_EQ(midi->InGetDevCaps(h, caps), MidiOk);

    // Once Beta is gone, the number lookup gives MidiBadDeviceId and calls through the handle give
    // MidiNoDriver.
    ASSERT_TRUE(hub->Remove(second));
    EXPECT_EQ(midi->InGetNumDevs(), 0u);
    EXPECT_EQ(midi->InGetDevCaps(0, caps), MidiBadDeviceId);
    EXPECT_EQ(midi->InGetDevCaps(h, caps), MidiNoDriver);
    EXPECT_EQ(midi->InStart(h), MidiNoDriver);
    EXPECT_EQ(midi->InStop(h), MidiNoDriver);
    InputBuffer extra;
    EXPECT_EQ(midi->InPrepareHeader(h, &extra.header), MidiNoDriver);
    EXPECT_EQ(hub->Feed(second, half, sizeof half), MidiNoDriver);

    // The interrupted SysEx comes back as an error; reset, unprepare and close still work.
    ASSERT_EQ(midi->InReset(h), MidiOk);
    const auto errors = recorder.Calls(MidiInLongError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].header, &b1.header);
    EXPECT_EQ(recorder.Calls(MidiInLongData).size(), 1u);  // the empty second buffer
    EXPECT_EQ(midi->InUnprepareHeader(h, &b1.header), MidiOk);
    EXPECT_EQ(midi->InUnprepareHeader(h, &b2.header), MidiOk);
    EXPECT_EQ(midi->InClose(h), MidiOk);
}

TEST_F(MidiContract, RemovedOutputReturnsPendingHeadersAsDone)
{
    const DeviceId dev = hub->AddOutput("Synth");
    VirtualDeviceFaults faults;
    faults.neverDone = true;
    hub->SetFaults(dev, faults);
    MidiOutHandle h{};
    ASSERT_EQ(midi->OutOpen(&h, 0, &MidiCallbackRecorder::OutCallback, recorder.Instance(), kFlags), MidiOk);
    auto bytes = SysEx(16);
    MidiHeader header{bytes.data(), 16, 0, 0, 0};
    ASSERT_EQ(midi->OutPrepareHeader(h, &header), MidiOk);
    ASSERT_EQ(midi->OutLongMsg(h, &header), MidiOk);
    // Removal returns the never-finished header through the callback as MidiOutDone.
    ASSERT_TRUE(hub->Remove(dev));
    ASSERT_TRUE(recorder.WaitForCount(2));
    EXPECT_EQ(recorder.Calls(MidiOutDone).size(), 1u);
    EXPECT_EQ(midi->OutShortMsg(h, 0x7F3C90), MidiNoDriver);
    EXPECT_EQ(midi->OutPrepareHeader(h, &header), MidiNoDriver);
    EXPECT_EQ(midi->OutLongMsg(h, &header), MidiNoDriver);
    MidiOutCaps caps;
    EXPECT_EQ(midi->OutGetDevCaps(h, caps), MidiNoDriver);
    // After removal only unprepare, reset and close still succeed; the other calls give
    // MidiNoDriver.
    EXPECT_EQ(midi->OutUnprepareHeader(h, &header), MidiOk);
    EXPECT_EQ(midi->OutReset(h), MidiOk);
    EXPECT_EQ(midi->OutClose(h), MidiOk);
}

TEST_F(MidiContract, ExclusiveDevicesTakeOneHandleSharedOnesMany)
{
    hub->AddInput("Solo");
    VirtualDeviceOptions shared;
    shared.exclusive = false;
    const DeviceId dev = hub->AddInput("Shared", shared);
    MidiInHandle a{}, b{}, c{}, d{};
    ASSERT_EQ(midi->InOpen(&a, 0, nullptr, 0, MidiCallbackNull), MidiOk);
    // A second open of the exclusive device fails with MidiAllocated and leaves the handle Null.
    EXPECT_EQ(midi->InOpen(&b, 0, nullptr, 0, MidiCallbackNull), MidiAllocated);
    EXPECT_EQ(b, MidiInHandle::Null);

    MidiCallbackRecorder second;
    ASSERT_EQ(midi->InOpen(&c, 1, &MidiCallbackRecorder::InCallback, recorder.Instance(), kFlags), MidiOk);
    // Each handle on the shared device has its own recorder, and OpenCount shows both opens.
    ASSERT_EQ(midi->InOpen(&d, 1, &MidiCallbackRecorder::InCallback, second.Instance(), kFlags), MidiOk);
    EXPECT_EQ(hub->OpenCount(dev), 2u);
    ASSERT_EQ(midi->InStart(c), MidiOk);
    ASSERT_EQ(midi->InStart(d), MidiOk);
    const uint8_t clock = 0xF8;
    hub->Feed(dev, &clock, 1);
    // One clock reaches both handles: each sees its open report and then the data.
    EXPECT_TRUE(recorder.WaitForCount(2));
    EXPECT_TRUE(second.WaitForCount(2));
    for (MidiInHandle h : {a, c, d}) {
        EXPECT_EQ(midi->InClose(h), MidiOk);
    }
    // Closing both handles brings the count back to 0; closing a also frees Solo for the next
    // open.
    EXPECT_EQ(hub->OpenCount(dev), 0u);
    ASSERT_EQ(midi->InOpen(&b, 0, nullptr, 0, MidiCallbackNull), MidiOk);  // free again
    EXPECT_EQ(midi->InClose(b), MidiOk);
}

TEST_F(MidiContract, OpenAndCapsFailuresArePassedOn)
{
    const DeviceId dev = hub->AddOutput("Synth");
    hub->AddOutput("Drums");
    VirtualDeviceFaults faults;
    faults.refuseOpen = MidiAllocated;
    hub->SetFaults(dev, faults);
    MidiOutHandle h{};
    // Device 0 refuses the open through its fault setting.
    EXPECT_EQ(midi->OutOpen(&h, 0, nullptr, 0, MidiCallbackNull), MidiAllocated);
    // Only two outputs exist, so number 5 is out of range.
    EXPECT_EQ(midi->OutOpen(&h, 5, nullptr, 0, MidiCallbackNull), MidiBadDeviceId);
    EXPECT_EQ(midi->OutOpen(nullptr, 1, nullptr, 0, MidiCallbackNull), MidiInvalidParam);
    EXPECT_EQ(midi->OutOpen(&h, 1, nullptr, 0, MidiCallbackFunction), MidiInvalidParam);  // no function
    // 0x10000 is not among the callback kinds accepted here and is refused.
    EXPECT_EQ(midi->OutOpen(&h, 1, nullptr, 0, 0x10000), MidiInvalidParam);  // window callbacks do not exist

    // Only caps for output 1 fail; the device count still includes it.
    hub->SetCapsFailure(Direction::Output, 1, MidiNoDriver);
    MidiOutCaps caps;
    EXPECT_EQ(midi->OutGetDevCaps(0, caps), MidiOk);
    EXPECT_EQ(midi->OutGetDevCaps(1, caps), MidiNoDriver);
    EXPECT_EQ(midi->OutGetNumDevs(), 2u);
}

TEST_F(MidiContract, RepeatedAndLongNamesAreListedAsGiven)
{
    hub->AddOutput("X");
    hub->AddOutput("Y");
    hub->AddOutput("X");
    hub->AddOutput("A port name that is longer than thirty-one units");
    // Duplicates keep their place, and the 48-unit name is cut to its first 31 units.
    const char* expected[] = {"X", "Y", "X", "A port name that is longer than"};
    ASSERT_EQ(midi->OutGetNumDevs(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        MidiOutCaps caps;
        ASSERT_EQ(midi->OutGetDevCaps(i, caps), MidiOk);
        EXPECT_EQ(ProductName::ToUtf8(caps.productName), expected[i]);
    }
}

TEST_F(MidiContract, NoLayerIsMadeUntilOneIsInstalled)
{
    // Calling Current twice after uninstalling shows that it never creates a layer on its own.
    MidiSystem::Install(nullptr);
    EXPECT_EQ(MidiSystem::Current(), nullptr);
    EXPECT_EQ(MidiSystem::Current(), nullptr);
}

// Without a done delay a long send is done as the bytes leave, as on a wire: the receiving device's
// handling (a simulator answering, say) does not hold the sender up.
TEST_F(MidiContract, UndelayedLongMessageIsDoneBeforeTheReceiverHandlesIt)
{
    // Declared before the receiver so that its lambda reads this header's flags at the moment the
    // bytes arrive.
    MidiHeader header{};
    std::atomic<uint32_t> flagsSeenByReceiver{0};
    std::atomic<bool> received{false};
    // The receiver callback runs when the device gets the bytes.
    const DeviceId dev = hub->AddOutput("Synth", {}, [&](DeviceId, const std::vector<uint8_t>&) {
        flagsSeenByReceiver.store(header.flags);
        received.store(true);
    });
    (void)dev;
    MidiOutHandle h{};
    ASSERT_EQ(midi->OutOpen(&h, 0, &MidiCallbackRecorder::OutCallback, recorder.Instance(), kFlags), MidiOk);
    auto bytes = SysEx(300);
    // Assigned in place, so the receiver's reference still points to it.
    header = MidiHeader{bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0, 0};
    ASSERT_EQ(midi->OutPrepareHeader(h, &header), MidiOk);
    ASSERT_EQ(midi->OutLongMsg(h, &header), MidiOk);
    ASSERT_TRUE(recorder.WaitForCount(2));
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return received.load(); }));
    // Flags read inside the receiver already show Done and not InQueue, so the send finished
    // before the receiver ran.
    EXPECT_EQ(flagsSeenByReceiver.load() & (MidiHeaderDone | MidiHeaderInQueue), uint32_t{MidiHeaderDone});
    ASSERT_EQ(midi->OutUnprepareHeader(h, &header), MidiOk);
    ASSERT_EQ(midi->OutClose(h), MidiOk);
}
