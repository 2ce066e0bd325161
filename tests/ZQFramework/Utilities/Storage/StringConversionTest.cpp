// The string's numbers, printing, binary encodings and conversions between the widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "ZQFramework/Utilities/Storage/Base64Alphabet.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

using ZQ::NString;
using ZQ::WString;

namespace {

std::u16string Text(const WString& s)
{
    return std::u16string(s.GetString());
}
std::string Text(const NString& s)
{
    return std::string(s.GetString());
}

std::u16string BufferText(const ZQ::ConstRCPtr<ZQ::LIBuffer>& buffer)
{
    // The buffer's size is in bytes and includes a char16_t terminator, so halving it and
    // subtracting one gives the text length: a 4-byte buffer holds one character.
    return std::u16string(static_cast<const char16_t*>(buffer->GetData()), buffer->GetSize() / 2 - 1);
}

// --- Number to text ---

TEST(StringFromNumber, IntegerAndUnsignedPadToMinDigits)
{
    // The minimum width counts the minus sign, as -5 at 3 gives "-05". A width of -1 or 0 adds no
    // padding, and a number longer than the width (123 at 2) is never cut.
    struct Case {
        int32_t value, minDigits;
        const char16_t* expected;
    } const cases[] = {
        {-5, 3, u"-05"},  {7, -1, u"7"}, {42, 5, u"00042"}, {0, 0, u"0"}, {INT32_MIN, -1, u"-2147483648"},
        {123, 2, u"123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(WString::FromInteger(c.value, c.minDigits)), c.expected) << c.value;
    // The unsigned form prints the full 32-bit range and pads the same way: 5 at 3 gives "005".
    EXPECT_EQ(Text(WString::FromUnsigned(4294967295u, 0)), u"4294967295");
    EXPECT_EQ(Text(WString::FromUnsigned(5, 3)), u"005");
    EXPECT_EQ(Text(NString::FromInteger(-12, -1)), "-12");
}

TEST(StringFromNumber, RealPrintsFixedPointDecimals)
{
    // A decimals value of -1 prints six decimals. Halfway values land on the even digit: 2.5 at 0
    // gives "2", and 0.125 at 2 gives "0.12".
    struct Case {
        double value;
        int32_t decimals;
        const char16_t* expected;
    } const cases[] = {
        {2.5, -1, u"2.500000"}, {-3.0, 2, u"-3.00"}, {1.0 / 3.0, 3, u"0.333"},
        {2.5, 0, u"2"},         {0.125, 2, u"0.12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(WString::FromReal(c.value, c.decimals)), c.expected) << c.value;
}

// --- Printing ---

TEST(StringFormat, PrintsTheMicrosoftDialect)
{
    const WString name(u"w\u00e9rld");
    // %s takes a WString argument directly, and the wide text is printed as is.
    EXPECT_EQ(Text(WString::FromFormat(u"hello %s!", name)), u"hello w\u00e9rld!");
    // The I64 and I32 size prefixes select 64-bit and 32-bit arguments: -5000000000 needs all 64
    // bits.
    EXPECT_EQ(Text(WString::FromFormat(u"%I64d/%I32u", int64_t{-5000000000}, 7u)), u"-5000000000/7");
    // %Lf is fed a plain double here and still prints it with six decimals.
    EXPECT_EQ(Text(WString::FromFormat(u"%Lf", 1.5)), u"1.500000");
    EXPECT_EQ(Text(WString::Format(u"%04X", 255)), u"00FF");
    EXPECT_EQ(Text(NString::FromFormat("%s=%d", NString("x"), 3)), "x=3");
    // In a narrow format, %S takes a wide string and writes it as UTF-8, so é becomes its two
    // bytes.
    EXPECT_EQ(Text(NString::FromFormat("%S", WString(u"\u00e9"))), "\xc3\xa9");
    WString out;
    // This overload both returns the text and stores it in the out argument.
    EXPECT_EQ(Text(WString::FromFormat(out, u"%d-%d", 1, 2)), u"1-2");
    EXPECT_EQ(Text(out), u"1-2");
}

TEST(StringFormat, AMissingOrWrongArgumentIsNeverRead)
{
    // With no argument for %s, the conversion is copied to the output as it stands.
    EXPECT_EQ(Text(WString::FromFormat(u"a%sb")), u"a%sb");
    // A WString given where %d expects an integer is not read as one, and the %d is left in the
    // text.
    EXPECT_EQ(Text(WString::FromFormat(u"%d", WString(u"x"))), u"%d");
}

TEST(StringFormat, EmptyOutputSharesTheEmptyBuffer)
{
    // An empty result reuses the shared empty buffer instead of allocating its own.
    EXPECT_EQ(WString::FromFormat(u"%s", WString()).GetBuffer().Get(), WString::GetEmpty().GetBuffer().Get());
    EXPECT_EQ(NString::FromFormat("").GetBuffer().Get(), NString::GetEmpty().GetBuffer().Get());
    const WString printed = WString::FromFormat(u"%d", 12);
    // "12" is two units plus the terminator: 3 * 2 = 6 bytes, with no spare room.
    EXPECT_EQ(printed.GetBuffer()->GetSize(), 3u * sizeof(char16_t));
}

TEST(StringFormat, OutputBeyondTheLimitIsCut)
{
    // Output is cut at 16383 characters, whether the length comes from the argument's text, a
    // field width of 20000, or a narrow std::string argument.
    const std::u16string longText(20000, u'x');
    const WString printed = WString::FromFormat(u"%s", longText.c_str());
    EXPECT_EQ(printed.GetLength(), 16383u);
    EXPECT_EQ(WString::Format(u"%20000d", 1).GetLength(), 16383u);
    EXPECT_EQ(NString::FromFormat("%s", std::string(17000, 'y')).GetLength(), 16383u);
}

TEST(StringFormat, ThreadsPrintingAtOnceEachGetTheirOwnText)
{
    // Each thread counts mismatches only in its own slot of wrong, so no two threads write the
    // same int. The slots are read only after every join.
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < kRounds; ++i) {
                const WString wide = WString::FromFormat(u"%d:%d", t, i);
                const NString narrow = NString::FromFormat("%d/%d", t, i);
                if (Text(wide) !=
                        Text(WString::FromInteger(t, -1)) + u":" + Text(WString::FromInteger(i, -1)) ||
                    Text(narrow) != std::to_string(t) + "/" + std::to_string(i))
                    ++wrong[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// --- Binary to text ---

TEST(StringEncodeBinary, HexAndBase64Tables)
{
    // Kind 1 is Base64 with '=' padding, kind 0 is upper-case hex, and any other kind gives empty
    // text. One byte gives two characters plus "==", and two bytes give three plus "=". For
    // example, 0xFB 0xFF 0xBF split into 6-bit groups 62, 63, 62, 63, which give "+/+/".
    struct Case {
        int32_t kind;
        std::string bytes;
        const char* expected;
    } const cases[] = {
        {1, "abc", "YWJj"},
        {1, "\xff", "/w=="},
        {1, "\xff\xfe", "//4="},
        {1, "f", "Zg=="},
        {1, "fo", "Zm8="},
        {1, "foo", "Zm9v"},
        {1, "foob", "Zm9vYg=="},
        {1, "fooba", "Zm9vYmE="},
        {1, "foobar", "Zm9vYmFy"},
        {1, std::string("\xfb\xff\xbf", 3), "+/+/"},
        {0, std::string("\x00\xab", 2), "00AB"},
        {0, "\x01\x23\x45\x67\x89\xab\xcd\xef", "0123456789ABCDEF"},
        {0, "", ""},
        {1, "", ""},
        {2, "abc", ""},
        {-1, "abc", ""},
    };
    for (const auto& c : cases) {
        const auto length = static_cast<uint32_t>(c.bytes.size());
        EXPECT_EQ(Text(NString::EncodeBinary(c.kind, c.bytes.data(), length)), c.expected)
            << c.kind << " " << c.bytes;
        // FromBinary gives the same text as EncodeBinary for every case.
        EXPECT_EQ(Text(NString::FromBinary(c.kind, c.bytes.data(), length)), c.expected);
    }
    // An unknown kind returns the shared empty buffer, not a fresh empty one.
    EXPECT_EQ(NString::EncodeBinary(2, "abc", 3).GetBuffer().Get(), NString::GetEmpty().GetBuffer().Get());
}

// Encoded by this file's static initialisation, which runs before that of the library's files.
const std::string gEncodedAtStartUp = Text(NString::EncodeBinary(NString::kBase64, "Man!", 4));

TEST(StringEncodeBinary, WorksFromAnotherFilesStaticInitialiser)
{
    // "Man!" is four bytes: one full group "TWFu" plus one byte, which gives "IQ==".
    EXPECT_EQ(gEncodedAtStartUp, "TWFuIQ==");
    // The global and the accessor name the same object, so code that runs during static
    // initialisation and code that runs later read one alphabet.
    EXPECT_EQ(&ZQ::gBase64Alphabet, &ZQ::Base64Alphabet());
}

TEST(StringEncodeBinary, AlphabetIsTheStandardOne)
{
    // Entries 62 and 63 are the two non-alphanumeric characters, and they differ between Base64
    // variants.
    ASSERT_EQ(ZQ::gBase64Alphabet.size(), 64u);
    EXPECT_EQ(ZQ::gBase64Alphabet[0], 'A');
    EXPECT_EQ(ZQ::gBase64Alphabet[62], '+');
    EXPECT_EQ(ZQ::gBase64Alphabet[63], '/');
}

// --- UTF-8 to UTF-16 ---

struct DecodeCase {
    const char* utf8;
    // A length of -1 reads up to the terminator. Otherwise the length counts input bytes.
    int32_t length;
    // The result is E_FAIL whenever any sequence was replaced, but the output is still filled in.
    ZQRESULT result;
    const char16_t* expected;
};

TEST(StringConvertFromOther, WideFromUtf8ReplacesEachBadSequenceAndGoesOn)
{
    // Invalid input is replaced unit by unit. A stray byte gives one U+FFFD. An overlong zero
    // gives one per byte (two), an encoded surrogate gives three, and a value above U+10FFFF gives
    // four. A sequence truncated by the terminator or by the length gives a single U+FFFD. A null
    // pointer or empty text yields empty output with S_OK.
    const DecodeCase cases[] = {
        {"\xc3\xa9", -1, S_OK, u"\u00e9"},
        {"\xe9"
         "a",
         -1, E_FAIL,
         u"\ufffd"
         "a"},
        {"a\xff"
         "b\xfe"
         "c",
         -1, E_FAIL,
         u"a\ufffd"
         "b\ufffd"
         "c"},
        {"\xf0\x9f\x98\x80", -1, S_OK, u"\U0001F600"},
        {"\xc0\x80x", -1, E_FAIL, u"\ufffd\ufffdx"},          // overlong zero
        {"\xed\xa0\x80", -1, E_FAIL, u"\ufffd\ufffd\ufffd"},  // an encoded surrogate
        {"\xf4\x90\x80\x80", -1, E_FAIL, u"\ufffd\ufffd\ufffd\ufffd"},
        {"ab\xe2\x82", -1, E_FAIL, u"ab\ufffd"},  // cut off by the terminator
        {"abc", 2, S_OK, u"ab"},
        {"ab\xe2\x82\xac", 4, E_FAIL, u"ab\ufffd"},  // cut off by the length
        {"a\0b", 3, S_OK, u"a"},                     // the text ends at the first NUL
        {"", -1, S_OK, u""},
        {nullptr, -1, S_OK, u""},
    };
    for (const auto& c : cases) {
        ZQ::ConstRCPtr<ZQ::LIBuffer> out;
        EXPECT_EQ(WString::ConvertFromOther(out, c.utf8, c.length), c.result) << (c.utf8 ? c.utf8 : "null");
        // The output buffer is set on every path, failures included, so BufferText can always read
        // it.
        ASSERT_TRUE(out);
        EXPECT_EQ(BufferText(out), c.expected) << (c.utf8 ? c.utf8 : "null");
    }
}

TEST(StringConvertFromOther, WideConstructorDecodesUtf8)
{
    EXPECT_EQ(Text(WString("h\xc3\xa9llo")), u"h\u00e9llo");
    // The constructor uses the same replacement rule but has no result to report it through.
    EXPECT_EQ(Text(WString("bad \xe9 byte")), u"bad \ufffd byte");
    EXPECT_EQ(WString(static_cast<const char*>(nullptr)).GetLength(), 0u);
    // Empty UTF-8 input gives the shared empty buffer.
    EXPECT_EQ(WString("").GetBuffer().Get(), WString::GetEmpty().GetBuffer().Get());
    const WString decoded("x\xe2\x82\xac");
    // "x" plus the euro sign is two UTF-16 units plus the terminator, so 6 bytes exactly.
    EXPECT_EQ(decoded.GetBuffer()->GetSize(), 3u * sizeof(char16_t));
}

TEST(StringConvertFromOther, AssignUtf8CountsBytesAndDropsACutSequence)
{
    // maxLength counts bytes, not characters. A limit of 2 ends inside the two-byte é, so the
    // partial sequence is dropped without a replacement. A limit of 3 includes it. A sequence
    // ended by the text itself, or a lead byte followed by a non-continuation byte, is replaced
    // instead.
    struct Case {
        const char* utf8;
        uint32_t maxLength;
        const char16_t* expected;
    } const cases[] = {
        {"h\xc3\xa9llo", 2, u"h"},
        {"h\xc3\xa9llo", 3, u"h\u00e9"},
        {"h\xc3\xa9llo", 100, u"h\u00e9llo"},
        {"a\xff"
         "b",
         100,
         u"a\ufffd"
         "b"},
        {"ab\xe2\x82", 100, u"ab\ufffd"},  // the text itself ends inside the sequence
        {"ab\xe2"
         "x",
         3, u"ab\ufffd"},  // a bad sequence that maxLength happens to end after
        {"abc", 0, u""},
        {nullptr, 5, u""},
    };
    for (const auto& c : cases) {
        WString s(u"old");
        s.Assign(c.utf8, c.maxLength);
        EXPECT_EQ(Text(s), c.expected) << (c.utf8 ? c.utf8 : "null") << " " << c.maxLength;
        // Assign into an unlocked string leaves it unlocked, with a buffer exactly length plus one
        // units long.
        EXPECT_FALSE(s.IsLocked());
        EXPECT_EQ(s.GetBuffer()->GetSize(), (Text(s).size() + 1) * sizeof(char16_t));
    }
}

TEST(StringConvertFromOther, AssignUtf8IntoALockedStringWorksInPlace)
{
    // Lock(10) gives room for ten units. The UTF-8 text decodes into that room, so the pointer is
    // unchanged and the lock is kept.
    WString s(u"abc");
    const char16_t* p = s.Lock(10);
    s.Assign("\xc3\xa9t\xc3\xa9", 100);
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(s.GetString(), p);
    EXPECT_EQ(Text(s), u"\u00e9t\u00e9");
    // A null source empties the locked text but does not release the lock.
    s.Assign(static_cast<const char*>(nullptr), 1);
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(s.GetLength(), 0u);
}

// --- UTF-16 to UTF-8 ---

TEST(StringConvertFromOther, NarrowFromUtf16EncodesUnpairedSurrogatesOnTheirOwn)
{
    // Unpaired surrogates are written as three-byte sequences and count as success when the text
    // ends at the terminator. With an explicit length that ends in a high surrogate, the same
    // bytes are written but the result is E_FAIL.
    struct Case {
        std::u16string utf16;
        int32_t length;
        ZQRESULT result;
        std::string expected;
    } const cases[] = {
        {u"\u00e9", -1, S_OK, "\xc3\xa9"},
        {u"\U0001F600", -1, S_OK, "\xf0\x9f\x98\x80"},
        {u"a\xdc00"
         u"b",
         -1, S_OK,
         "a\xed\xb0\x80"
         "b"},
        {u"a\xd800", -1, S_OK, "a\xed\xa0\x80"},
        {u"a\xd800", 2, E_FAIL, "a\xed\xa0\x80"},  // the range ends in a high surrogate
        {u"abc", 2, S_OK, "ab"},
        {u"", -1, S_OK, ""},
    };
    for (const auto& c : cases) {
        ZQ::ConstRCPtr<ZQ::LIBuffer> out;
        EXPECT_EQ(NString::ConvertFromOther(out, c.utf16.c_str(), c.length), c.result);
        ASSERT_TRUE(out);
        // GetSize() - 1 drops the terminating byte.
        EXPECT_EQ(std::string(static_cast<const char*>(out->GetData()), out->GetSize() - 1), c.expected);
    }
}

TEST(StringConvertFromOther, ToUtf8AndBackRoundTrips)
{
    const WString wide(u"A\u00e9\u20ac\U0001F600z");
    const NString utf8 = wide.ToUtf8();
    EXPECT_EQ(Text(utf8), "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z");
    // The UTF-8 length is 1 + 2 + 3 + 4 + 1 = 11 bytes, while the wide form has 6 units because
    // the emoji takes a surrogate pair.
    EXPECT_EQ(utf8.GetLength(), 11u);
    EXPECT_EQ(Text(utf8.ToOther()), Text(wide));
    // The wide constructor from a char pointer decodes UTF-8, so it gives the same text as
    // ToOther.
    EXPECT_EQ(Text(WString(utf8.GetString())), Text(wide));
    EXPECT_EQ(Text(NString(u"\u00e9")), "\xc3\xa9");
    // An empty wide string converts to the shared narrow empty buffer.
    EXPECT_EQ(WString().ToUtf8().GetBuffer().Get(), NString::GetEmpty().GetBuffer().Get());
}

// --- Narrow string over a byte buffer ---

ZQ::ConstRCPtr<ZQ::LIBuffer> Bytes(const std::string& bytes)
{
    ZQ::ConstRCPtr<ZQ::LIBuffer> buffer = ZQ::LSharedBuffer::Create(static_cast<uint32_t>(bytes.size()), 0,
                                                                    true);
    // The bytes are copied without adding a terminator, so the buffer's size equals bytes.size().
    std::memcpy(buffer->GetData(), bytes.data(), bytes.size());
    return buffer;
}

TEST(StringOverBuffer, SharesAnExactBufferAndCopiesWhenItMustChange)
{
    // The four bytes include the NUL, so the buffer holds exactly text plus terminator and the
    // string shares it.
    const auto exact = Bytes(std::string("abc", 4));
    const NString shared(exact);
    EXPECT_EQ(shared.GetBuffer().Get(), exact.Get());
    EXPECT_EQ(Text(shared), "abc");

    const auto longer = Bytes(std::string("ab\0zz", 5));
    // A NUL before the end makes the buffer longer than the text, so the string copies the text
    // into an exact buffer of its own. The source keeps all five bytes.
    const NString trimmed(longer);
    EXPECT_EQ(Text(trimmed), "ab");
    EXPECT_EQ(trimmed.GetLength(), 2u);
    EXPECT_NE(trimmed.GetBuffer().Get(), longer.Get());
    EXPECT_EQ(longer->GetSize(), 5u);  // the other holder's bytes stay as they were
    EXPECT_EQ(static_cast<const char*>(longer->GetData())[3], 'z');

    // Without a terminator the text is copied into a new buffer with one added: 3 + 1 = 4 bytes.
    const NString unterminated(Bytes("xyz"));
    EXPECT_EQ(Text(unterminated), "xyz");
    EXPECT_EQ(unterminated.GetBuffer()->GetSize(), 4u);

    // A buffer of only NUL bytes gives the shared empty buffer. A null buffer gives an empty
    // string.
    EXPECT_EQ(NString(Bytes(std::string(3, '\0'))).GetBuffer().Get(), NString::GetEmpty().GetBuffer().Get());
    EXPECT_EQ(NString(ZQ::ConstRCPtr<ZQ::LIBuffer>()).GetLength(), 0u);
}

TEST(StringOverBuffer, ALockedBufferIsCopied)
{
    // Once the owner is locked its buffer is not shared. A string built from it gets a shareable
    // copy, and the owner stays locked.
    NString owner("text");
    ASSERT_NE(owner.Lock(), nullptr);
    const NString view(owner.GetBuffer());
    EXPECT_NE(view.GetBuffer().Get(), owner.GetBuffer().Get());
    EXPECT_EQ(Text(view), "text");
    EXPECT_TRUE(view.GetBuffer()->IsShareable());
    EXPECT_TRUE(owner.IsLocked());
}

}  // namespace
