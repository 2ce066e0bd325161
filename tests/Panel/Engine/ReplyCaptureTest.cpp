// The performer's capture handler: which replies reach the reply light in which protocol state, and what is ignored.
#include <gtest/gtest.h>

#include "Panel/Engine/LittleEndian.h"
#include "PerformerFixture.h"
#include "ZQFramework/Midi/MidiCaptureNotificationData.h"
#include "ZQFramework/Midi/WinmmMidiComm.h"

using namespace PerformerTest;

namespace {

// The name that Captured gives every notification it builds.
constexpr const char16_t* kCaptured = u"NID_MIDI_DATA_CAPTURED";

class ReplyCapture : public PerformerTestBase {
protected:
    void SetUp() override
    {
        PerformerTestBase::SetUp();
        // Deliver passes this object as the distributor; the foreign-message test shows a
        // notification from another MIDI object is ignored.
        mMidi = ZQ::LWinmmMidiComm::Create();
        ASSERT_TRUE(mMidi);
        mPerformer = LVonekMidiFirmwareUpdatePerformer::Create(kWordA, kWordB, mTiming);
        mPerformer->SetMidiCommInterface(mMidi);
    }

    void TearDown() override
    {
        mPerformer = nullptr;
        mMidi = nullptr;
        PerformerTestBase::TearDown();
    }

    static ZQ::ConstNotificationRCPtr Captured(const std::vector<unsigned char>& bytes)
    {
        // Created with two null arguments; only the appended bytes are read by the handler.
        const ZQ::RCPtr<ZQ::LMidiCaptureNotificationData> data = ZQ::LMidiCaptureNotificationData::Create(
            nullptr, nullptr);
        data->AppendBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return ZQ::LNotification::Create(kCaptured, data);
    }

    // An 's' reply with this code and a 4-byte (or, for 0x83, 8-byte) argument.
    static std::vector<unsigned char> Reply(uint8_t code, uint32_t first = 0x11223344u,
                                            uint32_t second = 0x55667788u)
    {
        // The command is the code followed by its argument. kReplyRegionCount gets the single byte
        // 0x07, kReplyReady gets no argument, and every other code gets first in little-endian
        // order, plus second for kReplyRegionSelected. The command is then wrapped with the device
        // words.
        std::vector<unsigned char> command{code};
        if (code == kReplyRegionCount) {
            command.push_back(0x07);
        } else if (code != kReplyReady) {
            AppendU32LE(command, first);
            if (code == kReplyRegionSelected)
                AppendU32LE(command, second);
        }
        std::vector<unsigned char> message;
        BuildBootloaderMessage(message, kWordA, kWordB, command);
        return message;
    }

    void Deliver(const std::vector<unsigned char>& bytes)
    {
        mPerformer->OnMidiDataCaptured(ZQ::NotificationDistributorRCPtr(mMidi), Captured(bytes));
    }

    ZQ::RCPtr<ZQ::LMidiCommInterface> mMidi;
};

}  // namespace

TEST_F(ReplyCapture, RepliesAreHandedOverOnlyInTheirStates)
{
    const uint32_t states[] = {1, 2, 3, 4, 6};
    const uint8_t codes[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x7F};
    for (const uint32_t state : states) {
        for (const uint8_t code : codes) {
            SCOPED_TRACE(testing::Message() << "state " << state << ", code 0x" << std::hex << int(code));
            mPerformer->SetProtocolState(state);
            // The light and the slot are reset for each case so that an accepted reply cannot leak
            // into the next case.
            mPerformer->GetReplyLight().Reset();
            mPerformer->GetReplyLight().ClearSlot();
            Deliver(Reply(code));

            // Expected table: 0x81 and 0x82 are accepted in every listed state, 0x83 only in state
            // 3, 0x84 only in state 2, and 0x85 and 0x7F never. No reply changes the state.
            const bool accepted = code == 0x81 || code == 0x82 || (code == 0x83 && state == 3) ||
                                  (code == 0x84 && state == 2);
            EXPECT_EQ(mPerformer->GetReplyLight().IsSet(), accepted);
            const auto reply = mPerformer->TakeReply();
            ASSERT_EQ(static_cast<bool>(reply), accepted);
            EXPECT_EQ(mPerformer->GetProtocolState(), state);
            if (!accepted)
                continue;
            EXPECT_EQ(reply->GetCode(), code);
            // Word2 is 0 for every accepted reply. For 0x84 the value is the byte 7; for 0x83,
            // Word1 holds the first word and the value holds the second; for the others, Word1 is
            // 0 and the value holds the first word.
            EXPECT_EQ(reply->GetWord2(), 0u);
            if (code == 0x84) {
                EXPECT_EQ(reply->GetValue().GetType(), ZQ::Variant::kUInt8);
                EXPECT_EQ(reply->GetValue().GetUInt8(), 7u);
            } else if (code == 0x83) {
                EXPECT_EQ(reply->GetWord1(), 0x11223344u);
                EXPECT_EQ(reply->GetValue().GetUInt32(), 0x55667788u);
            } else {
                EXPECT_EQ(reply->GetWord1(), 0u);
                EXPECT_EQ(reply->GetValue().GetType(), ZQ::Variant::kUInt32);
                EXPECT_EQ(reply->GetValue().GetUInt32(), 0x11223344u);
            }
        }
    }
}

TEST_F(ReplyCapture, ReadyReplyStartsAnIdlePerformerOnly)
{
    struct Case {
        uint32_t before;
        uint32_t after;
    };
    // A ready reply moves state 1 to 2, leaves states 2 and 4 as they are, and never sets the
    // light.
    for (const Case c : {Case{1, 2}, Case{2, 2}, Case{4, 4}}) {
        mPerformer->SetProtocolState(c.before);
        Deliver(Reply(kReplyReady));
        EXPECT_EQ(mPerformer->GetProtocolState(), c.after) << "from " << c.before;
        EXPECT_FALSE(mPerformer->GetReplyLight().IsSet());
    }
}

TEST_F(ReplyCapture, ForeignAndMalformedMessagesChangeNothing)
{
    mPerformer->SetProtocolState(3);
    std::vector<unsigned char> query;
    BuildQueryReplyMessage(query, kWordA, kWordB, {1, 2, 3, 4});
    std::vector<unsigned char> shortBody;
    BuildBootloaderMessage(shortBody, kWordA, kWordB, std::span<const unsigned char>());
    // Each of these is delivered in state 3, where a valid region-selected reply would be
    // accepted, so the light stays off only because each one is rejected.
    const std::vector<std::vector<unsigned char>> messages = {
        query,                                 // a 'q' answer
        shortBody,                             // an 's' body of 8 bytes
        {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0xF7},  // another maker's SysEx
        {0x90, 0x3C, 0x64},                    // a note
        {0xF0, 0x00, 0x00, 0x17},              // a bare head
    };
    for (const auto& bytes : messages)
        Deliver(bytes);
    EXPECT_FALSE(mPerformer->GetReplyLight().IsSet());

    // A good reply from another MIDI object, or without capture data attached.
    const ZQ::RCPtr<ZQ::LMidiCommInterface> other = ZQ::LWinmmMidiComm::Create();
    // The first call sends a good reply from the wrong distributor; the second comes from the
    // right distributor but carries no capture data.
    mPerformer->OnMidiDataCaptured(ZQ::NotificationDistributorRCPtr(other), Captured(Reply(kReplyValue)));
    mPerformer->OnMidiDataCaptured(ZQ::NotificationDistributorRCPtr(mMidi),
                                   ZQ::LNotification::Create(kCaptured));
    EXPECT_FALSE(mPerformer->GetReplyLight().IsSet());
    EXPECT_FALSE(mPerformer->TakeReply());
    EXPECT_EQ(mPerformer->GetProtocolState(), 3u);
}

TEST_F(ReplyCapture, LaterReplyReplacesTheSlotAndResetKeepsIt)
{
    // State 4 and two value replies: the slot keeps the later one, and Reset clears only the
    // light, leaving the slot untouched.
    mPerformer->SetProtocolState(4);
    Deliver(Reply(kReplyValue, 1));
    Deliver(Reply(kReplyValue, 2));
    mPerformer->GetReplyLight().Reset();
    const auto reply = mPerformer->TakeReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetValue().GetUInt32(), 2u);
}

TEST_F(ReplyCapture, PerformerGoesWhenTheEngineDropsItAfterATransfer)
{
    StartDevice();
    FirmwareImageSpec spec;
    spec.regions.push_back(Region(kWordA, {Section(0x100, 300, 1)}));
    // Uses a local performer rather than mPerformer, so this test holds the only test-side
    // reference.
    ZQ::RCPtr<LVonekMidiFirmwareUpdatePerformer> performer = LVonekMidiFirmwareUpdatePerformer::Create(
        kWordA, kWordB, mTiming);
    ASSERT_EQ(performer->PerformUpdate(ToArray(WriteFirmwareImage(spec)), ZQ::WString(u"Vonek ORBEL Control"),
                                       ZQ::WString(u"Vonek ORBEL Control")),
              S_OK);
    const ZQ::RCPtr<ZQ::LMidiCommInterface> midi = performer->GetMidiCommInterface();
    // After a successful transfer the performer is still registered once with its MIDI object.
    EXPECT_EQ(performer->GetRegistrationCount(), 1);
    EXPECT_TRUE(midi->IsClientRegistered(ZQ::NotificationReceiverRCPtr(performer)));
    const LVonekMidiFirmwareUpdatePerformer* raw = performer.Get();
    // Drops the test's last reference. midi is held separately so the registration count can still
    // be read afterwards.
    performer = nullptr;
    // Only the registration held it: it took the registration back and went.
    EXPECT_EQ(midi->GetRegistrationCount(), 0);
    (void)raw;
}
