// The hand-over message: its bytes, and the hostile headers and bodies a running copy refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Instance/HandOverMessage.h"

namespace {

using Platform::Instance::HandOverMessage;

// Copies the characters unchanged into bytes, including any embedded NUL.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(HandOverMessageTest, LineIsSentAfterIdAndLengthWithItsNul)
{
    // "prog -A " is 8 bytes and the accented letter takes 2 more, so with the NUL the body is 11
    // bytes.
    const auto message = HandOverMessage::Encode("prog -A \xC3\xA9");
    ASSERT_TRUE(message);
    ASSERT_EQ(message->size(), 8u + 11u);
    uint32_t fields[2];
    // The header is two uint32_t fields in host byte order: the id, then the body length including
    // the NUL.
    std::memcpy(fields, message->data(), 8);
    EXPECT_EQ(fields[0], 0x465u);
    EXPECT_EQ(fields[1], 11u);
    EXPECT_EQ(std::string(message->begin() + 8, message->end()), std::string("prog -A \xC3\xA9\0", 11));

    uint8_t header[8];
    std::memcpy(header, message->data(), 8);
    // BodyLengthOf and LineOf read the message back in the same two steps a receiver would use.
    ASSERT_EQ(HandOverMessage::BodyLengthOf(header), 11u);
    const std::vector<uint8_t> body(message->begin() + 8, message->end());
    EXPECT_EQ(HandOverMessage::LineOf(body), "prog -A \xC3\xA9");
}

TEST(HandOverMessageTest, LinesThatCannotBeTakenAreNotEncoded)
{
    // Refused inputs are an empty line, an embedded NUL and invalid UTF-8. A line of
    // kMaxBodyLength characters is refused because its NUL makes the body one byte too long; one
    // character fewer fits exactly.
    EXPECT_FALSE(HandOverMessage::Encode(""));
    EXPECT_FALSE(HandOverMessage::Encode(std::string("a\0b", 3)));
    EXPECT_FALSE(HandOverMessage::Encode("\xFF"));
    EXPECT_FALSE(HandOverMessage::Encode(std::string(HandOverMessage::kMaxBodyLength, 'a')));
    EXPECT_TRUE(HandOverMessage::Encode(std::string(HandOverMessage::kMaxBodyLength - 1, 'a')));
}

TEST(HandOverMessageTest, HeadersWithOtherIdOrLengthOutOfRangeAreRefused)
{
    struct Case {
        uint32_t id;
        uint32_t length;
        bool taken;
    };
    // Lengths from 1 to 65536 are taken, while 0 and anything larger are refused. Any other id is
    // refused, including 0x65040000, which is 0x465 with its four bytes reversed.
    const Case cases[] = {
        {0x465, 1, true},           {0x465, 65536, true}, {0x465, 65537, false},   {0x465, 0, false},
        {0x465, 0xFFFFFFFF, false}, {0x464, 10, false},   {0x65040000, 10, false},
    };
    for (const Case& c : cases) {
        uint8_t header[8];
        const uint32_t fields[2] = {c.id, c.length};
        std::memcpy(header, fields, 8);
        const auto length = HandOverMessage::BodyLengthOf(header);
        EXPECT_EQ(length.has_value(), c.taken) << std::hex << c.id << " " << c.length;
        if (length) {
            EXPECT_EQ(*length, c.length);
        }
    }
}

TEST(HandOverMessageTest, BodiesThatAreNotUtf8TextWithOneFinalNulAreRefused)
{
    // Each body breaks one rule: it is missing its final NUL, has a NUL before the end, or holds
    // UTF-8 that is cut short, overlong, a surrogate, above U+10FFFF, or the byte 0xFF.
    const std::string refused[] = {
        std::string(),                         // empty
        std::string("abc"),                    // no NUL
        std::string("ab\0c\0", 5),             // NUL inside
        std::string("\xC3\0", 2),              // cut sequence
        std::string("\xC0\xAF\0", 3),          // overlong "/"
        std::string("\xED\xA0\x80\0", 4),      // surrogate
        std::string("\xF4\x90\x80\x80\0", 5),  // above U+10FFFF
        std::string("\xFF\0", 2),
    };
    for (const std::string& body : refused)
        EXPECT_FALSE(HandOverMessage::LineOf(Bytes(body))) << testing::PrintToString(body);
    // A valid four-byte sequence is accepted, and the returned line drops the final NUL.
    EXPECT_EQ(HandOverMessage::LineOf(Bytes(std::string("\xF0\x9F\x8E\xB9\0", 5))), "\xF0\x9F\x8E\xB9");
}

}  // namespace
