// ZQ::PathBytes: UTF-8 decodes to its characters, any other byte to a lone surrogate, and both come back.
#include <gtest/gtest.h>

#include <string>

#include "ZQFramework/Utilities/Storage/PathBytes.h"

namespace {

TEST(PathBytes, BytesSurviveTheTripThroughWideText)
{
    struct Case {
        const char* scenario;
        std::string bytes;
        std::u16string wide;
    };
    // Each byte that is not part of a valid UTF-8 sequence becomes one character, U+DC00 plus that
    // byte; for example 0xE9 becomes U+DCE9. Cut-off, overlong and surrogate-encoding sequences
    // are handled byte by byte in this way.
    const Case cases[] = {
        {"ascii", "/tmp/a b.vbin", u"/tmp/a b.vbin"},
        {"utf-8", "/tmp/\xC3\xA9t\xC3\xA9/\xF0\x9F\x8E\xB9", u"/tmp/\u00E9t\u00E9/\U0001F3B9"},
        {"latin-1 byte", "/tmp/caf\xE9.vbin", u"/tmp/caf\xDCE9.vbin"},
        {"stray continuation and 0xFF", "\x80x\xFF", u"\xDC80x\xDCFF"},
        {"cut-off sequence", "a\xE2\x82", u"a\xDCE2\xDC82"},
        {"encoded surrogate stays bytes", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
        {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const ZQ::WString wide = ZQ::PathBytes::Decode(c.bytes);
        EXPECT_EQ(std::u16string(wide.GetString(), wide.GetLength()), c.wide);
        // Encode must restore the exact bytes, including the ones held as lone surrogates.
        EXPECT_EQ(ZQ::PathBytes::Encode(wide), c.bytes);
    }
}

TEST(PathBytes, EveryByteValueComesBackAlone)
{
    // Single bytes 1 to 255, valid or not, each survive Decode then Encode. The zero byte is not
    // tried.
    for (int b = 1; b < 256; ++b) {
        const std::string bytes(1, static_cast<char>(b));
        EXPECT_EQ(ZQ::PathBytes::Encode(ZQ::PathBytes::Decode(bytes)), bytes) << b;
    }
}

}  // namespace
