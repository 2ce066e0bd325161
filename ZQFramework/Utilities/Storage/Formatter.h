// Type-checked printf-style formatting in the Microsoft dialect, for narrow and UTF-16 text.
//
// FormatText(format, args...) prints like the C runtime's printf family, with these rules:
// - Conversions: d i u x X o c C s S p f F e E g G a A and %%; flags - + space # 0; width and
//   precision as digits or '*' (taken from the next argument, which must be an integer; a negative
//   width means '-', a negative precision none).
// - Size prefixes hh h l ll L I I32 I64 j z t w. With a typed argument the prefix only narrows:
//   h/hh/l/I32 truncate an integer to 16/8/32/32 bits as printf would, the others change nothing
//   ("%Lf" prints a double). Without a prefix an integer prints at its own width (at least int's).
// - Strings: %s and %S take a string of either width and print it in the format's width (UTF-8 on
//   the narrow side), so "%s" with a wide string in a wide format and "%S" with a narrow one work
//   as on Microsoft's runtime. A precision counts units of the argument and never splits a
//   character that has to be converted. A null C string prints "(null)".
// - %c/%C take a character or an integer (the low 8 bits in a narrow format, 16 in a wide one).
// - %p prints a pointer (or an integer) as 16 upper-case hexadecimal digits, as Microsoft does.
// - Floating-point conversions print exactly what printf prints for a double, "C" locale digits.
// - Safety: a conversion with no argument left, or whose argument has the wrong kind (a string for
//   %d, a number for %s), prints the conversion's own text literally ("%s"); a mismatched argument
//   is used up, a missing one is not. "%n" is never supported and prints "%n". An unknown
//   conversion prints its text literally and uses no argument. Arguments left over are ignored.
// - The result holds at most kMaxFormattedLength units; longer output is cut there (never through
//   a surrogate pair or a UTF-8 sequence).
// - Thread-safe: every call works on its own storage.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace ZQ {

inline constexpr std::size_t kMaxFormattedLength = 16383;

// One argument of a formatting call, borrowed (the referenced text must outlive the call).
class FormatArg {
public:
    enum class Kind : uint8_t { Signed, Unsigned, Real, NarrowChar, WideChar, NarrowText, WideText, Pointer };

    static constexpr std::size_t kNulTerminated = static_cast<std::size_t>(-1);

    Kind kind = Kind::Signed;
    uint8_t bits = 32;  // width of an integer or character argument after C promotion
    union {
        int64_t signedValue;
        uint64_t unsignedValue;
        double realValue;
        const char* narrowText;
        const char16_t* wideText;
        const void* pointer;
    };
    std::size_t length = kNulTerminated;  // of a text; kNulTerminated for a C string

    FormatArg() : signedValue(0) {}
};

namespace FormatDetail {

template <class T>
concept HasNarrowGetString = requires(const T& t)
{
    {
        t.GetString()
        } -> std::convertible_to<const char*>;
};
template <class T>
concept HasWideGetString = requires(const T& t)
{
    {
        t.GetString()
        } -> std::convertible_to<const char16_t*>;
};

template <class T>
FormatArg MakeText(const T* text, std::size_t length)
{
    FormatArg arg;
    if constexpr (std::is_same_v<T, char>) {
        arg.kind = FormatArg::Kind::NarrowText;
        arg.narrowText = text;
    } else {
        arg.kind = FormatArg::Kind::WideText;
        arg.wideText = text;
    }
    arg.length = length;
    return arg;
}

}  // namespace FormatDetail

// Wraps one value; types that cannot be formatted do not compile.
template <class T>
FormatArg MakeFormatArg(const T& value)
{
    using V = std::remove_cv_t<T>;
    FormatArg arg;
    if constexpr (std::is_array_v<V>) {
        return MakeFormatArg(static_cast<const std::remove_extent_t<V>*>(value));
    } else if constexpr (std::is_same_v<V, bool>) {
        arg.kind = FormatArg::Kind::Signed;
        arg.signedValue = value ? 1 : 0;
    } else if constexpr (std::is_same_v<V, char>) {
        // Promoted as in a C call: char is signed on this ABI, so '\xff' is -1 for %d.
        arg.kind = FormatArg::Kind::NarrowChar;
        arg.signedValue = value;
    } else if constexpr (std::is_same_v<V, char16_t>) {
        arg.kind = FormatArg::Kind::WideChar;
        arg.signedValue = value;
    } else if constexpr (std::is_enum_v<V>) {
        return MakeFormatArg(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
        arg.kind = FormatArg::Kind::Signed;
        arg.bits = sizeof(V) > 4 ? 64 : 32;
        arg.signedValue = value;
    } else if constexpr (std::is_integral_v<V> && std::is_unsigned_v<V>) {
        // Narrower unsigned types promote to int, as in a C call.
        arg.kind = sizeof(V) < 4 ? FormatArg::Kind::Signed : FormatArg::Kind::Unsigned;
        arg.bits = sizeof(V) > 4 ? 64 : 32;
        arg.unsignedValue = value;
    } else if constexpr (std::is_floating_point_v<V>) {
        arg.kind = FormatArg::Kind::Real;
        arg.realValue = static_cast<double>(value);
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        return FormatDetail::MakeText<char>(value, FormatArg::kNulTerminated);
    } else if constexpr (std::is_same_v<V, const char16_t*> || std::is_same_v<V, char16_t*>) {
        return FormatDetail::MakeText<char16_t>(value, FormatArg::kNulTerminated);
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
        return FormatDetail::MakeText<char>(value.data(), value.size());
    } else if constexpr (std::is_same_v<V, std::u16string> || std::is_same_v<V, std::u16string_view>) {
        return FormatDetail::MakeText<char16_t>(value.data(), value.size());
    } else if constexpr (FormatDetail::HasNarrowGetString<V>) {
        return FormatDetail::MakeText<char>(value.GetString(), FormatArg::kNulTerminated);
    } else if constexpr (FormatDetail::HasWideGetString<V>) {
        return FormatDetail::MakeText<char16_t>(value.GetString(), FormatArg::kNulTerminated);
    } else if constexpr (std::is_pointer_v<V> || std::is_null_pointer_v<V>) {
        arg.kind = FormatArg::Kind::Pointer;
        arg.pointer = static_cast<const void*>(value);
    } else {
        static_assert(std::is_pointer_v<V>, "this type cannot be a formatting argument");
    }
    return arg;
}

// The non-template core: prints format with the given arguments. A null format gives "".
std::string FormatArgs(const char* format, std::span<const FormatArg> args);
std::u16string FormatArgs(const char16_t* format, std::span<const FormatArg> args);

template <class Char, class... Args>
requires(std::is_same_v<Char, char> ||
         std::is_same_v<Char, char16_t>) std::basic_string<Char> FormatText(const Char* format,
                                                                            const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(format, std::span<const FormatArg>());
    } else {
        const FormatArg packed[] = {MakeFormatArg(args)...};
        return FormatArgs(format, std::span<const FormatArg>(packed));
    }
}

// The number texts of the strings: decimal text of a value widened to 64 bits, padded with zeros
// to at least minDigits characters (a minus sign counts) unless minDigits is negative; and the
// fixed-point text of a real with that many decimals (six when decimals is negative).
template <class Char>
std::basic_string<Char> IntegerText(int32_t value, int32_t minDigits);
template <class Char>
std::basic_string<Char> UnsignedText(uint32_t value, int32_t minDigits);
template <class Char>
std::basic_string<Char> RealText(double value, int32_t decimals);

extern template std::string IntegerText<char>(int32_t, int32_t);
extern template std::u16string IntegerText<char16_t>(int32_t, int32_t);
extern template std::string UnsignedText<char>(uint32_t, int32_t);
extern template std::u16string UnsignedText<char16_t>(uint32_t, int32_t);
extern template std::string RealText<char>(double, int32_t);
extern template std::u16string RealText<char16_t>(double, int32_t);

}  // namespace ZQ
