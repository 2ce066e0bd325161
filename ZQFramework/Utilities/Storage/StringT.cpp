// The framework string's members, instantiated for the wide (UTF-16) and narrow widths.
#include "ZQFramework/Utilities/Storage/StringT.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ZQFramework/Utilities/Storage/Base64Alphabet.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// The set that Trim strips from both ends: space, tab, CR and LF. It ends in NUL so it can serve
// as a C string set.
template <class Char>
constexpr Char kBlanks[] = {Char(' '), Char('\t'), Char('\r'), Char('\n'), Char(0)};

template <class Char>
constexpr const char* LockName()
{
    // Names the failing member in the runtime error that Lock throws.
    return std::is_same_v<Char, char16_t> ? "ZQ::StringT<char16_t,char>::Lock"
                                          : "ZQ::StringT<char,char16_t>::Lock";
}

// Byte counts of buffers are 32-bit; larger requests cannot be met.
uint32_t CheckedBytes(uint64_t bytes)
{
    // For example, a wide text of 2^31 characters needs (2^31 + 1) * 2 bytes, which is over
    // UINT32_MAX, so this throws bad_alloc.
    if (bytes > UINT32_MAX)
        ZQ_THROW_BAD_ALLOC();
    return static_cast<uint32_t>(bytes);
}

ConstRCPtr<LIBuffer> CreateBuffer(uint32_t bytes)
{
    ConstRCPtr<LIBuffer> buffer = LSharedBuffer::Create(bytes, 0, true);
    // A null buffer becomes bad_alloc, so callers never go on with a null buffer.
    if (!buffer)
        ZQ_THROW_BAD_ALLOC();
    return buffer;
}

}  // namespace

// --- Construction and lifetime ---

template <class Char, class OtherChar>
StringT<Char, OtherChar>::StringT() : mBuffer(EmptyBuffer())
{
}

template <class Char, class OtherChar>
StringT<Char, OtherChar>::StringT(const StringT& other)
{
    // An unlocked source shares its buffer. A locked one is unshareable and its owner may still
    // write into it, so it gets its own copy of the current text instead.
    if (!other.IsLocked()) {
        mBuffer = other.mBuffer;
        return;
    }
    const uint32_t len = other.GetLength();
    mBuffer = len ? MakeBuffer(other.GetString(), len) : EmptyBuffer();
}

template <class Char, class OtherChar>
StringT<Char, OtherChar>::StringT(const Char* text)
{
    // Text longer than kMaxLength is cut at kMaxLength characters.
    const uint32_t len = LengthOf(text, kMaxLength);
    mBuffer = len ? MakeBuffer(text, len) : EmptyBuffer();
}

// The conversion status is dropped, so a badly encoded source still gives whatever text the
// conversion produced.
template <class Char, class OtherChar>
StringT<Char, OtherChar>::StringT(const OtherChar* text)
{
    (void)ConvertFromOther(mBuffer, text, -1);
}

template <class Char, class OtherChar>
StringT<Char, OtherChar>::StringT(Char c)
{
    // Not the shared empty buffer even for NUL: GetEmpty itself is made this way.
    mBuffer = CreateBuffer((c != 0 ? 2 : 1) * sizeof(Char));
    // With c set, the buffer is two characters, so GetLength gives 1. For NUL it is one character,
    // so GetLength gives 0.
    MutableData()[0] = c;
}

template <class Char, class OtherChar>
StringT<Char, OtherChar>::StringT(const ConstRCPtr<LIBuffer>& buffer)
{
    // A null buffer gives the empty string.
    if (!buffer) {
        mBuffer = EmptyBuffer();
        return;
    }
    // The store rule hands this string a copy when the buffer is locked by its owner.
    mBuffer = buffer;
    const uint32_t room = Room();
    // The text runs to the first NUL inside the room. For example, a 10-byte wide buffer holding
    // "ab" then NUL gives len 2.
    const uint32_t len = static_cast<uint32_t>(WcsNLen(GetString(), room));
    // An all-NUL buffer is let go for the shared empty one.
    if (len == 0) {
        mBuffer = EmptyBuffer();
        return;
    }
    // The buffer already keeps the size rule of an unlocked string, len + 1 characters, so it is
    // kept as it is.
    if (mBuffer->GetSize() == (len + 1) * sizeof(Char) && GetString()[len] == 0)
        return;
    // For the example above, a sole holder has its size cut from 10 bytes to 6 and gets a NUL at
    // index 2. Shared holders get a fresh copy of the 2 characters instead.
    if (mBuffer->GetReferenceCount() > 1) {
        // Other holders keep their bytes as they were.
        mBuffer = MakeBuffer(GetString(), len);
        return;
    }
    const_cast<LIBuffer*>(mBuffer.Get())->SetSize(static_cast<uint32_t>((len + 1) * sizeof(Char)));
    MutableData()[len] = 0;
}

template <class Char, class OtherChar>
StringT<Char, OtherChar>::~StringT() = default;

template <class Char, class OtherChar>
const StringT<Char, OtherChar>& StringT<Char, OtherChar>::GetEmpty()
{
    // Immortal, so strings released late at exit can still fall back on it.
    static const StringT* const empty = new StringT(Char(0));
    // Allocated once with new and never deleted.
    return *empty;
}

// --- Assignment and access ---

template <class Char, class OtherChar>
StringT<Char, OtherChar>& StringT<Char, OtherChar>::operator=(const StringT& other)
{
    // One buffer is one text, so there is nothing to do, and the self-assignment case is covered
    // too.
    if (SharesBufferWith(other))
        return *this;
    // Two unlocked strings simply share the buffer. If either side is locked, the text is copied
    // instead: into this string's own locked buffer when this one is locked, so the lock holds.
    if (!IsLocked() && !other.IsLocked()) {
        mBuffer = other.mBuffer;
        return *this;
    }
    Assign(other.GetString(), kMaxLength);
    return *this;
}

template <class Char, class OtherChar>
void StringT<Char, OtherChar>::Assign(const Char* text, uint32_t maxLength)
{
    const uint32_t len = LengthOf(text, maxLength);
    // Empty input keeps a locked buffer, and with it the lock and its pointer, writing only a NUL
    // at its start. An unlocked string goes back to the shared empty buffer.
    if (len == 0) {
        if (IsLocked())
            MutableData()[0] = 0;
        else
            mBuffer = EmptyBuffer();
        return;
    }
    if (IsLocked())
        CopyIntoLocked(text, len);
    else
        mBuffer = MakeBuffer(text, len);  // copies before the old buffer goes
}

// Null, empty or zero-length input clears the string through the same-width Assign, so a locked
// buffer stays locked.
template <class Char, class OtherChar>
void StringT<Char, OtherChar>::Assign(const OtherChar* text, uint32_t maxLength)
{
    if (!text || text[0] == 0 || maxLength == 0) {
        Assign(static_cast<const Char*>(nullptr), 0);
        return;
    }
    // The source length stops at its first NUL, at maxLength or at kMaxLength, whichever comes
    // first.
    const size_t len = WcsNLen(text, std::min(maxLength, kMaxLength));
    ConstRCPtr<LIBuffer> converted;
    if constexpr (kWide) {
        // A sequence that maxLength cuts (its next byte continues it) is a prefix of a longer,
        // good text, not a bad one: it is dropped rather than replaced.
        const bool cut = (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80;
        std::u16string decoded;
        (void)DecodeUtf8Lenient(std::string_view(text, len), decoded,
                                cut ? Utf8CutTail::Drop : Utf8CutTail::Replace);
        // The decoded text is kept only up to its first NUL, so its size matches what GetLength
        // will see.
        decoded.resize(WcsLen(decoded.c_str()));
        converted = decoded.empty() ? EmptyBuffer()
                                    : MakeBuffer(decoded.c_str(), static_cast<uint32_t>(decoded.size()));
    } else {
        (void)ConvertFromOther(converted, text, static_cast<int32_t>(len));
    }
    // A locked string keeps its buffer and takes a copy of the converted text. An unlocked one
    // adopts the converted buffer.
    if (IsLocked()) {
        const Char* data = static_cast<const Char*>(converted->GetData());
        Assign(data, kMaxLength);
    } else {
        mBuffer = converted;
    }
}

template <class Char, class OtherChar>
uint32_t StringT<Char, OtherChar>::GetLength() const
{
    // Unlocked buffers are sized to exactly len + 1 characters. A locked room may hold any text
    // its owner wrote, so its length is found by scanning.
    if (!IsLocked())
        return static_cast<uint32_t>(mBuffer->GetSize() / sizeof(Char) - 1);
    return static_cast<uint32_t>(WcsNLen(GetString(), Room()));
}

template <class Char, class OtherChar>
Char* StringT<Char, OtherChar>::Lock(uint32_t n)
{
    // A second Lock while locked returns nullptr instead of a pointer.
    if (IsLocked())
        return nullptr;
    // n counts characters including the NUL. For example, Lock(0) on "abc" gives n = 4: 8 bytes
    // wide, with data[3] = 0.
    if (n == 0)
        n = GetLength() + 1;
    auto fail = [] {
        ThrowRuntimeErrorString(ErrorText("Runtime Error", {}, LockName<Char>(), __FILE__, __LINE__));
    };
    // A room beyond the longest text cannot be made; the string keeps its buffer.
    if (n > kMaxLength + 1)
        fail();
    const uint32_t bytes = n * static_cast<uint32_t>(sizeof(Char));
    // A shared buffer, and this includes the shared empty buffer, is first copied to one this
    // string alone holds. A null copy or bad_alloc becomes the runtime error, and the old buffer
    // stays.
    if (mBuffer->GetReferenceCount() > 1) {
        ConstRCPtr<LIBuffer> copy;
        try {
            copy = mBuffer->CreateResizedCopy(bytes, 0);
        } catch (const std::bad_alloc&) {
        }
        if (!copy)
            fail();
        mBuffer = copy;
    }
    auto* buffer = const_cast<LIBuffer*>(mBuffer.Get());
    // Marked unshareable before resizing. If the resize throws, the mark is undone so the string
    // is left unlocked and unchanged.
    buffer->SetUnshareable(true);
    try {
        buffer->SetSize(bytes);
    } catch (const std::bad_alloc&) {
        buffer->SetUnshareable(false);
        fail();
    }
    Char* data = MutableData();
    // A NUL is forced at the last slot, so a room smaller than the text cuts it. For example,
    // Lock(2) on "abc" leaves "a".
    data[n - 1] = 0;
    return data;
}

template <class Char, class OtherChar>
ZQRESULT StringT<Char, OtherChar>::Unlock()
{
    // Unlocking an unlocked string does nothing and returns S_FALSE.
    if (!IsLocked())
        return S_FALSE;
    const uint32_t len = static_cast<uint32_t>(WcsNLen(GetString(), Room()));
    // An emptied room is dropped for the shared empty buffer.
    if (len == 0) {
        mBuffer = EmptyBuffer();
        return S_OK;
    }
    auto* buffer = const_cast<LIBuffer*>(mBuffer.Get());
    // Resize first: should it fail, the string stays locked and whole.
    buffer->SetSize(CheckedBytes((uint64_t{len} + 1) * sizeof(Char)));
    MutableData()[len] = 0;
    // Only now can copies share the buffer again, since its size once more matches its text.
    buffer->SetUnshareable(false);
    return S_OK;
}

template <class Char, class OtherChar>
void StringT<Char, OtherChar>::Clear()
{
    // Goes through Assign, so a locked string stays locked with an empty text.
    Assign(static_cast<const Char*>(nullptr), 0);
}

// --- Changing and combining ---

template <class Char, class OtherChar>
StringT<Char, OtherChar>& StringT<Char, OtherChar>::operator+=(const StringT& other)
{
    // Each buffer is asked once for what it holds: appends are frequent, and every question is a
    // virtual call.
    LIBuffer* const mine = const_cast<LIBuffer*>(mBuffer.Get());
    const LIBuffer* const theirs = other.mBuffer.Get();
    const Char* const otherText = static_cast<const Char*>(theirs->GetData());
    // An empty other changes nothing, whether it is locked or not.
    if (otherText[0] == 0)
        return *this;
    const bool locked = !mine->IsShareable();
    // The length is known on every path but a locked text's, so an append never scans for its end.
    const uint32_t len = locked ? GetLength() : mine->GetSize() / sizeof(Char) - 1;
    const uint32_t added = other.IsLocked() ? other.GetLength() : theirs->GetSize() / sizeof(Char) - 1;
    // The sum is taken in 64 bits, so two long lengths cannot wrap past the check.
    if (uint64_t{len} + added > kMaxLength)
        ZQ_THROW_OUT_OF_RANGE("text too long");
    const uint32_t total = len + added;
    const uint32_t bytes = (total + 1) * static_cast<uint32_t>(sizeof(Char));
    // A locked buffer, or an unlocked one that this string alone holds (never the empty buffer,
    // which the immortal empty string always holds too), grows in place by half again when full:
    // n appends cost O(n) in all. The size rule of an unlocked string holds again at the end.
    if (locked || mine->GetReferenceCount() == 1) {
        mine->Grow(bytes);
        Char* const data = static_cast<Char*>(mine->GetData());
        // The other may be this very string, whose text has just moved.
        const Char* const source = theirs == mine ? data : otherText;
        std::memmove(data + len, source, size_t{added} * sizeof(Char));
        data[total] = 0;
        return *this;
    }
    // A shared buffer stays as its other holders see it: the text moves to a buffer of our own.
    ConstRCPtr<LIBuffer> grown = CreateBuffer(bytes);
    Char* const data = static_cast<Char*>(grown->GetData());
    std::memcpy(data, mine->GetData(), size_t{len} * sizeof(Char));
    std::memcpy(data + len, otherText, size_t{added} * sizeof(Char));
    data[total] = 0;
    // The new buffer is held only here, so the next append grows it in place.
    mBuffer = std::move(grown);
    return *this;
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::operator+(const StringT& other) const
{
    // The copy shares this buffer unless this string is locked, so the append below usually takes
    // the copying path.
    StringT result(*this);
    result += other;
    return result;
}

template <class Char, class OtherChar>
ZQRESULT StringT<Char, OtherChar>::Insert(uint32_t index, const StringT& other)
{
    const uint32_t len = GetLength();
    // For example, on "abcd" Insert(2, "XY") takes the last branch: "ab" + "XY" + "cd" gives
    // "abXYcd". An index of 5 returns E_INVALIDARG.
    if (index > len)
        return E_INVALIDARG;
    if (index == len)
        *this += other;
    else if (index == 0)
        *this = other + *this;
    else
        *this = Mid(0, static_cast<int32_t>(index)) + other + Mid(static_cast<int32_t>(index));
    return S_OK;
}

template <class Char, class OtherChar>
ZQRESULT StringT<Char, OtherChar>::Insert(uint32_t index, const Char* text, uint32_t maxLength)
{
    // The index is checked before the inserted text is built.
    if (index > GetLength())
        return E_INVALIDARG;
    StringT inserted;
    inserted.Assign(text, maxLength);
    return Insert(index, inserted);
}

template <class Char, class OtherChar>
StringT<Char, OtherChar>& StringT<Char, OtherChar>::ReplaceChars(const Char* set, Char replacement)
{
    // A NUL replacement would cut the text short, so it is refused, as is a null set.
    if (replacement == 0 || !set)
        return *this;
    const uint32_t len = GetLength();
    std::vector<Char> text(GetString(), GetString() + len + 1);
    // Each pass jumps to the next character in the set. For example, "a.b.c" with set "." and '/'
    // changes index 1, then 1 + 1 + 1 = 3, then lands on 5 = len and stops, giving "a/b/c".
    for (size_t i = WcsCSpn(text.data(), set); i < len; i += 1 + WcsCSpn(text.data() + i + 1, set))
        text[i] = replacement;
    Assign(text.data(), kMaxLength);
    return *this;
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::Mid(int32_t start, int32_t count) const
{
    // Lengths are worked in 64 bits so start + len and the clamps cannot overflow.
    const int64_t len = GetLength();
    int64_t first = start;
    int64_t n = count;
    // A negative start counts back from the end. For example, with len 5, Mid(-2, 10) gives first
    // 3 and n 2, the last two characters. Mid(-7, 3) gives first -2, so n 1 and first 0, the first
    // character.
    if (first < 0) {
        first += len;
        if (first < 0) {
            n += first;
            first = 0;
        }
    }
    // A window wholly outside the text, or an empty or negative one, holds nothing.
    if (first >= len || n <= 0)
        return GetEmpty();
    n = std::min(n, len - first);
    StringT result;
    result.Assign(GetString() + first, static_cast<uint32_t>(n));
    return result;
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::Mid(int32_t start) const
{
    // For example, with len 5, Mid(-2) asks for count 7, and the two-argument form clips it to the
    // 2 characters left.
    const int64_t count = int64_t{GetLength()} - start;
    return Mid(start, static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX)));
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::ToUpper() const
{
    const uint32_t len = GetLength();
    if (len == 0)
        return GetEmpty();
    // Built from the character pointer, which makes its own buffer, so writing to it leaves this
    // string untouched.
    StringT result(GetString());
    Char* data = result.MutableData();  // a fresh buffer of its own
    for (uint32_t i = 0; i < len; ++i)
        data[i] = ToUpperAscii(data[i]);
    return result;
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::ToLower() const
{
    const uint32_t len = GetLength();
    if (len == 0)
        return GetEmpty();
    StringT result(GetString());
    Char* data = result.MutableData();
    for (uint32_t i = 0; i < len; ++i)
        data[i] = ToLowerAscii(data[i]);
    return result;
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::Trim() const
{
    // For example, "  ab \n" skips 2, then TrimRight cuts " \n", giving "ab". An all-blank text
    // gives empty.
    const size_t skip = WcsSpn(GetString(), kBlanks<Char>);
    return Mid(static_cast<int32_t>(skip)).TrimRight(StringT(kBlanks<Char>));
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::TrimRight(StringT set) const
{
    const Char* text = GetString();
    uint32_t len = GetLength();
    // Removes from the end every character found in the set.
    while (len > 0 && WcsChr(set.GetString(), text[len - 1]) != nullptr)
        --len;
    return Mid(0, static_cast<int32_t>(len));
}

template <class Char, class OtherChar>
bool StringT<Char, OtherChar>::Delete(uint32_t index, uint32_t count)
{
    const uint32_t len = GetLength();
    // index must lie inside the text and count must not run past its end. Delete(len, 0) returns
    // false, while a count of 0 at a valid index returns true and changes nothing. For example,
    // "abcdef" Delete(1, 2) gives "adef".
    if (index >= len || count > len - index)
        return false;
    if (count != 0)
        *this = Mid(0, static_cast<int32_t>(index)) + Mid(static_cast<int32_t>(index + count));
    return true;
}

// --- Comparing and searching ---

template <class Char, class OtherChar>
int32_t StringT<Char, OtherChar>::Compare(const StringT& other, bool caseSensitive) const
{
    // Strings sharing a buffer compare equal without reading it.
    if (SharesBufferWith(other))
        return 0;
    return caseSensitive ? WcsCmp(GetString(), other.GetString()) : WcsICmp(GetString(), other.GetString());
}

template <class Char, class OtherChar>
bool StringT<Char, OtherChar>::operator==(const Char* text) const
{
    // A null or empty text equals only an empty string.
    if (!text || text[0] == 0)
        return IsEmpty();
    if (IsEmpty())
        return false;
    return WcsCmp(GetString(), text) == 0;
}

template <class Char, class OtherChar>
bool StringT<Char, OtherChar>::operator==(const StringT& other) const
{
    if (SharesBufferWith(other))
        return true;
    // Two unlocked buffers of different size hold texts of different length, so they are unequal
    // without a character being read. A locked room's size says nothing about its length.
    if (!IsLocked() && !other.IsLocked() && mBuffer->GetSize() != other.mBuffer->GetSize())
        return false;
    return *this == other.GetString();
}

template <class Char, class OtherChar>
bool StringT<Char, OtherChar>::operator<(const StringT& other) const
{
    // Strings sharing a buffer are equal, so neither is less.
    return !SharesBufferWith(other) && WcsCmp(GetString(), other.GetString()) < 0;
}

template <class Char, class OtherChar>
int32_t StringT<Char, OtherChar>::Find(const StringT& other) const
{
    const Char* found = WcsStr(GetString(), other.GetString());
    // Returns the index of the match in this string, or -1 if there is none.
    return found ? static_cast<int32_t>(found - GetString()) : -1;
}

template <class Char, class OtherChar>
int32_t StringT<Char, OtherChar>::Find(const StringT& other, int32_t start) const
{
    // start may equal the length, which searches the empty tail. The result is counted from the
    // string's start, not from start.
    if (start < 0 || static_cast<uint32_t>(start) > GetLength())
        return -1;
    const Char* found = WcsStr(GetString() + start, other.GetString());
    return found ? static_cast<int32_t>(found - GetString()) : -1;
}

template <class Char, class OtherChar>
int32_t StringT<Char, OtherChar>::ReverseFind(Char c) const
{
    const Char* found = WcsRChr(GetString(), c);
    return found ? static_cast<int32_t>(found - GetString()) : -1;
}

template <class Char, class OtherChar>
int32_t StringT<Char, OtherChar>::ReverseFind(OtherChar c) const
{
    const auto byte = static_cast<unsigned char>(c);
    // A byte of 0x80 or more is not a whole character on its own, so it is never found. Lower
    // bytes are searched for as the same code in this width.
    if (byte >= 0x80)
        return -1;
    return ReverseFind(static_cast<Char>(byte));
}

template <class Char, class OtherChar>
int32_t StringT<Char, OtherChar>::FindOneOf(const StringT& set, int32_t start) const
{
    // Unlike Find, a start equal to the length already returns -1.
    if (start < 0 || static_cast<uint32_t>(start) >= GetLength())
        return -1;
    const Char* found = WcsPBrk(GetString() + start, set.GetString());
    return found ? static_cast<int32_t>(found - GetString()) : -1;
}

template <class Char, class OtherChar>
bool StringT<Char, OtherChar>::StartsWith(const StringT& prefix) const
{
    const uint32_t n = prefix.GetLength();
    if (n > GetLength())
        return false;
    // An empty prefix always matches, because zero bytes are compared.
    return SharesBufferWith(prefix) || std::memcmp(GetString(), prefix.GetString(), n * sizeof(Char)) == 0;
}

template <class Char, class OtherChar>
bool StringT<Char, OtherChar>::EndsWith(const StringT& suffix) const
{
    const uint32_t n = suffix.GetLength();
    const uint32_t len = GetLength();
    if (n > len)
        return false;
    // The last n characters are compared with the suffix, so an empty suffix always matches.
    return SharesBufferWith(suffix) ||
           std::memcmp(GetString() + (len - n), suffix.GetString(), n * sizeof(Char)) == 0;
}

template <class Char, class OtherChar>
StringArrayT<Char, OtherChar> StringT<Char, OtherChar>::Split(const StringT& separators, int32_t unused) const
{
    StringArrayT<Char, OtherChar> fields;
    (void)SplitInto(fields, separators, unused);
    return fields;
}

template <class Char, class OtherChar>
int32_t StringT<Char, OtherChar>::SplitInto(StringArrayT<Char, OtherChar>& array, const StringT& separators,
                                            int32_t /*unused*/) const
{
    // This string may be an element of the array that is about to be cleared.
    const StringT self(*this);
    // separators is copied too, as it may also be an element of the array.
    const StringT seps(separators);
    const Char* rest = self.GetString();
    size_t restLength = self.GetLength();
    (void)array.Clear();
    // Text without any separator, the empty text included, gives one field holding the whole
    // string.
    if (WcsCSpn(rest, seps.GetString()) == restLength) {
        (void)array.Add(self);
        return static_cast<int32_t>(array.GetCount());
    }
    // Adjacent separators give empty fields, and a trailing separator adds none. For example,
    // "a,,b," split on "," gives "a", "", "b" and returns 3.
    while (restLength > 0) {
        const size_t field = WcsCSpn(rest, seps.GetString());
        StringT text;
        text.Assign(rest, static_cast<uint32_t>(field));
        (void)array.Add(text);
        if (field < restLength) {
            rest += field + 1;
            restLength -= field + 1;
        } else {
            restLength = 0;
        }
    }
    return static_cast<int32_t>(array.GetCount());
}

// --- Numbers ---

template <class Char, class OtherChar>
double StringT<Char, OtherChar>::ToDouble() const
{
    return WToF(GetString());
}

template <class Char, class OtherChar>
int32_t StringT<Char, OtherChar>::ToInteger() const
{
    return WToI(GetString());
}

template <class Char, class OtherChar>
int64_t StringT<Char, OtherChar>::ToInt64() const
{
    return WToI64(GetString());
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::FromInteger(int32_t value, int32_t minDigits)
{
    return FromText(IntegerText<Char>(value, minDigits));
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::FromUnsigned(uint32_t value, int32_t minDigits)
{
    return FromText(UnsignedText<Char>(value, minDigits));
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::FromReal(double value, int32_t decimals)
{
    return FromText(RealText<Char>(value, decimals));
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::FromFormatV(const Char* format,
                                                               std::span<const FormatArg> args)
{
    return FromText(FormatArgs(format, args));
}

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::FromText(const std::basic_string<Char>& text)
{
    // Printed texts never hold a NUL of their own, except through a %c of 0, which ends the text.
    const uint32_t len = LengthOf(text.c_str(),
                                  static_cast<uint32_t>(std::min<size_t>(text.size(), kMaxLength)));
    // An empty result is the shared empty string.
    if (len == 0)
        return GetEmpty();
    StringT result;
    result.mBuffer = MakeBuffer(text.c_str(), len);
    return result;
}

// --- Binary to text ---

template <class Char, class OtherChar>
StringT<Char, OtherChar> StringT<Char, OtherChar>::EncodeBinary(int32_t kind, const void* data,
                                                                uint32_t length)
{
    // Zero length, null data or a kind that is neither kHex nor kBase64 gives the empty string.
    if (length == 0 || !data || (kind != kHex && kind != kBase64))
        return GetEmpty();
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::string text;
    if (kind == kHex) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        text.reserve(size_t{length} * 2);
        for (uint32_t i = 0; i < length; ++i) {
            // Two upper-case digits per byte, high nibble first. For example, byte 0x3C gives
            // "3C".
            text.push_back(kDigits[bytes[i] >> 4]);
            text.push_back(kDigits[bytes[i] & 15]);
        }
    } else {
        const std::string& alphabet = Base64Alphabet();
        // Every 3 bytes give 4 characters, and a short last group is padded with '='. For example,
        // 4 bytes give one full group plus 2 characters and "==", 8 characters in all.
        text.reserve((size_t{length} + 2) / 3 * 4);
        for (uint32_t i = 0; i < length; i += 3) {
            const uint32_t left = length - i;
            const uint8_t b0 = bytes[i];
            const uint8_t b1 = left > 1 ? bytes[i + 1] : 0;
            const uint8_t b2 = left > 2 ? bytes[i + 2] : 0;
            text.push_back(alphabet[b0 >> 2]);
            text.push_back(alphabet[((b0 & 3) << 4) + (b1 >> 4)]);
            text.push_back(left > 1 ? alphabet[((b1 & 15) << 2) + (b2 >> 6)] : '=');
            text.push_back(left > 2 ? alphabet[b2 & 63] : '=');
        }
    }
    if (text.size() > kMaxLength)
        ZQ_THROW_OUT_OF_RANGE("text too long");
    // The output is ASCII. The narrow form takes it directly, and the wide form builds it through
    // its constructor from narrow text.
    if constexpr (std::same_as<Char, char>)
        return FromText(text);
    else
        return StringT(text.c_str());
}

// --- Conversions between the widths ---

template <class Char, class OtherChar>
ZQRESULT StringT<Char, OtherChar>::ConvertFromOther(ConstRCPtr<LIBuffer>& out, const OtherChar* text,
                                                    int32_t length)
{
    if (!text || text[0] == 0) {
        out = EmptyBuffer();
        return S_OK;
    }
    // A negative length takes the whole text plus its NUL. The converted NUL is later found by the
    // NUL scan below.
    const size_t count = length < 0 ? WcsLen(text) + 1 : static_cast<size_t>(length);
    std::basic_string<Char> converted;
    bool complete = true;
    if constexpr (kWide) {
        // Badly formed UTF-8 is replaced, not refused. The text is still produced, and only the
        // status turns into E_FAIL.
        complete = DecodeUtf8Lenient(std::string_view(text, count), converted, Utf8CutTail::Replace) ==
                   conversionOK;
    } else {
        // Lenient conversion encodes an unpaired surrogate on its own and goes on; only a
        // high surrogate that ends the given range stops it, and that one is encoded too.
        converted.resize(CheckedBytes(uint64_t{count} * 3 + 1));
        const char16_t* source = text;
        const char16_t* const sourceEnd = text + count;
        char* target = converted.data();
        char* const targetEnd = converted.data() + converted.size();
        while (source != sourceEnd) {
            const ConversionResult result = ConvertUTF16toUTF8(source, sourceEnd, target, targetEnd,
                                                               lenientConversion);
            if (result == conversionOK)
                break;
            if (result == targetExhausted)
                ZQ_THROW_LOGIC_ERROR("UTF-8 room");  // three bytes per unit always suffice
            complete = false;
            // The unit that stopped the conversion is written in three-byte form, and conversion
            // goes on past it.
            const char16_t unit = *source++;
            *target++ = static_cast<char>(0xE0 | (unit >> 12));
            *target++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *target++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
        // The string is cut back to the bytes actually written.
        converted.resize(static_cast<size_t>(target - converted.data()));
    }
    // The text ends at its first NUL, wherever the source had one.
    const size_t len = std::min<size_t>(WcsLen(converted.c_str()), kMaxLength);
    out = len ? MakeBuffer(converted.c_str(), static_cast<uint32_t>(len)) : EmptyBuffer();
    return complete ? S_OK : E_FAIL;
}

template <class Char, class OtherChar>
typename StringT<Char, OtherChar>::OtherString StringT<Char, OtherChar>::ToOther() const
{
    ConstRCPtr<LIBuffer> converted;
    (void)OtherString::ConvertFromOther(converted, GetString(), -1);
    return OtherString(converted);
}

// --- Private helpers ---

template <class Char, class OtherChar>
ConstRCPtr<LIBuffer> StringT<Char, OtherChar>::MakeBuffer(const Char* text, uint32_t len)
{
    // The buffer holds len + 1 characters, which is the size rule GetLength reads on unlocked
    // strings.
    ConstRCPtr<LIBuffer> buffer = CreateBuffer(CheckedBytes((uint64_t{len} + 1) * sizeof(Char)));
    std::memcpy(buffer->GetData(), text, size_t{len} * sizeof(Char));
    return buffer;
}

template <class Char, class OtherChar>
uint32_t StringT<Char, OtherChar>::LengthOf(const Char* text, uint32_t maxLength)
{
    // Stops at the first NUL, at maxLength or at kMaxLength, whichever comes first.
    return static_cast<uint32_t>(WcsNLen(text, std::min(maxLength, kMaxLength)));
}

template <class Char, class OtherChar>
void StringT<Char, OtherChar>::CopyIntoLocked(const Char* text, uint32_t len)
{
    if (len + 1 > Room()) {
        // Grow the room rather than write past it; the text may lie in the old block.
        const std::basic_string<Char> copy(text, len);
        const_cast<LIBuffer*>(mBuffer.Get())->SetSize(CheckedBytes((uint64_t{len} + 1) * sizeof(Char)));
        std::memcpy(MutableData(), copy.data(), size_t{len} * sizeof(Char));
    } else {
        // memmove, because text may lie inside this very room.
        std::memmove(MutableData(), text, size_t{len} * sizeof(Char));
    }
    MutableData()[len] = 0;
}

// Both widths are built here: wide UTF-16 with narrow UTF-8 as its other width, and the reverse.
template class StringT<char16_t, char>;
template class StringT<char, char16_t>;

}  // namespace ZQ
