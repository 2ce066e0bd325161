// Bootloader messages: golden bytes of every builder, the 'q' readers, the ready test and reply objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Panel/Engine/BootloaderMessages.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Word A is written low byte first, so a body opens EF CD AB 89; word B follows as 04 03 02 01.
constexpr uint32_t kWordA = 0x89ABCDEFu;
constexpr uint32_t kWordB = 0x01020304u;
// The first group of every 's' body with these words: EF CD AB 89 04 03 02, packed.
const Bytes kWordsGroup = {0x0F, 0x6F, 0x4D, 0x2B, 0x09, 0x04, 0x03, 0x02};

// Expected bytes of an 's' (0x73) message from the words. The packed words group carries only the
// first seven body bytes, so word B's last byte 0x01 opens the next group. Every tail passed here
// therefore starts with that group's high-bit byte, then 0x01, then the command byte without its
// top bit.
Bytes SMessage(const Bytes& afterWordsGroup)
{
    Bytes message = {0xF0, 0x00, 0x00, 0x17, 0x73};
    message.insert(message.end(), kWordsGroup.begin(), kWordsGroup.end());
    message.insert(message.end(), afterWordsGroup.begin(), afterWordsGroup.end());
    message.push_back(0xF7);
    return message;
}

// A message of the given head and type around a body packed as it stands.
Bytes Framed(const Bytes& head, unsigned char type, const Bytes& body)
{
    Bytes packed;
    (void)PackSevenBit(body, packed);
    Bytes message = head;
    message.push_back(type);
    message.insert(message.end(), packed.begin(), packed.end());
    message.push_back(0xF7);
    return message;
}

// Head shared by every bootloader message; the tests below change its last byte to show it is
// checked.
const Bytes kHead = {0xF0, 0x00, 0x00, 0x17};

// A 'q' body: word A, version bytes 12-15, word B.
Bytes QueryBody(size_t size, const Bytes& versionBytes12To15)
{
    // The 0x55 fill keeps the unset bytes apart from the word and version fields. Sizes 67 and 69
    // still leave room for word B at byte 16.
    Bytes body(size, 0x55);
    const Bytes wordA = {0xEF, 0xCD, 0xAB, 0x89};
    const Bytes wordB = {0x04, 0x03, 0x02, 0x01};
    std::copy(wordA.begin(), wordA.end(), body.begin());
    // Version bytes are stored in reverse, so {04 00 01 02} reads back as 2.1.0.4.
    std::copy(versionBytes12To15.begin(), versionBytes12To15.end(), body.begin() + 12);
    std::copy(wordB.begin(), wordB.end(), body.begin() + 16);
    return body;
}

}  // namespace

TEST(BootloaderMessages, BuildersWriteTheGoldenBytes)
{
    struct Case {
        std::string name;
        std::function<ZQRESULT(Bytes&)> build;
        Bytes expected;
    };
    const Bytes data = {0x80, 0x7F, 0xFF};
    // Each tail repeats the packing. For C3, the body after the words group is 01 C3 83. Bits 1
    // and 2 of the high-bit byte are set (0x06), and the low bits follow: 01 43 03. For C6, the
    // address goes low byte first (00 40 00 08), then the length 03, then the data. The data 80 7F
    // FF falls into a new group with high bits 0x05 and low bytes 00 7F 7F.
    const Case cases[] = {
        {"p", [](auto& m) { return BuildQueryMessage(m); }, {0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7}},
        {"r", [](auto& m) { return BuildEnterUpdateModeMessage(m); }, {0xF0, 0x00, 0x00, 0x17, 0x72, 0xF7}},
        {"C0", [](auto& m) { return BuildStartMessage(m, kWordA, kWordB); }, SMessage({0x02, 0x01, 0x40})},
        {"C1", [](auto& m) { return BuildEndMessage(m, kWordA, kWordB); }, SMessage({0x02, 0x01, 0x41})},
        {"C2", [](auto& m) { return BuildAskRegionCountMessage(m, kWordA, kWordB); },
         SMessage({0x02, 0x01, 0x42})},
        {"C3", [](auto& m) { return BuildRegionCountMessage(m, kWordA, kWordB, 0x83); },
         SMessage({0x06, 0x01, 0x43, 0x03})},
        {"C4", [](auto& m) { return BuildSelectRegionMessage(m, kWordA, kWordB, 0x103); },
         SMessage({0x02, 0x01, 0x44, 0x03, 0x01, 0x00, 0x00})},
        {"C6", [&](auto& m) { return BuildSectionDataMessage(m, kWordA, kWordB, true, 0x08004000u, data); },
         SMessage({0x02, 0x01, 0x46, 0x00, 0x40, 0x00, 0x08, 0x03, 0x05, 0x00, 0x7F, 0x7F})},
        {"C7", [&](auto& m) { return BuildSectionDataMessage(m, kWordA, kWordB, false, 0x08004000u, data); },
         SMessage({0x02, 0x01, 0x47, 0x00, 0x40, 0x00, 0x08, 0x03, 0x05, 0x00, 0x7F, 0x7F})},
        {"C8", [](auto& m) { return BuildVerifyRegionMessage(m, kWordA, kWordB, 2); },
         SMessage({0x02, 0x01, 0x48, 0x02, 0x00, 0x00, 0x00})},
        {"0x80", [](auto& m) { return BuildReadyReply(m, kWordA, kWordB); }, SMessage({0x02, 0x01, 0x00})},
        {"0x81", [](auto& m) { return BuildValueReply(m, kWordA, kWordB, 0x81, 0xCBF43926u); },
         SMessage({0x32, 0x01, 0x01, 0x26, 0x39, 0x74, 0x4B})},
        {"0x83", [](auto& m) { return BuildRegionSelectedReply(m, kWordA, kWordB, kWordA, 2); },
         SMessage({0x3E, 0x01, 0x03, 0x6F, 0x4D, 0x2B, 0x09, 0x02, 0x00, 0x00, 0x00, 0x00})},
        {"0x84", [](auto& m) { return BuildRegionCountReply(m, kWordA, kWordB, 5); },
         SMessage({0x02, 0x01, 0x04, 0x05})},
    };
    for (const Case& c : cases) {
        Bytes message;
        // Starting from three stale bytes shows that a builder replaces the message rather than
        // appending to it.
        message.resize(3);  // a stale message is replaced whole
        EXPECT_EQ(c.build(message), S_OK) << c.name;
        EXPECT_EQ(message, c.expected) << c.name;
    }
}

TEST(BootloaderMessages, WireLengthsFollowTheBodyLengths)
{
    Bytes message;
    const unsigned char header[24] = {};
    // Each length is head 4, type 1 and end byte 1, plus the packed body, where each seven body
    // bytes become eight. The start body is 9 bytes, packed to 8 + 3 = 11, so the message is 17. A
    // 240-byte section gives a body of 254 bytes, packed to 291, so the message is 297.
    ASSERT_EQ(BuildStartMessage(message, 0, 0), S_OK);
    EXPECT_EQ(message.size(), 17u);
    ASSERT_EQ(BuildRegionCountMessage(message, 0, 0, 1), S_OK);
    EXPECT_EQ(message.size(), 18u);
    ASSERT_EQ(BuildSelectRegionMessage(message, 0, 0, 1), S_OK);
    EXPECT_EQ(message.size(), 21u);
    ASSERT_EQ(BuildRegionHeaderMessage(message, 0, 0, header), S_OK);
    EXPECT_EQ(message.size(), 44u);
    // 240 data bytes is the longest section the builder accepts; 241 is refused below.
    const Bytes full(240, 0xA5);
    ASSERT_EQ(BuildSectionDataMessage(message, 0, 0, true, 0, full), S_OK);
    EXPECT_EQ(message.size(), 297u);
    ASSERT_EQ(BuildRegionSelectedReply(message, 0, 0, 0, 0), S_OK);
    EXPECT_EQ(message.size(), 26u);
}

TEST(BootloaderMessages, RegionHeaderCommandCarriesTheHeaderBytesUnchanged)
{
    Bytes header(24);
    for (size_t k = 0; k < header.size(); ++k)
        header[k] = static_cast<unsigned char>(0xE0 + k);
    Bytes message;
    ASSERT_EQ(BuildRegionHeaderMessage(message, kWordA, kWordB, header), S_OK);
    Bytes body;
    UnpackSevenBit(message, body);
    Bytes expected = {0xEF, 0xCD, 0xAB, 0x89, 0x04, 0x03, 0x02, 0x01, 0xC5};
    expected.insert(expected.end(), header.begin(), header.end());
    EXPECT_EQ(body, expected);
}

TEST(BootloaderMessages, BuildersRefuseArgumentsTheWireCannotCarry)
{
    Bytes message;
    const Bytes tooLong(241, 1);
    const Bytes shortHeader(23, 1);
    // Empty section data, 241 bytes of data, a 23-byte header and a value reply coded 0x83 are all
    // refused. The message is still empty after these calls.
    EXPECT_EQ(BuildSectionDataMessage(message, 0, 0, true, 0, {}), E_INVALIDARG);
    EXPECT_EQ(BuildSectionDataMessage(message, 0, 0, false, 0, tooLong), E_INVALIDARG);
    EXPECT_EQ(BuildRegionHeaderMessage(message, 0, 0, shortHeader), E_INVALIDARG);
    EXPECT_EQ(BuildValueReply(message, 0, 0, 0x83, 1), E_INVALIDARG);
    EXPECT_EQ(message.size(), 0u);
}

TEST(BootloaderMessages, QueryReplyIs84BytesAndReadsBack)
{
    Bytes message;
    // The version {2,1,0,4} is written reversed, so body byte 12 holds 4 and byte 15 holds 2. A
    // 68-byte body packs to 78 bytes, and with head, type and end byte the message is 84.
    ASSERT_EQ(BuildQueryReplyMessage(message, kWordA, kWordB, {2, 1, 0, 4}), S_OK);
    EXPECT_EQ(message.size(), 84u);
    Bytes body;
    UnpackSevenBit(message, body);
    ASSERT_EQ(body.size(), 68u);
    EXPECT_EQ(body[12], 0x04);
    EXPECT_EQ(body[15], 0x02);

    uint32_t wordA = 0;
    uint32_t wordB = 0;
    EXPECT_EQ(ParseQueryReplyWords(message, wordA, wordB), S_OK);
    EXPECT_EQ(wordA, kWordA);
    EXPECT_EQ(wordB, kWordB);
}

TEST(BootloaderMessages, QueryReplyReadersAcceptOnlyA68ByteQueryReply)
{
    struct Case {
        std::string name;
        Bytes message;
        bool valid;
        bool zeroVersion;
    };
    const Bytes version = {0x04, 0x00, 0x01, 0x02};  // bytes 12-15: the version 2.1.0.4
    // A reader fails unless it gets the full head, type 0x71 and a body of exactly 68 bytes; 67
    // and 69 are both refused. The 'head only' case has no type or end byte at all.
    const Case cases[] = {
        {"valid", Framed(kHead, 0x71, QueryBody(68, version)), true, false},
        {"zero version", Framed(kHead, 0x71, QueryBody(68, {0, 0, 0, 0})), true, true},
        {"body of 67", Framed(kHead, 0x71, QueryBody(67, version)), false, false},
        {"body of 69", Framed(kHead, 0x71, QueryBody(69, version)), false, false},
        {"wrong type", Framed(kHead, 0x73, QueryBody(68, version)), false, false},
        {"wrong head", Framed({0xF0, 0x00, 0x00, 0x18}, 0x71, QueryBody(68, version)), false, false},
        {"head only", {0xF0, 0x00, 0x00, 0x17}, false, false},
    };
    for (const Case& c : cases) {
        // The outputs are preset to odd values so a failing reader can be shown to leave them
        // untouched.
        FirmwareVersion parsed;
        parsed.numbers = {9, 9, 9, 9};
        parsed.text = u"untouched";
        uint32_t wordA = 7;
        uint32_t wordB = 8;
        const ZQRESULT versionResult = ParseQueryReplyVersion(c.message, parsed);
        const ZQRESULT wordsResult = ParseQueryReplyWords(c.message, wordA, wordB);
        if (c.valid) {
            EXPECT_EQ(versionResult, S_OK) << c.name;
            EXPECT_EQ(wordsResult, S_OK) << c.name;
            EXPECT_EQ(wordA, kWordA) << c.name;
            EXPECT_EQ(wordB, kWordB) << c.name;
        } else {
            EXPECT_EQ(versionResult, E_FAIL) << c.name;
            EXPECT_EQ(wordsResult, E_FAIL) << c.name;
            EXPECT_EQ(parsed.numbers, (std::array<uint32_t, 4>{9, 9, 9, 9})) << c.name;
            EXPECT_TRUE(parsed.text == u"untouched") << c.name;
            EXPECT_EQ(wordA, 7u) << c.name;
            EXPECT_EQ(wordB, 8u) << c.name;
        }
        // The two version predicates split the valid replies: an all-zero version is a
        // zero-version reply, and any other version is a firmware-version reply. An invalid
        // message is neither.
        EXPECT_EQ(IsZeroVersionReply(c.message), c.valid && c.zeroVersion) << c.name;
        EXPECT_EQ(IsFirmwareVersionReply(c.message), c.valid && !c.zeroVersion) << c.name;
    }
}

TEST(BootloaderMessages, QueryReplyVersionTakesBytes15To12WithItsText)
{
    FirmwareVersion parsed;
    ASSERT_EQ(ParseQueryReplyVersion(Framed(kHead, 0x71, QueryBody(68, {0x04, 0x00, 0x01, 0x02})), parsed),
              S_OK);
    EXPECT_EQ(parsed.numbers, (std::array<uint32_t, 4>{2, 1, 0, 4}));
    EXPECT_TRUE(parsed.text == u"2.1.0.4");

    // Byte 15 (0xC8) comes first. Each byte is printed as an unsigned decimal, so 0xFF reads as
    // 255, not as a negative number.
    ASSERT_EQ(ParseQueryReplyVersion(Framed(kHead, 0x71, QueryBody(68, {0xFF, 0x80, 0x10, 0xC8})), parsed),
              S_OK);
    EXPECT_TRUE(parsed.text == u"200.16.128.255");
}

TEST(BootloaderMessages, ReadyReplyIsJudgedByTheBodyAlone)
{
    Bytes ready;
    ASSERT_EQ(BuildReadyReply(ready, kWordA, kWordB), S_OK);
    EXPECT_TRUE(IsBootloaderReadyReply(ready));

    // The head and type differ from the bootloader's and the message is still accepted. Only a
    // 9-byte body ending in 0x80 counts; a tenth byte or another code fails.
    const Bytes nineWithOtherHead = Framed({0xF0, 0x7E, 0x01, 0x02}, 0x71, {0, 0, 0, 0, 0, 0, 0, 0, 0x80});
    EXPECT_TRUE(IsBootloaderReadyReply(nineWithOtherHead));
    const Bytes ten = Framed(kHead, 0x73, {0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0});
    EXPECT_FALSE(IsBootloaderReadyReply(ten));
    const Bytes otherCode = Framed(kHead, 0x73, {0, 0, 0, 0, 0, 0, 0, 0, 0x81});
    EXPECT_FALSE(IsBootloaderReadyReply(otherCode));
    EXPECT_FALSE(IsBootloaderReadyReply(Bytes{0xF0, 0x00, 0x00, 0x17, 0x73}));
}

TEST(BootloaderMessages, HeaderTestsNeedTheFullHead)
{
    // All four head bytes must match. IsBootloaderMessage also needs type 0x73; a 0x71 query reply
    // is refused.
    EXPECT_TRUE(IsBootloaderSysExHeader(Bytes{0xF0, 0x00, 0x00, 0x17}));
    EXPECT_FALSE(IsBootloaderSysExHeader(Bytes{0xF0, 0x00, 0x00}));
    EXPECT_FALSE(IsBootloaderSysExHeader(Bytes{0xF0, 0x00, 0x01, 0x17, 0x73}));
    EXPECT_TRUE(IsBootloaderMessage(Bytes{0xF0, 0x00, 0x00, 0x17, 0x73, 0xF7}));
    EXPECT_FALSE(IsBootloaderMessage(Bytes{0xF0, 0x00, 0x00, 0x17, 0x71, 0xF7}));
    EXPECT_FALSE(IsBootloaderMessage(Bytes{0xF0, 0x00, 0x00, 0x17}));
}

TEST(BootloaderReplies, RepliesBecomeObjectsWithTheirValues)
{
    struct Case {
        std::string name;
        Bytes body;
        uint32_t code;
        uint32_t word1;
        int32_t valueType;
        uint32_t value;
    };
    const Bytes words = {1, 2, 3, 4, 5, 6, 7, 8};
    // Replies are read from an unpacked body: the 8 word bytes, the code, then its arguments.
    auto body = [&](Bytes tail) {
        Bytes b = words;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // Arguments shorter than four bytes are read as far as they go: 26 39 gives 0x3926, and a
    // missing one gives 0. Only 0x83 sets word 1, from the four bytes after the code, and 0x84
    // carries a single byte. The leading 1 to 8 bytes never show up as word 1 or word 2.
    const Case cases[] = {
        {"0x81", body({0x81, 0x26, 0x39, 0xF4, 0xCB}), 0x81, 0, ZQ::Variant::kUInt32, 0xCBF43926u},
        {"0x82", body({0x82, 1, 0, 0, 0}), 0x82, 0, ZQ::Variant::kUInt32, 1},
        {"0x81 short", body({0x81, 0x26, 0x39}), 0x81, 0, ZQ::Variant::kUInt32, 0x3926},
        {"0x81 no argument", body({0x81}), 0x81, 0, ZQ::Variant::kUInt32, 0},
        {"0x83", body({0x83, 0xEF, 0xCD, 0xAB, 0x89, 3, 0, 0, 0}), 0x83, kWordA, ZQ::Variant::kUInt32, 3},
        {"0x83 of 13 bytes", body({0x83, 0xEF, 0xCD, 0xAB, 0x89}), 0x83, kWordA, ZQ::Variant::kUInt32, 0},
        {"0x84", body({0x84, 5}), 0x84, 0, ZQ::Variant::kUInt8, 5},
        {"0x84 without count", body({0x84}), 0x84, 0, ZQ::Variant::kUInt8, 0},
    };
    for (const Case& c : cases) {
        const auto reply = MakeBootloaderReply(c.body);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->GetCode(), c.code) << c.name;
        EXPECT_EQ(reply->GetWord1(), c.word1) << c.name;
        EXPECT_EQ(reply->GetWord2(), 0u) << c.name;
        EXPECT_EQ(reply->GetValue().GetType(), c.valueType) << c.name;
        EXPECT_EQ(reply->GetValue().GetUInt32(), c.value) << c.name;
    }
}

TEST(BootloaderReplies, OtherCodesAndShortBodiesMakeNoObject)
{
    // Ready (0x80) and unknown codes give no object, and neither does a body too short to put the
    // code after eight word bytes.
    EXPECT_FALSE(MakeBootloaderReply(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x80}));
    EXPECT_FALSE(MakeBootloaderReply(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x85, 1, 2, 3, 4}));
    EXPECT_FALSE(MakeBootloaderReply(Bytes{1, 2, 3, 4, 5, 6, 7, 0x81}));
    EXPECT_FALSE(MakeBootloaderReply(Bytes{}));
}

TEST(BootloaderReplies, CreateGivesAnEmptyValueAndTheWords)
{
    const auto reply = LProtoBootloaderMidiMessagePayloadData::Create(0x83, 11, 22);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetCode(), 0x83u);
    EXPECT_EQ(reply->GetWord1(), 11u);
    EXPECT_EQ(reply->GetWord2(), 22u);
    EXPECT_EQ(reply->GetValue().GetType(), ZQ::Variant::kEmpty);
    // A reference count of 1 means the returned pointer is the object's only holder.
    EXPECT_EQ(reply->GetReferenceCount(), 1);
}
