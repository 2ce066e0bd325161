// The transfer conversation against a healthy simulated device: commands, packets, flash, progress, skips.
#include <gtest/gtest.h>

#include "PerformerFixture.h"
#include "Platform/Bytes/ByteReader.h"

using namespace PerformerTest;

namespace {

// Adds nothing to PerformerTestBase; the tests below use its StartDevice, Transfer and recording
// helpers under this name.
class PerformerConversation : public PerformerTestBase {};

// The data packets of the transcript as (code, address, length).
struct Packet {
    uint8_t code;
    uint32_t address;
    // Read from body byte 13 in PacketsOf, so it can hold only up to 255; a full packet of 240
    // bytes fits.
    uint32_t length;
    // Member-wise equality lets EXPECT_EQ compare whole packet lists built by PacketsOf and
    // AppendSectionPackets.
    bool operator==(const Packet&) const = default;
};

// Keeps, in transcript order, only the data packets the device received, plain and acknowledged
// alike; a body of 13 bytes or fewer gives length 0 instead of a read past its end.
std::vector<Packet> PacketsOf(const std::vector<TranscriptEntry>& entries)
{
    std::vector<Packet> packets;
    for (const TranscriptEntry& e : entries) {
        if (e.kind == TranscriptEntry::Kind::kReceived &&
            (e.code == kCommandSectionData || e.code == kCommandSectionDataAcknowledged))
            packets.push_back(
                {static_cast<uint8_t>(e.code), e.Argument(0), e.body.size() > 13 ? e.body[13] : 0u});
    }
    return packets;
}

// The packets a section of length bytes at address goes out as.
void AppendSectionPackets(std::vector<Packet>& packets, uint32_t address, uint32_t length)
{
    // Every eighth packet of a section asks for acknowledgement: the counter climbs from 0 to 7,
    // and the packet that finds it at 7 resets it. The counter starts at zero in each call, so
    // each section counts afresh. Example: 2000 bytes give nine packets at offsets 0 to 1920, the
    // eighth (offset 1680) acknowledged and the ninth 80 bytes long.
    uint32_t counter = 0;
    for (uint32_t offset = 0; offset < length; offset += 240) {
        const bool acknowledged = counter == 7;
        counter = acknowledged ? 0 : counter + 1;
        // The min makes a short last packet, e.g. 2000 - 1920 = 80.
        packets.push_back(
            {acknowledged ? uint8_t{kCommandSectionDataAcknowledged} : uint8_t{kCommandSectionData},
             address + offset, std::min(240u, length - offset)});
    }
}

// Takes the codes by value and returns them with every code listed in drop removed, the rest in
// their order.
std::vector<uint8_t> WithoutCodes(std::vector<uint8_t> codes, std::initializer_list<uint8_t> drop)
{
    std::erase_if(codes, [&](uint8_t c) { return std::find(drop.begin(), drop.end(), c) != drop.end(); });
    return codes;
}

}  // namespace

TEST_F(PerformerConversation, TwoRegionImageIsSentVerifiedAndEndedWithC1)
{
    OrbelSimulator& device = StartDevice();
    ImageLayout layout;
    const FirmwareImageSpec spec = TwoRegionImage();
    const std::vector<unsigned char> image = WriteFirmwareImage(spec, &layout);

    ASSERT_EQ(Transfer(image), S_OK);

    const std::vector<uint8_t> codes = ReceivedCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), kCommandEnd);
    // The conversation without its packets. A device that answers after the send returned is asked
    // to verify once per region; a reply that beats the send (a loaded machine) brings a second C8.
    std::vector<uint8_t> conversation = WithoutCodes(codes,
                                                     {kCommandSectionData, kCommandSectionDataAcknowledged});
    // Collapses only runs of the verify code, so a doubled C8 counts once while any other repeated
    // command still fails the comparison below; select, header, verify, verify becomes select,
    // header, verify.
    conversation.erase(std::unique(conversation.begin(), conversation.end(),
                                   [](uint8_t a, uint8_t b) { return a == kCommandVerifyRegion && a == b; }),
                       conversation.end());
    EXPECT_EQ(conversation,
              (std::vector<uint8_t>{kCommandAskRegionCount, kCommandSelectRegion, kCommandRegionHeader,
                                    kCommandVerifyRegion, kCommandSelectRegion, kCommandRegionHeader,
                                    kCommandVerifyRegion, kCommandEnd}));

    // 240 bytes make one plain packet, 1920 bytes eight with the last acknowledged, 2000 bytes
    // nine with the eighth acknowledged: 4160 bytes in all. The acknowledged packets start 1920
    // and 3840 bytes into the image, so progress is 1920/4160 and 3840/4160.
    std::vector<Packet> expected;
    AppendSectionPackets(expected, 0x08001000, 240);
    AppendSectionPackets(expected, 0x08010000, 1920);
    AppendSectionPackets(expected, 0x08020000, 2000);
    EXPECT_EQ(PacketsOf(device.GetTranscript().Entries()), expected);

    // Each C5 carries header bytes 36-59 of its region as they stand in the image.
    const std::vector<TranscriptEntry> headers = device.GetTranscript().Received(kCommandRegionHeader);
    ASSERT_EQ(headers.size(), 2u);
    for (size_t r = 0; r < 2; ++r) {
        // Header bytes 36 to 59 of region r, found through the layout's region start, are compared
        // with the C5 body past its first nine bytes.
        const auto first = image.begin() + static_cast<std::ptrdiff_t>(layout.regions[r].start + 36);
        EXPECT_EQ(std::vector<uint8_t>(headers[r].body.begin() + 9, headers[r].body.end()),
                  std::vector<uint8_t>(first, first + 24));
    }

    for (const ImageRegionSpec& region : spec.regions) {
        for (const ImageSectionSpec& section : region.sections)
            EXPECT_EQ(device.ReadFlash(section.targetAddress, static_cast<uint32_t>(section.data.size())),
                      section.data);
    }
    // The flash size must equal the sum of all section lengths, so nothing is written beyond the
    // sections' own bytes.
    size_t written = 0;
    for (const auto& region : spec.regions)
        for (const auto& section : region.sections)
            written += section.data.size();
    EXPECT_EQ(device.GetFlash().size(), written);

    // Progress after each acknowledged packet: bytes before the packet over all bytes.
    EXPECT_EQ(DeliveredProgress(),
              (std::vector<double>{(240.0 + 1680.0) / 4160.0, (240.0 + 1920.0 + 1680.0) / 4160.0}));
    EXPECT_TRUE(mProgress->WellFormed());
    EXPECT_EQ(mPerformer->GetFailureCount(), 0u);

    // The completed update brings the firmware back with its new version.
    EXPECT_TRUE(device.WaitForMode(SimulatorMode::kFirmware, std::chrono::milliseconds(2000)));
    EXPECT_EQ(device.GetVersion(), (std::array<uint8_t, 4>{1, 5, 0, 2}));
}

TEST_F(PerformerConversation, SectionOf4000BytesReports042And09)
{
    StartDevice();
    FirmwareImageSpec spec;
    spec.regions.push_back(Region(kWordA, {Section(0x100, 4000, 9)}));

    ASSERT_EQ(Transfer(WriteFirmwareImage(spec)), S_OK);

    // 4000 bytes make 17 packets; the eighth starts at 1680 and the sixteenth at 3600, so progress
    // is 1680/4000 = 0.42 and 3600/4000 = 0.9.
    const std::vector<double> progress = DeliveredProgress();
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_DOUBLE_EQ(progress[0], 0.42);
    EXPECT_DOUBLE_EQ(progress[1], 0.9);
}

TEST_F(PerformerConversation, ProgressStaysAFractionWhenByteCountsDisagreeWithTheData)
{
    struct Case {
        const char* name;
        uint32_t byteCount;
    };
    // A byte count of 0 gives 0, one smaller than the data would pass 1 unclamped.
    for (const Case& c : {Case{"zero byte count", 0}, Case{"byte count below the data", 100}}) {
        SCOPED_TRACE(c.name);
        // Reruns the fixture's teardown and setup so the second case does not inherit the first
        // case's device or performer.
        TearDown();
        SetUp();
        StartDevice();
        FirmwareImageSpec spec;
        spec.regions.push_back(Region(kWordA, {Section(0x100, 2000, 5)}));
        // Only the byte count is changed, so it disagrees with the 2000 data bytes; the single
        // acknowledged packet starts at 1680, and 1680 over 100 would be 16.8 before it is held to
        // 1.
        spec.regions[0].byteCount = c.byteCount;
        ASSERT_EQ(Transfer(WriteFirmwareImage(spec)), S_OK);
        const std::vector<double> progress = DeliveredProgress();
        ASSERT_EQ(progress.size(), 1u);
        EXPECT_EQ(progress[0], c.byteCount == 0 ? 0.0 : 1.0);
    }
}

TEST_F(PerformerConversation, DeviceWithFewerRegionsIsToldTheImageCount)
{
    // One device region against two in the image: the second command received is C3, and the
    // device records being told 2.
    OrbelSimulatorOptions options = DeviceOptions();
    options.regionCount = 1;
    OrbelSimulator& device = StartDevice(options);

    ASSERT_EQ(Transfer(WriteFirmwareImage(TwoRegionImage())), S_OK);

    const std::vector<uint8_t> codes = ReceivedCodes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], kCommandAskRegionCount);
    EXPECT_EQ(codes[1], kCommandRegionCount);
    EXPECT_EQ(device.GetToldRegionCount(), std::optional<uint8_t>(2));
}

TEST_F(PerformerConversation, DeviceWithAsManyRegionsGetsNoC3)
{
    // Three device regions cover the two-region image, so no region count is sent and the device
    // records none.
    OrbelSimulatorOptions options = DeviceOptions();
    options.regionCount = 3;
    OrbelSimulator& device = StartDevice(options);

    ASSERT_EQ(Transfer(WriteFirmwareImage(TwoRegionImage())), S_OK);

    EXPECT_EQ(device.GetTranscript().Received(kCommandRegionCount).size(), 0u);
    EXPECT_FALSE(device.GetToldRegionCount().has_value());
}

TEST_F(PerformerConversation, InstantDeviceIsAskedToVerifyTwice)
{
    OrbelSimulatorOptions options = DeviceOptions();
    // A reply with no delay, and a send reported done only after 60 ms, let the verify reply beat
    // the send's done, which brings a second C8 per region.
    options.replyDelay = std::chrono::milliseconds(0);
    options.sendDoneDelay = std::chrono::milliseconds(60);
    OrbelSimulator& device = StartDevice(options);

    ASSERT_EQ(Transfer(WriteFirmwareImage(TwoRegionImage())), S_OK);

    const std::vector<TranscriptEntry> verifies = device.GetTranscript().Received(kCommandVerifyRegion);
    // Region indices 0, 0, 1, 1: each region's verify goes out twice in a row, and the second
    // costs no failure.
    ASSERT_EQ(verifies.size(), 4u);
    EXPECT_EQ(verifies[0].Argument(0), 0u);
    EXPECT_EQ(verifies[1].Argument(0), 0u);
    EXPECT_EQ(verifies[2].Argument(0), 1u);
    EXPECT_EQ(verifies[3].Argument(0), 1u);
    EXPECT_EQ(mPerformer->GetFailureCount(), 0u);
}

TEST_F(PerformerConversation, UnknownWordAIsTakenFromTheFirstRegionSelectedReply)
{
    OrbelSimulator& device = StartDevice();

    ASSERT_EQ(Transfer(WriteFirmwareImage(TwoRegionImage()), kUnknownDeviceWord), S_OK);

    const std::vector<TranscriptEntry> entries = device.GetTranscript().Entries();
    std::vector<uint32_t> words;
    for (const TranscriptEntry& e : entries) {
        // Each received command body must start with a u32 device word; entries with a negative
        // code are left out.
        if (e.kind == TranscriptEntry::Kind::kReceived && e.code >= 0) {
            uint32_t word = 0;
            EXPECT_TRUE(Platform::Bytes::ByteReader(e.body).U32(word));
            words.push_back(word);
        }
    }
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(words[0], kUnknownDeviceWord);  // C2
    EXPECT_EQ(words[1], kUnknownDeviceWord);  // the first C4
    for (size_t k = 2; k < words.size(); ++k)
        EXPECT_EQ(words[k], kWordA) << "message " << k;
    EXPECT_EQ(mPerformer->GetDeviceWordA(), kWordA);
}

TEST_F(PerformerConversation, RegionForAnotherDeviceIsSkippedWithoutC4)
{
    OrbelSimulatorOptions options = DeviceOptions();
    options.regionCount = 3;
    OrbelSimulator& device = StartDevice(options);
    FirmwareImageSpec spec;
    // The middle region carries another device word, so only indices 0 and 2 are selected, and the
    // image indices stay as in the image.
    spec.regions.push_back(Region(kWordA, {Section(0x1000, 300, 1)}));
    spec.regions.push_back(Region(0x5555u, {Section(0x2000, 300, 2)}));
    spec.regions.push_back(Region(kWordA, {Section(0x3000, 300, 3)}));

    ASSERT_EQ(Transfer(WriteFirmwareImage(spec)), S_OK);

    std::vector<uint32_t> selected;
    for (const TranscriptEntry& e : device.GetTranscript().Received(kCommandSelectRegion))
        selected.push_back(e.Argument(0));
    EXPECT_EQ(selected, (std::vector<uint32_t>{0, 2}));
    // 0xFF at 0x2000 shows the skipped region's bytes never reached flash.
    EXPECT_EQ(device.ReadFlash(0x2000, 1), (std::vector<uint8_t>{0xFF}));
    EXPECT_EQ(mPerformer->GetFailureCount(), 0u);
}

TEST_F(PerformerConversation, InvalidImageEndsWithNothingSent)
{
    OrbelSimulator& device = StartDevice();
    FirmwareImageSpec spec = TwoRegionImage();
    // A wrong CRC in region 1 fails validation of the whole image, so nothing goes out, not even
    // for region 0, and the performer keeps no regions.
    spec.regions[1].sections[0].crc = 0x12345678u;

    EXPECT_EQ(Transfer(WriteFirmwareImage(spec)), E_FAIL);
    EXPECT_EQ(device.GetTranscript().Count(TranscriptEntry::Kind::kReceived), 0u);
    EXPECT_EQ(mPerformer->GetRegions().GetCount(), 0u);
}

TEST_F(PerformerConversation, ValidatedImageHandedOverIsSentAsItStands)
{
    OrbelSimulator& device = StartDevice();
    const FirmwareImageSpec spec = TwoRegionImage();
    VonekFirmwareImage image;
    ASSERT_TRUE(image.ValidateAndKeep(WriteFirmwareImage(spec)));
    // The performer is made here and handed the kept image rather than bytes, bypassing Transfer;
    // flash must still hold every section.
    mPerformer = LVonekMidiFirmwareUpdatePerformer::Create(kWordA, kWordB, mTiming);
    mLastResult = mPerformer->PerformUpdate(image, ZQ::WString(u"Vonek ORBEL Control"),
                                            ZQ::WString(u"Vonek ORBEL Control"));
    ASSERT_EQ(mLastResult, S_OK);
    EXPECT_EQ(ReceivedCodes().back(), kCommandEnd);
    for (const ImageRegionSpec& region : spec.regions)
        for (const ImageSectionSpec& section : region.sections)
            EXPECT_EQ(device.ReadFlash(section.targetAddress, static_cast<uint32_t>(section.data.size())),
                      section.data);
}

TEST_F(PerformerConversation, HandedOverImageWithoutRegionsEndsWithNothingSent)
{
    OrbelSimulator& device = StartDevice();
    VonekFirmwareImage never;  // never validated
    VonekFirmwareImage refused;
    EXPECT_FALSE(refused.ValidateAndKeep({}));
    // An image never validated and one whose validation of empty bytes failed are each given to a
    // fresh performer; both must fail before any command reaches the device.
    for (const VonekFirmwareImage* image : {&never, &refused}) {
        mPerformer = LVonekMidiFirmwareUpdatePerformer::Create(kWordA, kWordB, mTiming);
        EXPECT_EQ(mPerformer->PerformUpdate(*image, ZQ::WString(u"Vonek ORBEL Control"),
                                            ZQ::WString(u"Vonek ORBEL Control")),
                  E_FAIL);
    }
    EXPECT_EQ(device.GetTranscript().Count(TranscriptEntry::Kind::kReceived), 0u);
}

TEST_F(PerformerConversation, PortsThatDoNotOpenFailAtOnce)
{
    struct Case {
        const char* name;
        bool absent;
    };
    for (const Case& c : {Case{"device absent", true}, Case{"ports held by another program", false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OrbelSimulatorOptions options = DeviceOptions();
        if (c.absent)
            options.startMode = SimulatorMode::kAbsent;
        OrbelSimulator& device = StartDevice(options);
        // The absent case leaves the ports free; the other keeps them occupied while the device is
        // present.
        device.SetPortsOccupied(!c.absent);
        // A reply limit far beyond the test's patience: failing "at once" cannot wait for it.
        mTiming.performerReply = std::chrono::milliseconds(600000);
        EXPECT_EQ(Transfer(WriteFirmwareImage(TwoRegionImage())), E_FAIL);
        EXPECT_EQ(device.GetTranscript().Count(TranscriptEntry::Kind::kReceived), 0u);
    }
}

TEST_F(PerformerConversation, NoiseOnTheLineIsIgnored)
{
    OrbelSimulator& device = StartDevice();
    SimulatorFault noise;
    noise.action = FaultAction::kNoise;
    noise.occurrence = 0;
    // Noise accompanies each listed command, yet the transfer must succeed with no counted
    // failure.
    for (const uint8_t code : {kCommandAskRegionCount, kCommandSelectRegion, kCommandRegionHeader,
                               kCommandSectionDataAcknowledged, kCommandVerifyRegion}) {
        noise.message = code;
        device.AddFault(noise);
    }

    ASSERT_EQ(Transfer(WriteFirmwareImage(TwoRegionImage())), S_OK)
        << testing::PrintToString(ReceivedCodes());
    EXPECT_EQ(mPerformer->GetFailureCount(), 0u);
    EXPECT_GT(device.GetTranscript().Count(TranscriptEntry::Kind::kSent), 20u);
}
