// Type-checked printf-style formatting in the Microsoft dialect, for narrow and UTF-16 text.
#include "ZQFramework/Utilities/Storage/Formatter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ZQFramework/Utilities/Storage/ClassicLocale.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

using Kind = FormatArg::Kind;

// Width and precision never need to exceed what fits in the result; larger values only add padding
// that is cut anyway, so they are held saturated.
constexpr int64_t kSaturatedCount = 1'000'000'000;

// Collects the output, keeping one unit beyond the limit so the final cut can see whether it
// splits a character.
template <class Char>
class Sink {
public:
    // Holds 16384 units. Full, Put and Repeat never let the text grow past this, so Finish sees at
    // most one unit over the limit.
    static constexpr std::size_t kKeep = kMaxFormattedLength + 1;

    // Format stops reading the format string once this is true, so nothing after that point is
    // parsed or printed.
    bool Full() const { return mText.size() >= kKeep; }

    void Put(Char c)
    {
        if (!Full())
            mText.push_back(c);
    }

    void Put(const Char* text, std::size_t count)
    {
        // The inner min keeps the room from going below zero. With 16380 units held and a 10-unit
        // literal, only 4 units are appended.
        mText.append(text, std::min(count, kKeep - std::min(kKeep, mText.size())));
    }

    // ASCII text (digits, signs, "(null)") in either width.
    void PutAscii(std::string_view text)
    {
        for (char c : text)
            Put(static_cast<Char>(c));
    }

    // count may be far larger than the room, for example a width near a billion plus zeros, yet
    // only the room that is left is ever allocated.
    void Repeat(Char c, int64_t count)
    {
        if (count <= 0)
            return;
        const std::size_t room = kKeep - std::min(kKeep, mText.size());
        mText.append(std::min(static_cast<std::size_t>(count), room), c);
    }

    std::basic_string<Char> Finish()
    {
        // True only when exactly kKeep units are held, which means the output ran past the limit.
        if (mText.size() > kMaxFormattedLength)
            mText.resize(CutPosition());
        return std::move(mText);
    }

private:
    // Called only with kKeep units held, so mText[cut] is the kept extra unit and can be read.
    std::size_t CutPosition() const
    {
        std::size_t cut = kMaxFormattedLength;
        if constexpr (std::is_same_v<Char, char16_t>) {
            // In UTF-16 the cut at 16383 splits a pair only if unit 16382 is a high surrogate and
            // the kept unit 16383 is a low one. In that case both units are dropped.
            if (mText[cut - 1] >= 0xD800 && mText[cut - 1] <= 0xDBFF && mText[cut] >= 0xDC00 &&
                mText[cut] <= 0xDFFF)
                --cut;
        } else {
            const auto isContinuation = [&](std::size_t i) {
                return (static_cast<uint8_t>(mText[i]) & 0xC0) == 0x80;
            };
            // A continuation byte at the cut means a sequence may straddle it. The loop walks back
            // over at most three continuation bytes, then steps once more onto the candidate lead
            // byte.
            if (isContinuation(cut)) {
                std::size_t lead = cut;
                while (lead > 0 && cut - lead < 3 && isContinuation(lead - 1))
                    --lead;
                if (lead > 0) {
                    --lead;
                    const uint8_t b = static_cast<uint8_t>(mText[lead]);
                    // The sequence length comes from the lead byte's high bits: 0xF0 and up gives
                    // 4, 0xE0 and up gives 3, 0xC0 and up gives 2. Example: E2 82 AC starting at
                    // 16382 leaves 0x82 at the cut. lead lands on 16382, and 16382 + 3 > 16383, so
                    // the cut moves to 16382 and the whole character is dropped.
                    const std::size_t sequence = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
                    // A byte below 0xC0 here is ASCII or a run of continuation bytes longer than
                    // three, so the cut stays where it is.
                    if (b >= 0xC0 && lead + sequence > cut)
                        cut = lead;
                }
            }
        }
        return cut;
    }

    std::basic_string<Char> mText;
};

// The parsed length modifier. BitsFor narrows only for hh, h, l and I32. FormatChar also reads h,
// hh, l and w to pick the character width. The other prefixes print at the argument's own width.
enum class Size { None, hh, h, l, ll, L, I, I32, I64, j, z, t, w };

// One parsed conversion. Width and precision hold the format's digits until Format replaces them
// from arguments when the FromArg flags are set.
struct Spec {
    bool minus = false;
    bool plus = false;
    bool space = false;
    bool hash = false;
    bool zero = false;
    bool widthFromArg = false;
    bool precisionFromArg = false;
    int64_t width = 0;
    int64_t precision = -1;  // -1: none
    Size size = Size::None;
    char conversion = 0;  // 0: the format ended inside the conversion
};

// Reads a run of decimal digits, saturating at kSaturatedCount, so "99999999999" gives 1000000000.
// value * 10 stays within int64 because value never exceeds the cap. Returns 0 when no digit is
// present.
template <class Char>
int64_t ReadCount(const Char*& p)
{
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = std::min(kSaturatedCount, value * 10 + (*p - '0'));
        ++p;
    }
    return value;
}

// Reads one conversion after its '%'; p ends after the conversion character (or at the NUL).
template <class Char>
Spec ParseSpec(const Char*& p)
{
    Spec spec;
    // Flags may repeat and come in any order. A '0' here is a flag, so "%05d" sets zero with width
    // 5, while "%10d" reads width 10.
    for (;; ++p) {
        if (*p == '-')
            spec.minus = true;
        else if (*p == '+')
            spec.plus = true;
        else if (*p == ' ')
            spec.space = true;
        else if (*p == '#')
            spec.hash = true;
        else if (*p == '0')
            spec.zero = true;
        else
            break;
    }
    if (*p == '*') {
        spec.widthFromArg = true;
        ++p;
    } else {
        spec.width = ReadCount(p);
    }
    // A '.' with no digits yields precision 0, so "%.d" of 0 prints nothing, as printf does.
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            spec.precisionFromArg = true;
            ++p;
        } else {
            spec.precision = ReadCount(p);
        }
    }
    // At most one size prefix is taken. Any other character falls through and becomes the
    // conversion character.
    switch (*p) {
    case 'h':
        ++p;
        spec.size = Size::h;
        if (*p == 'h') {
            ++p;
            spec.size = Size::hh;
        }
        break;
    case 'l':
        ++p;
        spec.size = Size::l;
        if (*p == 'l') {
            ++p;
            spec.size = Size::ll;
        }
        break;
    case 'L':
        ++p;
        spec.size = Size::L;
        break;
    case 'I':
        ++p;
        spec.size = Size::I;
        // p[1] is read only when p[0] is '3' or '6', so this check never reads beyond the
        // terminating NUL.
        if (p[0] == '3' && p[1] == '2') {
            p += 2;
            spec.size = Size::I32;
        } else if (p[0] == '6' && p[1] == '4') {
            p += 2;
            spec.size = Size::I64;
        }
        break;
    case 'j':
        ++p;
        spec.size = Size::j;
        break;
    case 'z':
        ++p;
        spec.size = Size::z;
        break;
    case 't':
        ++p;
        spec.size = Size::t;
        break;
    case 'w':
        ++p;
        spec.size = Size::w;
        break;
    default:
        break;
    }
    // The cast to unsigned keeps narrow bytes of 0x80 and up from looking negative. At the NUL,
    // conversion stays 0 and p is not moved, so Format's loop sees the end of the format next.
    if (*p != 0 && static_cast<std::make_unsigned_t<Char>>(*p) < 0x80) {
        spec.conversion = static_cast<char>(*p);
        ++p;
    } else if (*p != 0) {
        spec.conversion = '?';  // not ASCII: never a conversion
        ++p;
    }
    return spec;
}

// Characters count as integers, so %d prints a char's code and %c accepts an int.
bool IsInteger(const FormatArg& arg)
{
    return arg.kind == Kind::Signed || arg.kind == Kind::Unsigned || arg.kind == Kind::NarrowChar ||
           arg.kind == Kind::WideChar;
}

bool IsText(const FormatArg& arg)
{
    return arg.kind == Kind::NarrowText || arg.kind == Kind::WideText;
}

// The integer's bits, the size prefix narrowing them as printf would.
int BitsFor(const FormatArg& arg, Size size)
{
    switch (size) {
    case Size::hh:
        return 8;
    case Size::h:
        return 16;
    case Size::l:
    case Size::I32:
        return 32;
    default:
        return arg.kind == Kind::Signed || arg.kind == Kind::Unsigned ? arg.bits : 32;
    }
}

uint64_t RawBits(const FormatArg& arg)
{
    // Reads the union as unsigned, whichever integer member MakeFormatArg filled.
    return arg.unsignedValue;
}

uint64_t AsUnsigned(const FormatArg& arg, int bits)
{
    const uint64_t raw = RawBits(arg);
    // 64 is handled apart because shifting a 64-bit value by 64 is undefined.
    return bits >= 64 ? raw : raw & ((uint64_t{1} << bits) - 1);
}

int64_t AsSigned(const FormatArg& arg, int bits)
{
    const uint64_t value = AsUnsigned(arg, bits);
    if (bits >= 64)
        return static_cast<int64_t>(value);
    const uint64_t signBit = uint64_t{1} << (bits - 1);
    // Sign-extends the low bits. For 8 bits, 0xFF gives 0x7F - 0x80 = -1, and 0x7F gives 127.
    return static_cast<int64_t>((value ^ signBit) - signBit);
}

// Pads body parts to the width: prefix (sign, "0x") stays in front of zero padding.
template <class Char>
void PutPadded(Sink<Char>& sink, const Spec& spec, std::string_view prefix, int64_t zeros,
               std::string_view digits, bool zeroPad)
{
    // Example: "%#08x" of 255 gives prefix "0x", digits "ff", length 4 and padding 4. Zero padding
    // yields "0x0000ff"; without the zero flag, four spaces come first.
    const int64_t length = static_cast<int64_t>(prefix.size() + digits.size()) + zeros;
    const int64_t padding = spec.width > length ? spec.width - length : 0;
    if (spec.minus) {
        sink.PutAscii(prefix);
        sink.Repeat('0', zeros);
        sink.PutAscii(digits);
        sink.Repeat(' ', padding);
    } else if (zeroPad) {
        sink.PutAscii(prefix);
        sink.Repeat('0', zeros + padding);
        sink.PutAscii(digits);
    } else {
        sink.Repeat(' ', padding);
        sink.PutAscii(prefix);
        sink.Repeat('0', zeros);
        sink.PutAscii(digits);
    }
}

// The zero flag has no effect on text. Only the width pads, and always with spaces.
template <class Char>
void PutText(Sink<Char>& sink, const Spec& spec, const Char* text, std::size_t count)
{
    const int64_t padding = spec.width > static_cast<int64_t>(count)
                                ? spec.width - static_cast<int64_t>(count)
                                : 0;
    if (!spec.minus)
        sink.Repeat(' ', padding);
    sink.Put(text, count);
    if (spec.minus)
        sink.Repeat(' ', padding);
}

template <class Char>
void FormatInteger(Sink<Char>& sink, const Spec& spec, const FormatArg& arg)
{
    const int bits = BitsFor(arg, spec.size);
    // Only d and i read the value as signed. u, x, X and o mask it to the bits as unsigned, so
    // "%u" of -1 at 32 bits gives 4294967295.
    const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    uint64_t magnitude;
    std::string prefix;
    if (isSigned) {
        const int64_t value = AsSigned(arg, bits);
        // Negating through uint64_t keeps INT64_MIN from overflowing: its magnitude comes out as
        // 9223372036854775808.
        magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        if (value < 0)
            prefix = "-";
        else if (spec.plus)
            prefix = "+";
        else if (spec.space)
            prefix = " ";
    } else {
        magnitude = AsUnsigned(arg, bits);
    }
    // x and X use base 16, o uses base 8, and d, i and u use base 10.
    const int base = spec.conversion == 'x' || spec.conversion == 'X' ? 16 : spec.conversion == 'o' ? 8 : 10;
    // 24 characters hold the longest result, which is 22 octal digits for 2^64 - 1.
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
    (void)error;
    std::string digits(buffer, end);
    if (spec.conversion == 'X') {
        for (char& c : digits)
            c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    }
    // "%.0d" and "%.0x" of zero print no digits, as printf does.
    if (spec.precision == 0 && magnitude == 0)
        digits.clear();
    // Precision is a minimum digit count: "%.5d" of 42 adds 3 zeros to give "00042".
    int64_t zeros = spec.precision > static_cast<int64_t>(digits.size())
                        ? spec.precision - static_cast<int64_t>(digits.size())
                        : 0;
    // With octal, '#' adds one leading 0 only when no zero leads already. "%#o" of 8 gives "010",
    // and "%#.0o" of 0 gives "0".
    if (spec.hash && spec.conversion == 'o' && zeros == 0 && (digits.empty() || digits[0] != '0'))
        zeros = 1;
    // '#' adds "0x" only to non-zero values, so "%#x" of 0 prints "0".
    if (spec.hash && magnitude != 0 && (spec.conversion == 'x' || spec.conversion == 'X'))
        prefix = spec.conversion == 'x' ? "0x" : "0X";
    // A precision turns zero padding off for integers, so "%08.3d" pads with spaces.
    PutPadded(sink, spec, prefix, zeros, digits, spec.zero && spec.precision < 0);
}

template <class Char>
void FormatReal(Sink<Char>& sink, const Spec& spec, double value)
{
    // printf prints the digits; the padding is ours so that any width stays cheap.
    std::string format = "%";
    // Width and the zero flag stay out of snprintf's format. Only sign, space, hash, precision and
    // the conversion go to it.
    if (spec.plus)
        format += '+';
    if (spec.space)
        format += ' ';
    if (spec.hash)
        format += '#';
    if (spec.precision >= 0)
        format += ".*";
    format += spec.conversion;
    // The precision is clamped so it fits in an int for ".*". Digits past the result limit would
    // be cut anyway. The clamped value goes unused when no precision was given.
    const int precision = static_cast<int>(std::min<int64_t>(spec.precision, kMaxFormattedLength + 1));
    // The buffer starts at 512. If snprintf reports a longer length, the buffer grows to length +
    // 1 and the call runs again, so the second pass fits.
    std::vector<char> buffer(512);
    // Digits and point as in the "C" locale, whatever setlocale made of the process.
    const ClassicLocaleScope classic;
    for (;;) {
        const int length = spec.precision >= 0
                               ? std::snprintf(buffer.data(), buffer.size(), format.c_str(), precision, value)
                               : std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
        // On a negative result nothing is printed for this conversion, yet the argument still
        // counts as used.
        if (length < 0)
            return;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            break;
        }
        buffer.resize(static_cast<std::size_t>(length) + 1);
    }
    // The buffer now holds exactly the printed characters, without the terminator.
    std::string_view body(buffer.data(), buffer.size());
    std::size_t prefixLength = 0;
    // A leading sign or space from snprintf becomes the prefix, so zero padding goes after it:
    // "%+08.2f" of 3.14159 gives "+0003.14".
    if (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' '))
        prefixLength = 1;
    // For %a and %A, a "0x" or "0X" after the sign also joins the prefix, so zeros land between it
    // and the hex digits.
    if ((spec.conversion == 'a' || spec.conversion == 'A') && body.size() >= prefixLength + 2 &&
        body[prefixLength] == '0' && (body[prefixLength + 1] == 'x' || body[prefixLength + 1] == 'X'))
        prefixLength += 2;
    // Zero padding applies only to finite values, so inf and nan pad with spaces.
    PutPadded(sink, spec, body.substr(0, prefixLength), 0, body.substr(prefixLength),
              spec.zero && std::isfinite(value));
}

template <class Char>
void FormatPointer(Sink<Char>& sink, const Spec& spec, const FormatArg& arg)
{
    // An integer is masked to pointer width, 8 * sizeof(void*) bits.
    const uint64_t value = arg.kind == Kind::Pointer ? reinterpret_cast<uintptr_t>(arg.pointer)
                                                     : AsUnsigned(arg, 8 * sizeof(void*));
    char digits[2 * sizeof(void*)];
    // Each digit takes one nibble, most significant first. With 8-byte pointers that is 16 digits,
    // leading zeros included.
    for (std::size_t i = 0; i < sizeof digits; ++i)
        digits[i] = "0123456789ABCDEF"[(value >> (4 * (sizeof digits - 1 - i))) & 0xF];
    // The zero flag and precision play no part: the digits are already full length, and width pads
    // with spaces.
    Spec plain = spec;
    plain.zero = false;
    PutPadded(sink, plain, {}, 0, std::string_view(digits, sizeof digits), false);
}

// Converts a character or text of either width into the format's width.
template <class Char>
std::basic_string<Char> FromNarrow(std::string_view text, Utf8CutTail cutTail)
{
    // Narrow text passes through unchanged. For UTF-16, the text is decoded with cutTail telling
    // DecodeUtf8Lenient what to do with an incomplete final sequence.
    if constexpr (std::is_same_v<Char, char>) {
        return std::string(text);
    } else {
        std::u16string out;
        DecodeUtf8Lenient(text, out, cutTail);
        return out;
    }
}

template <class Char>
std::basic_string<Char> FromWide(std::u16string_view text)
{
    if constexpr (std::is_same_v<Char, char16_t>)
        return std::u16string(text);
    else
        return Utf16ToUtf8Text(text);
}

template <class Char>
void FormatChar(Sink<Char>& sink, const Spec& spec, const FormatArg& arg)
{
    bool wide = arg.kind == Kind::WideChar;
    // For an integer, %c takes the format's width and %C the other one, so %c in a UTF-16 format
    // and %C in a narrow one read 16 bits. h and hh then force 8 bits, and l and w force 16.
    // Character arguments keep their own kind. Example: "%c" in a narrow format with 0x263A prints
    // ':' from the low byte 0x3A.
    if (arg.kind == Kind::Signed || arg.kind == Kind::Unsigned) {
        // An integer is read in the width the conversion names: the format's own for %c.
        const bool other = spec.conversion == 'C';
        wide = std::is_same_v<Char, char16_t> != other;
        if (spec.size == Size::h || spec.size == Size::hh)
            wide = false;
        else if (spec.size == Size::l || spec.size == Size::w)
            wide = true;
    }
    std::basic_string<Char> text;
    if (wide) {
        // Only one unit is taken, so %c cannot produce a code point above 0xFFFF.
        const char16_t unit = static_cast<char16_t>(arg.unsignedValue & 0xFFFF);
        text = FromWide<Char>(std::u16string_view(&unit, 1));
    } else {
        const char byte = static_cast<char>(arg.unsignedValue & 0xFF);
        if constexpr (std::is_same_v<Char, char>) {
            text.assign(1, byte);
        } else {
            std::u16string decoded;
            // In a UTF-16 format, a narrow character is decoded as a one-byte UTF-8 sequence.
            DecodeUtf8Lenient(std::string_view(&byte, 1), decoded);
            text = decoded;
        }
    }
    // Precision is not applied to a character. Only the width pads.
    PutText(sink, spec, text.data(), text.size());
}

template <class T>
std::size_t TextLength(const T* text, std::size_t length, int64_t precision)
{
    // A counted text is only clipped to the precision, so embedded NUL units are kept.
    if (length != FormatArg::kNulTerminated)
        return precision >= 0 ? std::min(length, static_cast<std::size_t>(precision)) : length;
    std::size_t count = 0;
    // A C string is scanned only up to the precision, so "%.3s" never reads beyond three units
    // even without a terminator.
    const std::size_t limit = precision >= 0 ? static_cast<std::size_t>(precision)
                                             : static_cast<std::size_t>(-1);
    while (count < limit && text[count] != 0)
        ++count;
    return count;
}

template <class Char>
void FormatString(Sink<Char>& sink, const Spec& spec, const FormatArg& arg)
{
    static constexpr char kNull[] = "(null)";
    if (arg.kind == Kind::NarrowText) {
        // A null pointer prints "(null)" as a C string, so the precision still applies: "%.3s" of
        // null gives "(nu".
        const char* text = arg.narrowText ? arg.narrowText : kNull;
        const std::size_t length = arg.narrowText ? arg.length : FormatArg::kNulTerminated;
        const std::size_t count = TextLength(text, length, spec.precision);
        if constexpr (std::is_same_v<Char, char>) {
            PutText(sink, spec, text, count);
        } else {
            // A precision that cuts inside a sequence drops the partial character.
            const bool more = length != FormatArg::kNulTerminated ? count < length : text[count] != 0;
            const std::u16string converted = FromNarrow<Char>(
                std::string_view(text, count), more ? Utf8CutTail::Drop : Utf8CutTail::Replace);
            PutText(sink, spec, converted.data(), converted.size());
        }
    } else {
        static constexpr char16_t kWideNull[] = u"(null)";
        const char16_t* text = arg.wideText ? arg.wideText : kWideNull;
        const std::size_t length = arg.wideText ? arg.length : FormatArg::kNulTerminated;
        std::size_t count = TextLength(text, length, spec.precision);
        if constexpr (std::is_same_v<Char, char16_t>) {
            PutText(sink, spec, text, count);
        } else {
            // Keep a pair whole: a cut between its units drops the high one.
            const bool more = length != FormatArg::kNulTerminated ? count < length : text[count] != 0;
            // text[count] is read only when more is set, so it lies within the text. Example: a
            // single surrogate pair under "%.1S" in a narrow format gives count 0 and prints
            // nothing.
            if (count > 0 && more && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF &&
                text[count] >= 0xDC00 && text[count] <= 0xDFFF)
                --count;
            const std::string converted = FromWide<Char>(std::u16string_view(text, count));
            PutText(sink, spec, converted.data(), converted.size());
        }
    }
}

// How many arguments a conversion takes for its value (0 for those that take none).
int ValueArgumentCount(char conversion)
{
    switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c':
    case 'C':
    case 's':
    case 'S':
    case 'p':
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return 1;
    default:
        return 0;
    }
}

// Prints one conversion; false when the argument does not fit it.
template <class Char>
bool FormatValue(Sink<Char>& sink, const Spec& spec, const FormatArg& arg)
{
    switch (spec.conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        if (!IsInteger(arg))
            return false;
        FormatInteger(sink, spec, arg);
        return true;
    case 'c':
    case 'C':
        if (!IsInteger(arg))
            return false;
        FormatChar(sink, spec, arg);
        return true;
    case 's':
    case 'S':
        if (!IsText(arg))
            return false;
        FormatString(sink, spec, arg);
        return true;
    case 'p':
        if (arg.kind != Kind::Pointer && arg.kind != Kind::Signed && arg.kind != Kind::Unsigned)
            return false;
        FormatPointer(sink, spec, arg);
        return true;
    default:
        if (arg.kind != Kind::Real)
            return false;
        FormatReal(sink, spec, arg.realValue);
        return true;
    }
}

template <class Char>
std::basic_string<Char> Format(const Char* format, std::span<const FormatArg> args)
{
    Sink<Char> sink;
    if (format == nullptr)
        return sink.Finish();
    std::size_t next = 0;
    const Char* p = format;
    // Literal runs are appended whole. Conversions go through ParseSpec.
    while (*p != 0 && !sink.Full()) {
        if (*p != '%') {
            const Char* literal = p;
            while (*p != 0 && *p != '%')
                ++p;
            sink.Put(literal, static_cast<std::size_t>(p - literal));
            continue;
        }
        // conversionText keeps the '%', so putLiteral echoes the full conversion with its flags
        // and width, such as "%-5s".
        const Char* const conversionText = p++;
        Spec spec = ParseSpec(p);
        const auto putLiteral = [&] {
            sink.Put(conversionText, static_cast<std::size_t>(p - conversionText));
        };
        // Flags, width and size before the second '%' are parsed and ignored, so "%5%" prints a
        // single "%" and uses no argument.
        if (spec.conversion == '%') {
            sink.Put('%');
            continue;
        }
        const int valueCount = ValueArgumentCount(spec.conversion);
        // This branch also covers conversion 0, so "abc%-5" ends inside a conversion and prints
        // "abc%-5".
        if (valueCount == 0) {
            // "%n", unknown conversions and a format ending inside a conversion.
            putLiteral();
            continue;
        }
        const std::size_t needed = (spec.widthFromArg ? 1 : 0) + (spec.precisionFromArg ? 1 : 0) + 1;
        // next never exceeds args.size(), so the subtraction does not wrap. On a shortfall every
        // remaining argument is abandoned, so later conversions also print literally: "%*d %d"
        // with one argument prints "%*d %d".
        if (args.size() - next < needed) {
            next = args.size();
            putLiteral();
            continue;
        }
        bool fits = true;
        if (spec.widthFromArg) {
            // Width and precision arguments are taken in order before the value, as printf does.
            const FormatArg& widthArg = args[next++];
            if (IsInteger(widthArg)) {
                // The width is read as a 32-bit int, so -7 sets the minus flag with width 7. The
                // negation stays in range because the value fits in 32 bits.
                const int64_t width = AsSigned(widthArg, 32);
                spec.minus = spec.minus || width < 0;
                spec.width = std::min(kSaturatedCount, width < 0 ? -width : width);
            } else {
                fits = false;
            }
        }
        if (spec.precisionFromArg) {
            const FormatArg& precisionArg = args[next++];
            if (IsInteger(precisionArg)) {
                const int64_t precision = AsSigned(precisionArg, 32);
                // A negative precision means none, as if it were absent.
                spec.precision = precision < 0 ? -1 : std::min(kSaturatedCount, precision);
            } else {
                fits = false;
            }
        }
        // The value is taken even when a star argument did not fit, so the following conversions
        // stay aligned with their arguments.
        const FormatArg& value = args[next++];
        if (!fits || !FormatValue(sink, spec, value))
            putLiteral();
    }
    return sink.Finish();
}

}  // namespace

// Both overloads instantiate the same Format template for their character type.
std::string FormatArgs(const char* format, std::span<const FormatArg> args)
{
    return Format(format, args);
}

std::u16string FormatArgs(const char16_t* format, std::span<const FormatArg> args)
{
    return Format(format, args);
}

template <class Char>
std::basic_string<Char> IntegerText(int32_t value, int32_t minDigits)
{
    // Widening to int64_t gives "%lld" a 64-bit Signed argument. "%0*" makes minDigits a
    // zero-padded width that the sign counts toward, so -5 with 4 gives "-005". A minDigits of 0
    // prints the plain number.
    const int64_t wide = value;
    if constexpr (std::is_same_v<Char, char>)
        return minDigits < 0 ? FormatText("%lld", wide) : FormatText("%0*lld", minDigits, wide);
    else
        return minDigits < 0 ? FormatText(u"%lld", wide) : FormatText(u"%0*lld", minDigits, wide);
}

template <class Char>
std::basic_string<Char> UnsignedText(uint32_t value, int32_t minDigits)
{
    // Widening to uint64_t gives an Unsigned 64-bit argument, so 7 with 3 gives "007".
    const uint64_t wide = value;
    if constexpr (std::is_same_v<Char, char>)
        return minDigits < 0 ? FormatText("%llu", wide) : FormatText("%0*llu", minDigits, wide);
    else
        return minDigits < 0 ? FormatText(u"%llu", wide) : FormatText(u"%0*llu", minDigits, wide);
}

template <class Char>
std::basic_string<Char> RealText(double value, int32_t decimals)
{
    // The L prefix changes nothing for a double. A negative decimals uses "%Lf", with printf's
    // default of six digits. A large decimals is clamped in FormatReal to kMaxFormattedLength + 1.
    if constexpr (std::is_same_v<Char, char>)
        return decimals < 0 ? FormatText("%Lf", value) : FormatText("%.*Lf", decimals, value);
    else
        return decimals < 0 ? FormatText(u"%Lf", value) : FormatText(u"%.*Lf", decimals, value);
}

// These definitions match the header's extern template declarations, so only the char and char16_t
// versions exist.
template std::string IntegerText<char>(int32_t, int32_t);
template std::u16string IntegerText<char16_t>(int32_t, int32_t);
template std::string UnsignedText<char>(uint32_t, int32_t);
template std::u16string UnsignedText<char16_t>(uint32_t, int32_t);
template std::string RealText<char>(double, int32_t);
template std::u16string RealText<char16_t>(double, int32_t);

}  // namespace ZQ
