// The transfer against a faulty device: counted failures redo a region, fatal ones end the transfer at once.
#include <gtest/gtest.h>

#include "PerformerFixture.h"

using namespace PerformerTest;

namespace {

// Region 0 has a section of 2000 bytes (so it has an acknowledged packet); region 1 is small.
FirmwareImageSpec FaultImage()
{
    // Region 0 goes out as nine packets with the acknowledged one at offset 1680; region 1 goes
    // out as one plain packet of 240 bytes.
    FirmwareImageSpec spec;
    spec.regions.push_back(Region(kWordA, {Section(0x1000, 2000, 11)}));
    spec.regions.push_back(Region(kWordA, {Section(0x9000, 240, 12)}));
    return spec;
}

struct CountedCase {
    const char* name;
    FaultAction action;
    // The command code whose matching messages the fault applies to.
    uint8_t message;
    // Matching messages per counted failure (a lost verify costs both attempts).
    uint32_t matchesPerFailure;
    // Limits the fault to one packet index where set; only the dropped C7 case sets it.
    std::optional<uint32_t> packet;
    // The substituted reply value in the wrong-code cases; 0 elsewhere.
    uint32_t value;
};

const CountedCase kCountedCases[] = {
    {"lost C5 reply", FaultAction::kDropReply, kCommandRegionHeader, 1, std::nullopt, 0},
    {"lost C6 acknowledgement", FaultAction::kDropReply, kCommandSectionDataAcknowledged, 1, std::nullopt, 0},
    {"bad CRC in the acknowledgement", FaultAction::kWrongCrc, kCommandSectionDataAcknowledged, 1,
     std::nullopt, 0},
    {"0x82 acknowledgement", FaultAction::kWrongCode, kCommandSectionDataAcknowledged, 1, std::nullopt,
     kReplyOtherValue},
    {"lost C8 replies", FaultAction::kDropReply, kCommandVerifyRegion, 2, std::nullopt, 0},
    {"wrong verify value", FaultAction::kWrongCrc, kCommandVerifyRegion, 1, std::nullopt, 0},
    {"dropped C7", FaultAction::kDropData, kCommandSectionData, 1, 1u, 0},
};

class CountedFaults : public PerformerTestBase, public ::testing::WithParamInterface<CountedCase> {
protected:
    // Faults on region 0 for the first failures matches of the message.
    void InjectFailures(OrbelSimulator& device, uint32_t failures)
    {
        const CountedCase& c = GetParam();
        // Occurrences are numbered from 1, one fault each. Example: lost C8 replies with 5
        // failures add faults for occurrences 1 to 10, two per verify.
        for (uint32_t k = 1; k <= failures * c.matchesPerFailure; ++k) {
            SimulatorFault fault;
            fault.action = c.action;
            fault.message = c.message;
            fault.occurrence = k;
            fault.region = 0;
            fault.packet = c.packet;
            fault.value = c.value;
            device.AddFault(fault);
        }
    }

    // Image indices from the select commands, in the order the device received them.
    static std::vector<uint32_t> SelectedRegions(const OrbelSimulator& device)
    {
        std::vector<uint32_t> selected;
        for (const TranscriptEntry& e : device.GetTranscript().Received(kCommandSelectRegion))
            selected.push_back(e.Argument(0));
        return selected;
    }
};

}  // namespace

TEST_P(CountedFaults, FiveFailuresAreSurvivedByRedoingTheRegion)
{
    OrbelSimulator& device = StartDevice();
    // With kMaxFailures failures the transfer still succeeds: region 0 is selected once plus once
    // per redo, six times, then region 1 once.
    InjectFailures(device, LVonekMidiFirmwareUpdatePerformer::kMaxFailures);
    const FirmwareImageSpec spec = FaultImage();

    ASSERT_EQ(Transfer(WriteFirmwareImage(spec)), S_OK);

    EXPECT_EQ(mPerformer->GetFailureCount(), 5u);
    EXPECT_EQ(SelectedRegions(device), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(ReceivedCodes().back(), kCommandEnd);
    EXPECT_EQ(device.ReadFlash(0x1000, 2000), spec.regions[0].sections[0].data);
    EXPECT_EQ(device.GetVerifiedRegions(), (std::map<uint32_t, bool>{{0, true}, {1, true}}));
}

TEST_P(CountedFaults, SixthFailureEndsTheTransferBeforeTheNextRegionWithoutC1)
{
    OrbelSimulator& device = StartDevice();
    // One failure past kMaxFailures: region 0 is selected six times, and the sixth failure stops
    // the transfer before a seventh select or the end command.
    InjectFailures(device, LVonekMidiFirmwareUpdatePerformer::kMaxFailures + 1);

    EXPECT_EQ(Transfer(WriteFirmwareImage(FaultImage())), E_FAIL);

    EXPECT_EQ(mPerformer->GetFailureCount(), 6u);
    EXPECT_EQ(SelectedRegions(device), (std::vector<uint32_t>(6, 0)));
    EXPECT_EQ(device.GetTranscript().Received(kCommandEnd).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, CountedFaults, ::testing::ValuesIn(kCountedCases),
                         [](const ::testing::TestParamInfo<CountedCase>& info) {
                             // gtest parameter names allow only letters, digits and underscores,
                             // so every other character becomes an underscore; "lost C5 reply"
                             // becomes lost_C5_reply.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

namespace {

struct FatalCase {
    const char* name;
    FaultAction action;
    uint8_t message;
    uint32_t value;
    // The last command the device receives.
    uint8_t lastCommand;
};

// Losing or mis-answering C2 or C4, or the device vanishing at C4, must end the transfer with that
// command as the last one received.
const FatalCase kFatalCases[] = {
    {"C2 lost", FaultAction::kDropReply, kCommandAskRegionCount, 0, kCommandAskRegionCount},
    {"C2 answered with another code", FaultAction::kWrongCode, kCommandAskRegionCount, kReplyValue,
     kCommandAskRegionCount},
    {"C4 lost", FaultAction::kDropReply, kCommandSelectRegion, 0, kCommandSelectRegion},
    {"C4 answered 0x81", FaultAction::kWrongCode, kCommandSelectRegion, kReplyValue, kCommandSelectRegion},
    {"device vanishes at C4", FaultAction::kVanish, kCommandSelectRegion, 0, kCommandSelectRegion},
};

class FatalFaults : public PerformerTestBase, public ::testing::WithParamInterface<FatalCase> {};

}  // namespace

TEST_P(FatalFaults, EndTheTransferAtOnceWithoutCountingAFailure)
{
    OrbelSimulator& device = StartDevice();
    // Only action, message and value are set; occurrence, region and packet keep the defaults of
    // SimulatorFault.
    SimulatorFault fault;
    fault.action = GetParam().action;
    fault.message = GetParam().message;
    fault.value = GetParam().value;
    device.AddFault(fault);

    EXPECT_EQ(Transfer(WriteFirmwareImage(FaultImage())), E_FAIL);

    // A fatal fault is not counted, and the last received command shows nothing was sent after the
    // failing one.
    EXPECT_EQ(mPerformer->GetFailureCount(), 0u);
    const std::vector<uint8_t> codes = ReceivedCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), GetParam().lastCommand);
}

INSTANTIATE_TEST_SUITE_P(Faults, FatalFaults, ::testing::ValuesIn(kFatalCases),
                         [](const ::testing::TestParamInfo<FatalCase>& info) {
                             // Same naming rule as for the counted cases.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

namespace {

class OtherFaults : public PerformerTestBase {};

}  // namespace

TEST_F(OtherFaults, AnotherIndexForARegionOfTheImageIsCountedAndRedone)
{
    OrbelSimulator& device = StartDevice();
    SimulatorFault fault;
    // The select reply names index 1 while region 0 was selected; both regions are for this
    // device, so this costs one counted failure and region 0 is redone before both verify.
    fault.action = FaultAction::kWrongIndex;
    fault.message = kCommandSelectRegion;
    fault.value = 1;
    device.AddFault(fault);

    ASSERT_EQ(Transfer(WriteFirmwareImage(FaultImage())), S_OK);

    EXPECT_EQ(mPerformer->GetFailureCount(), 1u);
    EXPECT_EQ(device.GetVerifiedRegions(), (std::map<uint32_t, bool>{{0, true}, {1, true}}));
}

TEST_F(OtherFaults, AnotherIndexSkipsARegionTheImageHasNotForTheDevice)
{
    // Word A unknown: region 0 is for another device, which only the 0x83 reply's word reveals.
    OrbelSimulator& device = StartDevice();
    FirmwareImageSpec spec;
    spec.regions.push_back(Region(0x5555u, {Section(0x100, 300, 1)}));
    spec.regions.push_back(Region(kWordA, {Section(0x300, 300, 3)}));
    SimulatorFault fault;
    fault.action = FaultAction::kWrongIndex;
    fault.message = kCommandSelectRegion;
    // Index 7 in the select reply, with word A unknown: region 0 is skipped without a counted
    // failure, and the device never gets its header.
    fault.value = 7;
    device.AddFault(fault);

    ASSERT_EQ(Transfer(WriteFirmwareImage(spec), kUnknownDeviceWord), S_OK);

    EXPECT_EQ(mPerformer->GetFailureCount(), 0u);
    EXPECT_EQ(device.GetRegionHeaders().count(0), 0u);
    EXPECT_EQ(device.ReadFlash(0x300, 300), spec.regions[1].sections[0].data);
}

TEST_F(OtherFaults, DuplicatedAndLateRepliesDoNotBreakTheTransfer)
{
    OrbelSimulator& device = StartDevice();
    SimulatorFault duplicate;
    duplicate.action = FaultAction::kDuplicateReply;
    duplicate.occurrence = 0;
    // A second 0x83 comes when the header step runs, where the state filter drops it.
    duplicate.message = kCommandSelectRegion;
    device.AddFault(duplicate);
    // One acknowledgement comes after the limit: a counted failure, then it ends the pause at the
    // top of the region, which is redone. The device times the reply from its receipt, the transfer
    // its wait from the send's done, a few thread hand-offs later: the reply comes well after the
    // limit (not just after it) so that a loaded machine cannot bring it inside the limit.
    mTiming.performerRegionPause = std::chrono::milliseconds(300);
    SimulatorFault late;
    late.action = FaultAction::kDelayReply;
    late.message = kCommandSectionDataAcknowledged;
    // Subtracting the device's usual reply delay aims the late acknowledgement at 100 ms past the
    // performer's reply limit.
    late.delay = mTiming.performerReply - DeviceOptions().replyDelay + std::chrono::milliseconds(100);
    device.AddFault(late);

    ASSERT_EQ(Transfer(WriteFirmwareImage(FaultImage())), S_OK);
    // One counted failure for the late acknowledgement; the duplicated select reply costs none.
    EXPECT_EQ(mPerformer->GetFailureCount(), 1u);
    EXPECT_EQ(device.GetVerifiedRegions(), (std::map<uint32_t, bool>{{0, true}, {1, true}}));
}

TEST_F(OtherFaults, DeviceVanishingMidTransferFails)
{
    struct Case {
        const char* name;
        std::optional<SimulatorMode> returnMode;
    };
    for (const Case& c :
         {Case{"never returns", std::nullopt}, Case{"returns in firmware mode", SimulatorMode::kFirmware},
          Case{"returns in bootloader mode", SimulatorMode::kBootloader}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OrbelSimulator& device = StartDevice();
        SimulatorFault vanish;
        vanish.action = FaultAction::kVanish;
        vanish.message = kCommandSectionData;
        // The device vanishes at data packet 3, 20 ms later; the cases differ only in whether and
        // how it comes back, and each must fail without C1 and report the ports gone.
        vanish.packet = 3;
        vanish.returnMode = c.returnMode;
        vanish.delay = std::chrono::milliseconds(20);
        device.AddFault(vanish);

        EXPECT_EQ(Transfer(WriteFirmwareImage(FaultImage())), E_FAIL);
        EXPECT_EQ(device.GetTranscript().Received(kCommandEnd).size(), 0u);
        EXPECT_GE(device.GetTranscript().Count(TranscriptEntry::Kind::kPortsGone), 1u);
    }
}
