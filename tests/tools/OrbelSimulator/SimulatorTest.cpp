// The simulated device on its own: firmware answers, restarts into the bootloader, update completion, faults.
#include <gtest/gtest.h>

#include <condition_variable>

#include "ZQFramework/Midi/MidiCaptureNotificationData.h"
#include "ZQFramework/Midi/WinmmMidiComm.h"
#include "tests/Panel/Engine/PerformerFixture.h"

using namespace PerformerTest;

namespace {

// A host on the device's ports that keeps every captured message.
class LHost : public ZQ::LNotificationClient {
public:
    // Only notifications whose attached object is MIDI capture data are stored; any other
    // notification is still answered as handled, so the distributor goes on as usual.
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        const auto* data = dynamic_cast<const ZQ::LMidiCaptureNotificationData*>(
            notification->GetAttachedObject().Get());
        if (data) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(data->GetData());
            // The lock is shared with WaitForCount and Messages, which the test calls while
            // further captures may still arrive.
            std::lock_guard<std::mutex> lock(mLock);
            mMessages.emplace_back(bytes, bytes + data->GetCount());
            // Wakes any WaitForCount so it can check the new count against its target.
            mChanged.notify_all();
        }
        return ZQ::NH_HANDLED;
    }
    // The count is the total captured since the host was made, not the number of new messages.
    // After five seconds it returns false, so ASSERT_TRUE fails the test instead of letting it
    // hang.
    bool WaitForCount(size_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::seconds(5), [&] { return mMessages.size() >= count; });
    }
    // Returns a copy taken under the lock, so the test can index it while captures keep coming.
    std::vector<std::vector<unsigned char>> Messages()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mMessages;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<std::vector<unsigned char>> mMessages;
};

class Simulator : public PerformerTestBase {
protected:
    void Connect()
    {
        mMidi = ZQ::LWinmmMidiComm::Create();
        // Both ports are opened by the device's control port name, so the simulated device must
        // already be started. A failed open aborts Connect through the assert before any host is
        // registered.
        ASSERT_EQ(mMidi->OpenCapturePort(ZQ::WString(u"Vonek ORBEL Control"), mCapture), S_OK);
        ASSERT_EQ(mMidi->OpenRenderPort(ZQ::WString(u"Vonek ORBEL Control"), mRender), S_OK);
        mHost = ZQ::RCPtr<LHost>(new LHost());
        // A zero return from registration counts as failure here.
        ASSERT_NE(mHost->RegisterForNotification(ZQ::NotificationDistributorRCPtr(mMidi),
                                                 u"NID_MIDI_DATA_CAPTURED", 0),
                  0u);
    }

    void Disconnect()
    {
        // mHost is still null if Connect never ran or stopped before creating it.
        if (mHost)
            (void)mHost->UnregisterForAllNotifications();
        // The port handles are released before the MIDI comm object that opened them.
        mCapture = nullptr;
        mRender = nullptr;
        mMidi = nullptr;
    }

    // Host and ports are released before the base fixture's teardown, whatever the test's outcome.
    void TearDown() override
    {
        Disconnect();
        PerformerTestBase::TearDown();
    }

    // A failing ASSERT inside this void helper returns only from Send, not from the calling test.
    void Send(const std::vector<uint8_t>& message) { ASSERT_GT(mMidi->SendMidiBytes(mRender, message), 0); }

    ZQ::RCPtr<ZQ::LMidiCommInterface> mMidi;
    ZQ::RCPtr<ZQ::LRefCountedObject> mCapture;
    ZQ::RCPtr<ZQ::LRefCountedObject> mRender;
    ZQ::RCPtr<LHost> mHost;
};

}  // namespace

TEST_F(Simulator, FirmwareAnswersTheQueryWithItsVersionAndWords)
{
    OrbelSimulatorOptions options = DeviceOptions();
    options.startMode = SimulatorMode::kFirmware;
    StartDevice(options);
    Connect();
    std::vector<uint8_t> query;
    BuildQueryMessage(query);
    Send(query);

    ASSERT_TRUE(mHost->WaitForCount(1));
    const std::vector<unsigned char> answer = mHost->Messages()[0];
    EXPECT_EQ(answer.size(), 84u);
    FirmwareVersion version;
    ASSERT_EQ(ParseQueryReplyVersion(answer, version), S_OK);
    EXPECT_EQ(version.numbers, (std::array<uint32_t, 4>{1, 4, 9, 9}));
    uint32_t wordA = 0, wordB = 0;
    ASSERT_EQ(ParseQueryReplyWords(answer, wordA, wordB), S_OK);
    EXPECT_EQ(wordA, kWordA);
    EXPECT_EQ(wordB, kWordB);
}

// After the enter-update-mode message, the device reaches bootloader mode and its ports go away
// exactly once. Then, on fresh ports, it answers a query with a zero version and a start message
// with a ready reply.
TEST_F(Simulator, RestartRequestBringsTheBootloaderWhichAnswersWithVersionZero)
{
    OrbelSimulatorOptions options = DeviceOptions();
    options.startMode = SimulatorMode::kFirmware;
    OrbelSimulator& device = StartDevice(options);
    Connect();
    std::vector<uint8_t> restart;
    BuildEnterUpdateModeMessage(restart);
    Send(restart);
    ASSERT_TRUE(device.WaitForMode(SimulatorMode::kBootloader, std::chrono::seconds(5)));
    EXPECT_EQ(device.GetTranscript().Count(TranscriptEntry::Kind::kPortsGone), 1u);

    // The old handles belong to ports that went away, so the test opens them again by name.
    Disconnect();
    Connect();
    std::vector<uint8_t> message;
    BuildQueryMessage(message);
    Send(message);
    BuildStartMessage(message, kWordA, kWordB);
    Send(message);
    // The two replies are expected in the order the messages were sent.
    ASSERT_TRUE(mHost->WaitForCount(2));
    EXPECT_TRUE(IsZeroVersionReply(mHost->Messages()[0]));
    EXPECT_TRUE(IsBootloaderReadyReply(mHost->Messages()[1]));
}

TEST_F(Simulator, EndWithoutEveryRegionVerifiedKeepsTheBootloader)
{
    OrbelSimulator& device = StartDevice();
    Connect();
    std::vector<uint8_t> end;
    BuildEndMessage(end, kWordA, kWordB);
    Send(end);
    // A note as the last transcript entry signals that the device has handled the End message;
    // only then is the mode checked.
    ASSERT_TRUE(device.GetTranscript().WaitUntil(
        [](const std::vector<TranscriptEntry>& entries) {
            return !entries.empty() && entries.back().kind == TranscriptEntry::Kind::kNote;
        },
        std::chrono::seconds(5)));
    EXPECT_EQ(device.GetMode(), SimulatorMode::kBootloader);
}

TEST_F(Simulator, CompletedUpdateCanComeBackWithTheOldVersion)
{
    OrbelSimulator& device = StartDevice();
    SimulatorFault old;
    old.action = FaultAction::kOldVersion;
    old.message = kCommandEnd;
    device.AddFault(old);
    FirmwareImageSpec spec;
    spec.regions.push_back(Region(kWordA, {Section(0x100, 300, 1)}));

    ASSERT_EQ(Transfer(WriteFirmwareImage(spec)), S_OK);

    ASSERT_TRUE(device.WaitForMode(SimulatorMode::kFirmware, std::chrono::seconds(5)));
    EXPECT_EQ(device.GetVersion(), (std::array<uint8_t, 4>{1, 4, 9, 9}));
}

TEST_F(Simulator, SeparateUpdateModePortNamesAreUsedInTheBootloader)
{
    OrbelSimulatorOptions options = DeviceOptions();
    options.startMode = SimulatorMode::kFirmware;
    options.updateInputName = "ORBEL Bootloader In";
    options.updateOutputName = "ORBEL Bootloader Out";
    OrbelSimulator& device = StartDevice(options);
    // Before the switch, only the control port name is listed.
    EXPECT_TRUE(mHub->Find(Platform::Midi::Direction::Input, "Vonek ORBEL Control").has_value());

    // After Vanish, the device must come back in bootloader mode under the two update port names.
    // The control port name must no longer be listed.
    device.Vanish(SimulatorMode::kBootloader, std::chrono::milliseconds(1));
    ASSERT_TRUE(device.WaitForMode(SimulatorMode::kBootloader, std::chrono::seconds(5)));
    EXPECT_FALSE(mHub->Find(Platform::Midi::Direction::Input, "Vonek ORBEL Control").has_value());
    EXPECT_TRUE(mHub->Find(Platform::Midi::Direction::Input, "ORBEL Bootloader In").has_value());
    EXPECT_TRUE(mHub->Find(Platform::Midi::Direction::Output, "ORBEL Bootloader Out").has_value());
}
