// The framework string: one counted reference to a shared character buffer, copy-on-write.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/ObjectBase/StringFwd.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"
#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

template <class Char, class OtherChar>
class StringArrayT;

// Wide (UTF-16, Char = char16_t) and narrow (bytes, UTF-8 by convention, Char = char)
// text. The buffer holds the characters and one NUL; while the string is
// unlocked the buffer is shareable and exactly that size, so the length
// follows from the size. Lock gives a private, writable buffer with room to
// spare; Unlock trims it and makes it shareable again.
template <class Char, class OtherChar>
class StringT {
    static constexpr bool kWide = std::same_as<Char, char16_t>;

public:
    using CharType = Char;
    using OtherString = StringT<OtherChar, Char>;

    // Texts taken from C strings and copies of locked texts are read up to this many characters.
    static constexpr uint32_t kMaxLength = 0x7FFFFFFE;
    enum BinaryKind : int32_t { kHex = 0, kBase64 = 1 };

    // Construction and lifetime.
    StringT();
    StringT(const StringT& other);
    StringT(const Char* text);
    // Wide: the text decoded from UTF-8, each ill-formed sequence read as U+FFFD.
    // Narrow: the UTF-16 text encoded as UTF-8.
    StringT(const OtherChar* text);
    // One character; the character 0 gives a buffer of its own holding only NUL.
    explicit StringT(Char c);
    // A string over a byte buffer: shared when it is shareable, else copied;
    // the text runs to the first NUL character.
    explicit StringT(const ConstRCPtr<LIBuffer>& buffer);
    virtual ~StringT();

    // The process-wide empty string of this width: made on first use, never destroyed.
    static const StringT& GetEmpty();

    // Assignment and access.
    StringT& operator=(const StringT& other);
    void Assign(const Char* text, uint32_t maxLength = kMaxLength);
    // Wide: at most maxLength bytes of UTF-8, decoded; a character split by
    // maxLength is dropped, every ill-formed sequence becomes U+FFFD. Narrow: at
    // most maxLength UTF-16 units, encoded.
    void Assign(const OtherChar* text, uint32_t maxLength = kMaxLength);
    uint32_t GetLength() const;
    const Char* GetString() const { return static_cast<const Char*>(mBuffer->GetData()); }
    const ConstRCPtr<LIBuffer>& GetBuffer() const { return mBuffer; }
    bool SharesBufferWith(const StringT& other) const { return mBuffer.Get() == other.mBuffer.Get(); }
    bool IsLocked() const { return !mBuffer->IsShareable(); }
    bool IsEmpty() const { return GetString()[0] == 0; }

    // A writable pointer to a private buffer with room for n characters, the last
    // of them NUL (n 0: length + 1); null when the string is locked already.
    // Raises, keeping the old buffer, when no private buffer can be made.
    Char* Lock(uint32_t n = 0);
    // 0 when it ended a lock, 1 when the string was not locked.
    ZQRESULT Unlock();
    void Clear();

    // Changing and combining.
    StringT& operator+=(const StringT& other);
    StringT operator+(const StringT& other) const;
    ZQRESULT Insert(uint32_t index, const StringT& other);
    ZQRESULT Insert(uint32_t index, const Char* text, uint32_t maxLength);
    StringT& ReplaceChars(const Char* set, Char replacement);
    // The part from start; a negative start counts from the end. The window is
    // clipped to the text, and one wholly outside it gives the empty string.
    StringT Mid(int32_t start, int32_t count) const;
    StringT Mid(int32_t start) const;
    // Case conversions fold only the ASCII letters.
    StringT ToUpper() const;
    StringT ToLower() const;
    // Without leading and trailing blanks, tabs, carriage returns and line feeds.
    StringT Trim() const;
    StringT TrimRight(StringT set) const;
    // Removes count characters at index; false, changing nothing, when the range
    // does not lie within the text (an index equal to the length included).
    bool Delete(uint32_t index, uint32_t count);

    // Comparing: ordinal by unsigned code units, a prefix first; without case
    // sensitivity the ASCII letters compare as lower case.
    int32_t Compare(const StringT& other, bool caseSensitive = true) const;
    // A null or empty text equals exactly the empty string.
    bool operator==(const Char* text) const;
    bool operator==(const StringT& other) const;
    bool DiffersFrom(const StringT& other) const { return !(*this == other); }
    bool operator<(const StringT& other) const;

    // Searching; absence is -1.
    int32_t Find(const StringT& other) const;
    // From start (0 to the length); the index is within the whole text.
    int32_t Find(const StringT& other, int32_t start) const;
    // The last occurrence of c; the character 0 finds the terminator (the length).
    int32_t ReverseFind(Char c) const;
    // Wide: the last occurrence of an ASCII character; a byte of 0x80 or above is
    // no character on its own and is never found.
    int32_t ReverseFind(OtherChar c) const;
    // The first character at or after start that belongs to set.
    int32_t FindOneOf(const StringT& set, int32_t start = 0) const;
    bool StartsWith(const StringT& prefix) const;
    bool EndsWith(const StringT& suffix) const;

    // Splitting at every character of separators: empty fields stay, except
    // after a separator at the very end; a text without separators gives one
    // field. The int argument is unused (callers pass -1).
    StringArrayT<Char, OtherChar> Split(const StringT& separators, int32_t unused = -1) const;
    int32_t SplitInto(StringArrayT<Char, OtherChar>& array, const StringT& separators,
                      int32_t unused = -1) const;
    int32_t SplitInto(const StringT& separators, StringArrayT<Char, OtherChar>& array) const
    {
        return SplitInto(array, separators, -1);
    }

    // Text to number (locale-independent, as _wtof / _wtoi / _atoi64).
    double ToDouble() const;
    int32_t ToInteger() const;
    int64_t ToInt64() const;

    // Number to text.
    static StringT FromInteger(int32_t value, int32_t minDigits = -1);
    static StringT FromUnsigned(uint32_t value, int32_t minDigits = -1);
    static StringT FromReal(double value, int32_t decimals = -1);

    // Printf-style text in the Microsoft dialect, type-checked (see Formatter.h):
    // a format can never read a missing argument, output beyond 16383
    // characters is cut, and every call prints into storage of its own.
    template <class... Args>
    static StringT FromFormat(const Char* format, const Args&... args)
    {
        if constexpr (sizeof...(Args) == 0) {
            return FromFormatV(format, std::span<const FormatArg>());
        } else {
            const FormatArg packed[] = {MakeFormatArg(args)...};
            return FromFormatV(format, std::span<const FormatArg>(packed));
        }
    }
    // Prints into out and returns it.
    template <class... Args>
    static StringT& FromFormat(StringT& out, const Char* format, const Args&... args)
    {
        out = FromFormat(format, args...);
        return out;
    }
    static StringT FromFormatV(const Char* format, std::span<const FormatArg> args);
    template <class... Args>
    static StringT Format(const Char* format, const Args&... args)
    {
        return FromFormat(format, args...);
    }

    // Bytes as upper-case hexadecimal (kind 0) or Base64 (kind 1); other kinds give the empty string.
    static StringT EncodeBinary(int32_t kind, const void* data, uint32_t length);
    static StringT FromBinary(int32_t kind, const void* data, uint32_t length)
    {
        return EncodeBinary(kind, data, length);
    }

    // Fills out with a new buffer holding the other width's text converted (wide:
    // from UTF-8, narrow: to UTF-8); the text ends at the first NUL converted.
    // length counts source units; negative means up to and including the
    // terminator. Returns 0, or E_FAIL when the conversion was not clean: wide,
    // each ill-formed sequence became U+FFFD and the rest was still converted;
    // narrow, the range ended in a high surrogate, which was encoded on its own
    // (as every unpaired surrogate is).
    static ZQRESULT ConvertFromOther(ConstRCPtr<LIBuffer>& out, const OtherChar* text, int32_t length);

    // The other width's form of the text (wide: UTF-8; narrow: UTF-16).
    OtherString ToOther() const;
    OtherString ToUtf8() const requires(std::same_as<Char, char16_t>) { return ToOther(); }

private:
    // The printed text up to its first NUL, or the empty string.
    static StringT FromText(const std::basic_string<Char>& text);
    // A fresh shareable buffer holding exactly the first len characters of text.
    static ConstRCPtr<LIBuffer> MakeBuffer(const Char* text, uint32_t len);
    static const ConstRCPtr<LIBuffer>& EmptyBuffer() { return GetEmpty().mBuffer; }
    static uint32_t LengthOf(const Char* text, uint32_t maxLength);
    Char* MutableData() const { return static_cast<Char*>(mBuffer->GetData()); }
    uint32_t Room() const { return mBuffer->GetSize() / sizeof(Char); }
    // Puts len characters and a NUL into the locked buffer, growing its room when needed.
    void CopyIntoLocked(const Char* text, uint32_t len);

    ConstRCPtr<LIBuffer> mBuffer;
};

template <class Char, class OtherChar>
bool operator<=(const StringT<Char, OtherChar>& a, const StringT<Char, OtherChar>& b)
{
    return a.SharesBufferWith(b) || a.Compare(b, true) <= 0;
}

extern template class StringT<char16_t, char>;
extern template class StringT<char, char16_t>;

// Copies of the process-wide empty strings for default arguments and empty
// results. They are references to GetEmpty's immortal objects, set before any
// later global of a file that includes this header, and never destroyed.
inline const WString& gEmptyString = WString::GetEmpty();
inline const NString& gEmptyNarrowString = NString::GetEmpty();

}  // namespace ZQ
