// The device's SysEx messages: packing, framing, builders and readers.
#include "Panel/Engine/BootloaderMessages.h"

#include <algorithm>
#include <vector>

#include "Panel/Engine/LittleEndian.h"
#include "Platform/Bytes/ByteReader.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace {

constexpr size_t kMessageHeadBytes = 5;  // head and type
// The two 32-bit little-endian words that open every bootloader body.
constexpr size_t kBodyWordsBytes = 8;

// Starts a message: the head and the type.
void BeginMessage(std::vector<uint8_t>& message, unsigned char type)
{
    // assign replaces any previous content, so builders that start here need not clear the message
    // first.
    message.assign(kBootloaderSysExHead.begin(), kBootloaderSysExHead.end());
    message.push_back(type);
}

// Appends the body packed: per group of up to 7 body bytes, the byte of their high bits first,
// then the 7 low bits of each.
void AppendPacked(std::span<const unsigned char> body, std::vector<uint8_t>& out)
{
    // The packed bytes go after what out already holds; resize zero-fills them, so each high-bit
    // byte starts at 0 and only ever has bits ORed in.
    const size_t first = out.size();
    out.resize(first + static_cast<size_t>(PackedLength(body.size())), 0);
    unsigned char* packed = out.data() + first;
    for (size_t i = 0; i < body.size(); ++i) {
        const unsigned char byte = body[i];
        // Each group of 7 body bytes takes 8 packed bytes; for example body byte 8 lands at
        // packed[10], and a body byte 0x85 at index 2 gives packed[3] = 0x05 and sets bit 2 of
        // packed[0].
        const size_t group = 8 * (i / 7);
        const unsigned bit = static_cast<unsigned>(i % 7);
        packed[group + 1 + bit] = static_cast<unsigned char>(byte & 0x7F);
        if (byte & 0x80)
            packed[group] = static_cast<unsigned char>(packed[group] | (1u << bit));
    }
}

// Writes a message of a head, a type and no body ('p' and 'r').
ZQRESULT BuildBareMessage(std::vector<uint8_t>& message, unsigned char type)
{
    BeginMessage(message, type);
    message.push_back(kSysExEnd);
    return S_OK;
}

// Frames a packed body: head, type, the body packed, F7.
ZQRESULT BuildPackedMessage(std::vector<uint8_t>& message, unsigned char type,
                            std::span<const unsigned char> body)
{
    // An empty body fails and leaves the message empty.
    message.clear();
    if (body.empty())
        return E_FAIL;
    BeginMessage(message, type);
    AppendPacked(body, message);
    message.push_back(kSysExEnd);
    return S_OK;
}

std::vector<unsigned char> BodyWithWords(uint32_t wordA, uint32_t wordB, unsigned char code)
{
    std::vector<unsigned char> body;
    // Room for the two words, the code byte and the arguments that callers append.
    body.reserve(32);
    AppendU32LE(body, wordA);
    AppendU32LE(body, wordB);
    body.push_back(code);
    return body;
}

ZQRESULT BuildBody(std::vector<uint8_t>& message, const std::vector<unsigned char>& body)
{
    return BuildPackedMessage(message, kMessageBootloader, body);
}

// The decoded body of a 'q' answer, or false when the message is not one.
bool DecodeQueryReply(std::span<const unsigned char> message, std::vector<uint8_t>& body)
{
    // The message must be long enough, carry the bootloader head and have the query-reply type.
    if (message.size() < kMessageHeadBytes || !IsBootloaderSysExHeader(message) ||
        message[kMessageTypeOffset] != kMessageQueryReply)
        return false;
    UnpackSevenBit(message, body);
    // Only a body of exactly kQueryReplyBodyBytes counts as a query reply.
    return body.size() == kQueryReplyBodyBytes;
}

}  // namespace

uint64_t PackedLength(uint64_t bodyBytes)
{
    // One packed byte for every 7 bits of body, rounded up: 7 bytes pack to 8, 8 bytes to 10, 9
    // bytes to 11.
    return (8 * bodyBytes + 6) / 7;
}

uint32_t PackSevenBit(std::span<const unsigned char> source, std::vector<uint8_t>& destination)
{
    destination.clear();
    // An empty source, or one whose packed size would not fit in 32 bits, returns 0 with an empty
    // destination.
    if (source.empty() || PackedLength(source.size()) > UINT32_MAX)
        return 0;
    AppendPacked(source, destination);
    return static_cast<uint32_t>(destination.size());
}

void UnpackSevenBit(std::span<const unsigned char> message, std::vector<uint8_t>& body)
{
    body.clear();
    // A message no longer than head and type yields an empty body.
    if (message.size() <= kMessageHeadBytes)
        return;
    // The bytes between the type and the last byte (taken as F7 whatever it holds).
    const std::span<const unsigned char> packed = message.subspan(kMessageHeadBytes, message.size() - 6);
    const size_t m = packed.size();
    // One high-bit byte per started group of 8 is subtracted; for example m = 11 gives 11 - 2 = 9
    // body bytes.
    const size_t produced = m - (m + 7) / 8;
    body.resize(produced);
    unsigned char* out = body.data();
    size_t written = 0;
    unsigned bitByte = 0;
    for (size_t k = 0; k < m; ++k) {
        const unsigned phase = static_cast<unsigned>(k % 8);
        if (phase == 0) {
            bitByte = packed[k];
            continue;
        }
        // The high bit of the data byte at phase p is bit p-1 of the group's high-bit byte;
        // shifting left by 8-p moves it to bit 7.
        out[written++] = static_cast<unsigned char>(packed[k] | ((bitByte << (8 - phase)) & 0x80));
    }
}

ZQRESULT BuildQueryMessage(std::vector<uint8_t>& message)
{
    return BuildBareMessage(message, kMessageQuery);
}

ZQRESULT BuildEnterUpdateModeMessage(std::vector<uint8_t>& message)
{
    return BuildBareMessage(message, kMessageEnterUpdateMode);
}

// The command bytes follow the two words unchanged; a later empty-body check cannot fail, since
// the words are always present.
ZQRESULT BuildBootloaderMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                std::span<const unsigned char> commandBytes)
{
    std::vector<unsigned char> body;
    body.reserve(kBodyWordsBytes + commandBytes.size());
    AppendU32LE(body, wordA);
    AppendU32LE(body, wordB);
    body.insert(body.end(), commandBytes.begin(), commandBytes.end());
    return BuildBody(message, body);
}

ZQRESULT BuildStartMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB)
{
    return BuildBody(message, BodyWithWords(wordA, wordB, kCommandStart));
}

ZQRESULT BuildEndMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB)
{
    return BuildBody(message, BodyWithWords(wordA, wordB, kCommandEnd));
}

ZQRESULT BuildAskRegionCountMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB)
{
    return BuildBody(message, BodyWithWords(wordA, wordB, kCommandAskRegionCount));
}

ZQRESULT BuildRegionCountMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                 uint8_t regionCount)
{
    // The region count is a single byte after the command code.
    std::vector<unsigned char> body = BodyWithWords(wordA, wordB, kCommandRegionCount);
    body.push_back(regionCount);
    return BuildBody(message, body);
}

ZQRESULT BuildSelectRegionMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                  uint32_t regionIndex)
{
    std::vector<unsigned char> body = BodyWithWords(wordA, wordB, kCommandSelectRegion);
    AppendU32LE(body, regionIndex);
    return BuildBody(message, body);
}

ZQRESULT BuildRegionHeaderMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                  std::span<const unsigned char> headerBytes)
{
    // The header must have exactly kRegionHeaderArgumentBytes bytes; otherwise the message is
    // cleared and E_INVALIDARG is returned.
    if (headerBytes.size() != kRegionHeaderArgumentBytes) {
        message.clear();
        return E_INVALIDARG;
    }
    std::vector<unsigned char> body = BodyWithWords(wordA, wordB, kCommandRegionHeader);
    body.insert(body.end(), headerBytes.begin(), headerBytes.end());
    return BuildBody(message, body);
}

ZQRESULT BuildSectionDataMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                 bool acknowledged, uint32_t targetAddress,
                                 std::span<const unsigned char> data)
{
    // Data must hold 1 to kMaxSectionPacketBytes bytes; its length follows the target address as a
    // single byte, then the data.
    if (data.empty() || data.size() > kMaxSectionPacketBytes) {
        message.clear();
        return E_INVALIDARG;
    }
    std::vector<unsigned char> body = BodyWithWords(
        wordA, wordB, acknowledged ? kCommandSectionDataAcknowledged : kCommandSectionData);
    AppendU32LE(body, targetAddress);
    body.push_back(static_cast<unsigned char>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    return BuildBody(message, body);
}

ZQRESULT BuildVerifyRegionMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                  uint32_t regionIndex)
{
    std::vector<unsigned char> body = BodyWithWords(wordA, wordB, kCommandVerifyRegion);
    AppendU32LE(body, regionIndex);
    return BuildBody(message, body);
}

ZQRESULT BuildReadyReply(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB)
{
    return BuildBody(message, BodyWithWords(wordA, wordB, kReplyReady));
}

ZQRESULT BuildValueReply(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB, uint8_t code,
                         uint32_t value)
{
    // Only the two value reply codes are accepted here; any other code clears the message.
    if (code != kReplyValue && code != kReplyOtherValue) {
        message.clear();
        return E_INVALIDARG;
    }
    std::vector<unsigned char> body = BodyWithWords(wordA, wordB, code);
    AppendU32LE(body, value);
    return BuildBody(message, body);
}

ZQRESULT BuildRegionSelectedReply(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                  uint32_t deviceWord, uint32_t regionIndex)
{
    std::vector<unsigned char> body = BodyWithWords(wordA, wordB, kReplyRegionSelected);
    AppendU32LE(body, deviceWord);
    AppendU32LE(body, regionIndex);
    return BuildBody(message, body);
}

ZQRESULT BuildRegionCountReply(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                               uint8_t regionCount)
{
    std::vector<unsigned char> body = BodyWithWords(wordA, wordB, kReplyRegionCount);
    body.push_back(regionCount);
    return BuildBody(message, body);
}

ZQRESULT BuildQueryReplyMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                const std::array<uint8_t, 4>& version)
{
    // The fixed-size body is zero-filled: wordA at bytes 0-3, the version at 12-15, wordB at
    // 16-19, and the rest stays zero.
    std::vector<unsigned char> body(kQueryReplyBodyBytes, 0);
    WriteU32LE(body.data(), wordA);
    // Byte 15 holds the most significant number, byte 12 the least.
    for (size_t k = 0; k < 4; ++k)
        body[15 - k] = version[k];
    WriteU32LE(body.data() + 16, wordB);
    // Packed under the query-reply type rather than the bootloader type.
    return BuildPackedMessage(message, kMessageQueryReply, body);
}

bool IsBootloaderSysExHeader(std::span<const unsigned char> message)
{
    // Only the prefix is compared, so any message that starts with the head passes.
    return message.size() >= kBootloaderSysExHead.size() &&
           std::equal(kBootloaderSysExHead.begin(), kBootloaderSysExHead.end(), message.begin());
}

bool IsBootloaderMessage(std::span<const unsigned char> message)
{
    return message.size() > kMessageTypeOffset && IsBootloaderSysExHeader(message) &&
           message[kMessageTypeOffset] == kMessageBootloader;
}

bool IsBootloaderReadyReply(std::span<const unsigned char> message)
{
    std::vector<uint8_t> body;
    UnpackSevenBit(message, body);
    // The decision rests on the unpacked body alone: a bare ready reply has no arguments, so its
    // body ends exactly at kBodyArgumentsOffset.
    return body.size() == kBodyArgumentsOffset && body[kBodyCodeOffset] == kReplyReady;
}

ZQRESULT ParseQueryReplyWords(std::span<const unsigned char> message, uint32_t& wordA, uint32_t& wordB)
{
    std::vector<uint8_t> body;
    if (!DecodeQueryReply(message, body))
        return E_FAIL;
    Platform::Bytes::ByteReader reader(body);
    // wordA is read at 0 and wordB at 16, matching BuildQueryReplyMessage; any failing read gives
    // E_FAIL.
    return reader.U32(wordA) && reader.Seek(16) && reader.U32(wordB) ? S_OK : E_FAIL;
}

ZQRESULT ParseQueryReplyVersion(std::span<const unsigned char> message, FirmwareVersion& version)
{
    std::vector<uint8_t> body;
    if (!DecodeQueryReply(message, body))
        return E_FAIL;
    const unsigned char* bytes = body.data();
    for (size_t k = 0; k < 4; ++k)
        version.numbers[k] = bytes[15 - k];
    version.text = ZQ::WString::FromFormat(
        u"%d.%d.%d.%d", static_cast<int32_t>(version.numbers[0]), static_cast<int32_t>(version.numbers[1]),
        static_cast<int32_t>(version.numbers[2]), static_cast<int32_t>(version.numbers[3]));
    return S_OK;
}

bool IsZeroVersionReply(std::span<const unsigned char> message)
{
    FirmwareVersion version;
    // An undecodable reply yields false here, not a zero version.
    if (FAILED(ParseQueryReplyVersion(message, version)))
        return false;
    return std::all_of(version.numbers.begin(), version.numbers.end(), [](uint32_t n) { return n == 0; });
}

bool IsFirmwareVersionReply(std::span<const unsigned char> message)
{
    FirmwareVersion version;
    if (FAILED(ParseQueryReplyVersion(message, version)))
        return false;
    // For a decodable reply exactly one of these two checks holds; for an undecodable one both are
    // false.
    return std::any_of(version.numbers.begin(), version.numbers.end(), [](uint32_t n) { return n != 0; });
}

ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> MakeBootloaderReply(std::span<const unsigned char> body)
{
    // A body too short to hold the code gives nullptr, and so does any code not handled by the
    // switch.
    if (body.size() < kBodyArgumentsOffset)
        return nullptr;
    const uint32_t code = body[kBodyCodeOffset];
    // A short reply's arguments read as the bytes present, the missing ones as zero.
    Platform::Bytes::ByteReader arguments = Platform::Bytes::ByteReader(body).From(kBodyArgumentsOffset);
    ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> reply;
    switch (code) {
    case kReplyValue:
    case kReplyOtherValue:
        reply = LProtoBootloaderMidiMessagePayloadData::Create(code, 0, 0);
        // Value replies carry one value of up to 4 bytes.
        reply->GetValue().SetUInt32(static_cast<uint32_t>(arguments.UIntUpTo(4)));
        break;
    case kReplyRegionSelected: {
        // Read in the order BuildRegionSelectedReply writes them: the device word first, then the
        // region index as the value.
        const auto word = static_cast<uint32_t>(arguments.UIntUpTo(4));
        reply = LProtoBootloaderMidiMessagePayloadData::Create(code, word, 0);
        reply->GetValue().SetUInt32(static_cast<uint32_t>(arguments.UIntUpTo(4)));
        break;
    }
    case kReplyRegionCount:
        reply = LProtoBootloaderMidiMessagePayloadData::Create(code, 0, 0);
        // The region count is the single byte after the code.
        reply->GetValue().SetUInt8(static_cast<uint8_t>(arguments.UIntUpTo(1)));
        break;
    default:
        break;
    }
    return reply;
}
