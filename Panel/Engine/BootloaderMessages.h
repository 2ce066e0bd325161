// The device's SysEx messages: 7-bit packing, the builders of every message and the readers of the replies.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Panel/Engine/FirmwareVersion.h"
#include "Panel/Engine/ProtoBootloaderMidiMessagePayloadData.h"

// A whole message travels as one byte vector from its builder to the MIDI layer, which takes a
// view of it; a reply is read through a view of the captured bytes.
// Every message starts F0 00 00 17, then its type byte, and ends F7.
inline constexpr std::array<unsigned char, 4> kBootloaderSysExHead = {0xF0, 0x00, 0x00, 0x17};
inline constexpr unsigned char kSysExEnd = 0xF7;
inline constexpr size_t kMessageTypeOffset = 4;
// Head, type and F7 around a packed body.
inline constexpr uint32_t kMessageFrameBytes = 6;

enum MessageType : unsigned char {
    kMessageQuery = 0x70,            // 'p'
    kMessageQueryReply = 0x71,       // 'q'
    kMessageEnterUpdateMode = 0x72,  // 'r'
    kMessageBootloader = 0x73,       // 's'
};

enum BootloaderCommand : unsigned char {
    kCommandStart = 0xC0,
    kCommandEnd = 0xC1,
    kCommandAskRegionCount = 0xC2,
    kCommandRegionCount = 0xC3,
    kCommandSelectRegion = 0xC4,
    kCommandRegionHeader = 0xC5,
    kCommandSectionDataAcknowledged = 0xC6,
    kCommandSectionData = 0xC7,
    kCommandVerifyRegion = 0xC8,
};

enum BootloaderReply : unsigned char {
    kReplyReady = 0x80,
    kReplyValue = 0x81,
    kReplyOtherValue = 0x82,
    kReplyRegionSelected = 0x83,
    kReplyRegionCount = 0x84,
};

// Body layout of an 's' message: the two device words, then the code and its arguments.
inline constexpr size_t kBodyCodeOffset = 8;
inline constexpr size_t kBodyArgumentsOffset = 9;
inline constexpr uint32_t kQueryReplyBodyBytes = 68;
inline constexpr uint32_t kRegionHeaderArgumentBytes = 24;
inline constexpr uint32_t kMaxSectionPacketBytes = 240;
// A device word A that no reply has supplied yet.
inline constexpr uint32_t kUnknownDeviceWord = 0xFFFFFFFFu;

// --- 7-bit packing ---------------------------------------------------------------------------

// floor((8n + 6) / 7): n bytes plus one bit byte per group of 7.
uint64_t PackedLength(uint64_t bodyBytes);
// Packs the source into the destination (cleared first); the packed length, or 0 when the
// source is empty or its packed length does not fit in 32 bits.
uint32_t PackSevenBit(std::span<const unsigned char> source, std::vector<uint8_t>& destination);
// Decodes the body of a whole SysEx message (head, type and the last byte are dropped).
// A message of 5 bytes or fewer has no body: the body comes back empty.
void UnpackSevenBit(std::span<const unsigned char> message, std::vector<uint8_t>& body);

// --- Builders: each clears the message and writes it whole; S_OK unless said otherwise -----

ZQRESULT BuildQueryMessage(std::vector<uint8_t>& message);
ZQRESULT BuildEnterUpdateModeMessage(std::vector<uint8_t>& message);
// An 's' message: F0 00 00 17 73, the packed body (word A, word B, command bytes), F7.
ZQRESULT BuildBootloaderMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                std::span<const unsigned char> commandBytes);
ZQRESULT BuildStartMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB);
ZQRESULT BuildEndMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB);
ZQRESULT BuildAskRegionCountMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB);
ZQRESULT BuildRegionCountMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                 uint8_t regionCount);
ZQRESULT BuildSelectRegionMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                  uint32_t regionIndex);
// headerBytes: bytes 36-59 of the region header; E_INVALIDARG unless there are 24.
ZQRESULT BuildRegionHeaderMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                  std::span<const unsigned char> headerBytes);
// C6 when acknowledged, else C7; E_INVALIDARG for 0 or more than 240 data bytes.
ZQRESULT BuildSectionDataMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                 bool acknowledged, uint32_t targetAddress,
                                 std::span<const unsigned char> data);
ZQRESULT BuildVerifyRegionMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                  uint32_t regionIndex);

// The device's side, for the simulated device and for tests.
ZQRESULT BuildReadyReply(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB);
// code 0x81 or 0x82; E_INVALIDARG for another.
ZQRESULT BuildValueReply(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB, uint8_t code,
                         uint32_t value);
ZQRESULT BuildRegionSelectedReply(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                  uint32_t deviceWord, uint32_t regionIndex);
ZQRESULT BuildRegionCountReply(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                               uint8_t regionCount);
// The 84-byte 'q' answer; version numbers most significant first, one byte each on the wire.
ZQRESULT BuildQueryReplyMessage(std::vector<uint8_t>& message, uint32_t wordA, uint32_t wordB,
                                const std::array<uint8_t, 4>& version);

// --- Readers ---------------------------------------------------------------------------------

// At least 4 bytes beginning F0 00 00 17.
bool IsBootloaderSysExHeader(std::span<const unsigned char> message);
// The head followed by the type 's'.
bool IsBootloaderMessage(std::span<const unsigned char> message);
// The decoded body has exactly 9 bytes and its code is 0x80; head, type and words are not examined.
bool IsBootloaderReadyReply(std::span<const unsigned char> message);
// A 'q' answer: device word A (body bytes 0-3) and B (16-19). E_FAIL leaves both unchanged.
ZQRESULT ParseQueryReplyWords(std::span<const unsigned char> message, uint32_t& wordA, uint32_t& wordB);
// A 'q' answer's version from body bytes 15, 14, 13, 12, with the text "%d.%d.%d.%d".
// E_FAIL leaves the record unchanged.
ZQRESULT ParseQueryReplyVersion(std::span<const unsigned char> message, FirmwareVersion& version);
bool IsZeroVersionReply(std::span<const unsigned char> message);
bool IsFirmwareVersionReply(std::span<const unsigned char> message);

// The reply object for a decoded 's' body with code 0x81 to 0x84 (bytes missing from a short
// body read as 0); null for a body shorter than 9 bytes or another code.
ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> MakeBootloaderReply(std::span<const unsigned char> body);
