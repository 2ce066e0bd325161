// Stopping a running transfer: an explicit stop request and the worker thread's cooperative stop.
#include <gtest/gtest.h>

#include <future>

#include "PerformerFixture.h"
#include "ZQFramework/System/Thread.h"

using namespace PerformerTest;

namespace {

// Adds a device that stays silent during data packets, and a wait for the first data packet the
// device read.
class PerformerStop : public PerformerTestBase {
protected:
    // A device that never acknowledges, with a reply limit the test could never sit out.
    OrbelSimulator& SilentDevice()
    {
        OrbelSimulator& device = StartDevice();
        SimulatorFault silent;
        // Drops the device's replies to kCommandSectionDataAcknowledged.
        silent.action = FaultAction::kDropReply;
        silent.message = kCommandSectionDataAcknowledged;
        silent.occurrence = 0;
        device.AddFault(silent);
        // This changes mTiming after SetUp, so it has effect only because both tests call
        // SilentDevice before Create copies mTiming in. 600000 ms is ten minutes, so only a stop
        // can end the reply wait.
        mTiming.performerReply = std::chrono::milliseconds(600000);
        return device;
    }

    static bool WaitForAcknowledgedPacket(OrbelSimulator& device)
    {
        // True once the transcript holds a kCommandSectionDataAcknowledged entry, meaning the
        // transfer is waiting for a reply that will not come. False after 10 s.
        return device.GetTranscript().WaitUntil(
            [](const std::vector<TranscriptEntry>& entries) {
                for (const TranscriptEntry& e : entries) {
                    if (e.code == kCommandSectionDataAcknowledged)
                        return true;
                }
                return false;
            },
            std::chrono::seconds(10));
    }
};

// Argument block for RunTransfer. The test owns it and reads result only after Join.
struct ThreadRun {
    LVonekMidiFirmwareUpdatePerformer* performer;
    const ZQ::Array<unsigned char>* image;
    ZQRESULT result = S_OK;
};

// Thread entry in the form ZQ::Thread takes. It always returns 0; the transfer's result travels
// through the block.
uint32_t RunTransfer(void* argument)
{
    auto* run = static_cast<ThreadRun*>(argument);
    run->result = run->performer->PerformUpdate(*run->image, ZQ::WString(u"Vonek ORBEL Control"),
                                                ZQ::WString(u"Vonek ORBEL Control"));
    return 0;
}

}  // namespace

TEST_F(PerformerStop, StopRequestEndsAWaitingTransferWithAbortAndNoC1)
{
    OrbelSimulator& device = SilentDevice();
    mPerformer = LVonekMidiFirmwareUpdatePerformer::Create(kWordA, kWordB, mTiming);
    const ZQ::Array<unsigned char> image = ToArray(WriteFirmwareImage(TwoRegionImage()));
    std::future<ZQRESULT> result = std::async(std::launch::async, [&] {
        return mPerformer->PerformUpdate(image, ZQ::WString(u"Vonek ORBEL Control"),
                                         ZQ::WString(u"Vonek ORBEL Control"));
    });
    // The stop comes only after the performer is blocked in a reply wait, so this covers ending a
    // wait, not a stop before the transfer starts.
    ASSERT_TRUE(WaitForAcknowledgedPacket(device));

    mPerformer->RequestStop();

    // Ten seconds bounds the test; a ready future shows the stop ended the ten-minute wait.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), E_ABORT);
    EXPECT_EQ(device.GetTranscript().Received(kCommandEnd).size(), 0u);
    // The device is still in bootloader mode because no kCommandEnd reached it.
    EXPECT_EQ(device.GetMode(), SimulatorMode::kBootloader);
}

TEST_F(PerformerStop, WorkerThreadStopEndsTheTransferWithAbort)
{
    OrbelSimulator& device = SilentDevice();
    mPerformer = LVonekMidiFirmwareUpdatePerformer::Create(kWordA, kWordB, mTiming);
    const ZQ::Array<unsigned char> image = ToArray(WriteFirmwareImage(TwoRegionImage()));
    ThreadRun run{mPerformer.Get(), &image};
    ZQ::Thread worker(&RunTransfer, &run, 10000);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(WaitForAcknowledgedPacket(device));

    // Here the stop is asked of the thread, not the performer, and the performer must notice it
    // itself to return E_ABORT.
    worker.RequestStop();

    ASSERT_TRUE(worker.Join(10000));
    EXPECT_EQ(run.result, E_ABORT);
    EXPECT_EQ(device.GetTranscript().Received(kCommandEnd).size(), 0u);
}

TEST_F(PerformerStop, StopBeforeTheTransferSendsOnlyTheCountRequest)
{
    OrbelSimulator& device = StartDevice();
    mPerformer = LVonekMidiFirmwareUpdatePerformer::Create(kWordA, kWordB, mTiming);
    // The stop is requested before PerformUpdate starts, so the test expects no region selection
    // and no kCommandEnd at all.
    mPerformer->RequestStop();

    EXPECT_EQ(
        mPerformer->PerformUpdate(ToArray(WriteFirmwareImage(TwoRegionImage())),
                                  ZQ::WString(u"Vonek ORBEL Control"), ZQ::WString(u"Vonek ORBEL Control")),
        E_ABORT);
    EXPECT_EQ(device.GetTranscript().Count(TranscriptEntry::Kind::kReceived, kCommandSelectRegion), 0u);
    EXPECT_EQ(device.GetTranscript().Received(kCommandEnd).size(), 0u);
}

TEST_F(PerformerStop, TransfersOnSeveralDevicesRunSideBySide)
{
    // Two devices with their own port names, each with its own performer on its own thread.
    OrbelSimulatorOptions first = DeviceOptions();
    OrbelSimulatorOptions second = DeviceOptions();
    // Gives all four port names of a device the same value. Each performer, handed "ORBEL A" or
    // "ORBEL B" for both ports, then reaches only its own device.
    for (OrbelSimulatorOptions* o : {&first, &second}) {
        const std::string name = o == &first ? "ORBEL A" : "ORBEL B";
        o->normalInputName = o->normalOutputName = o->updateInputName = o->updateOutputName = name;
    }
    OrbelSimulator deviceA(mHub, first);
    OrbelSimulator deviceB(mHub, second);
    const ZQ::Array<unsigned char> image = ToArray(WriteFirmwareImage(TwoRegionImage()));
    // Each call creates its own performer, so the two threads share only the image and mTiming.
    auto transfer = [&](const char16_t* port) {
        const auto performer = LVonekMidiFirmwareUpdatePerformer::Create(kWordA, kWordB, mTiming);
        return performer->PerformUpdate(image, ZQ::WString(port), ZQ::WString(port));
    };
    std::future<ZQRESULT> a = std::async(std::launch::async, transfer, u"ORBEL A");
    std::future<ZQRESULT> b = std::async(std::launch::async, transfer, u"ORBEL B");
    EXPECT_EQ(a.get(), S_OK);
    EXPECT_EQ(b.get(), S_OK);
    // Both devices were written from the same image, so their flash must match, and regions 0 and
    // 1 must be verified.
    EXPECT_EQ(deviceA.GetFlash(), deviceB.GetFlash());
    EXPECT_EQ(deviceA.GetVerifiedRegions(), (std::map<uint32_t, bool>{{0, true}, {1, true}}));
}
