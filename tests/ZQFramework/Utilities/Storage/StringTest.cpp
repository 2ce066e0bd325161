// The framework string: sharing, locking, editing, comparing and searching.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>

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

const ZQ::LIBuffer* BufferOf(const WString& s)
{
    // Comparing buffer pointers shows whether two strings share storage.
    return s.GetBuffer().Get();
}

// --- Sharing and copy-on-write ---

TEST(StringSharing, CopiesAndAssignmentsShareOneBuffer)
{
    const WString a(u"abc");
    const WString b(a);
    WString c;
    c = b;
    EXPECT_EQ(BufferOf(a), BufferOf(b));
    EXPECT_EQ(BufferOf(a), BufferOf(c));
    // One buffer held by a, b and c has a count of three.
    EXPECT_EQ(a.GetBuffer()->GetReferenceCount(), 3);
}

TEST(StringSharing, EmptyStringsShareTheProcessWideBuffer)
{
    const WString byDefault;
    // A null pointer, an empty literal, a default string, a cleared string and the global all end
    // up on the single shared empty buffer.
    const WString fromNull(static_cast<const char16_t*>(nullptr));
    const WString fromEmpty(u"");
    WString cleared(u"x");
    cleared.Clear();
    for (const WString* s : std::initializer_list<const WString*>{&byDefault, &fromNull, &fromEmpty, &cleared,
                                                                  &ZQ::gEmptyString}) {
        EXPECT_EQ(BufferOf(*s), BufferOf(WString::GetEmpty()));
        EXPECT_EQ(s->GetLength(), 0u);
    }
    EXPECT_EQ(ZQ::gEmptyNarrowString.GetBuffer().Get(), NString::GetEmpty().GetBuffer().Get());
    EXPECT_EQ(NString().GetBuffer().Get(), NString::GetEmpty().GetBuffer().Get());
}

TEST(StringSharing, CharacterZeroGetsABufferOfItsOwn)
{
    // The character constructor allocates even for '\0', so the string has length zero but its own
    // buffer.
    const WString zero(u'\0');
    EXPECT_EQ(zero.GetLength(), 0u);
    EXPECT_TRUE(zero.IsEmpty());
    EXPECT_NE(BufferOf(zero), BufferOf(WString::GetEmpty()));
    EXPECT_EQ(Text(WString(u'x')), u"x");
}

TEST(StringSharing, AssignAlwaysMakesAnExactNewBuffer)
{
    WString s(u"abcdef");
    const ZQ::LIBuffer* before = BufferOf(s);
    // Even with room to spare, Assign allocates a buffer sized to the copied text: three units
    // plus the terminator.
    s.Assign(u"xyz", 100);
    EXPECT_NE(BufferOf(s), before);
    EXPECT_EQ(s.GetBuffer()->GetSize(), 4u * sizeof(char16_t));
    EXPECT_EQ(Text(s), u"xyz");
}

TEST(StringSharing, SelfAssignmentAndSameBufferAssignmentChangeNothing)
{
    WString a(u"abc");
    WString b(a);
    const ZQ::LIBuffer* buffer = BufferOf(a);
    WString& self = a;
    // Assigning the string to itself, or to a string on the same buffer, keeps the buffer. The
    // count stays at two.
    a = self;
    a = b;
    EXPECT_EQ(BufferOf(a), buffer);
    EXPECT_EQ(a.GetBuffer()->GetReferenceCount(), 2);
}

TEST(StringSharing, WritingThroughALockNeverShowsInACopy)
{
    WString a(u"abc");
    const WString copy(a);
    // Lock detaches a shared buffer first, so the write goes to a private copy and never reaches
    // the copy made earlier.
    char16_t* p = a.Lock();
    ASSERT_NE(p, nullptr);
    p[0] = u'X';
    EXPECT_EQ(a.Unlock(), S_OK);
    EXPECT_EQ(Text(a), u"Xbc");
    EXPECT_EQ(Text(copy), u"abc");
    EXPECT_NE(BufferOf(a), BufferOf(copy));
}

TEST(StringSharing, CopyOfALockedStringGetsItsOwnUnlockedBuffer)
{
    WString locked(u"abcdef");
    char16_t* p = locked.Lock(10);
    ASSERT_NE(p, nullptr);
    // Copies read the locked text only up to the first NUL.
    p[3] = 0;  // the locked text is now abc
    const WString copy(locked);
    WString assigned(u"zz");
    assigned = locked;
    for (const WString* s : std::initializer_list<const WString*>{&copy, &assigned}) {
        EXPECT_FALSE(s->IsLocked());
        EXPECT_EQ(Text(*s), u"abc");
        EXPECT_EQ(s->GetBuffer()->GetSize(), 4u * sizeof(char16_t));
        EXPECT_NE(BufferOf(*s), BufferOf(locked));
    }
    EXPECT_TRUE(locked.IsLocked());
    // Copying from a locked string never shares its buffer, so the lock's holder stays the only
    // reference.
    EXPECT_EQ(locked.GetBuffer()->GetReferenceCount(), 1);
}

TEST(StringSharing, AssignmentIntoALockedStringCopiesInPlace)
{
    WString target(u"abc");
    const char16_t* p = target.Lock(20);
    const WString source(u"hello");
    // Assigning into a locked string copies the characters into the existing locked room, keeping
    // the pointer the caller holds.
    target = source;
    EXPECT_TRUE(target.IsLocked());
    EXPECT_EQ(target.GetString(), p);
    EXPECT_EQ(Text(target), u"hello");
    EXPECT_NE(BufferOf(target), BufferOf(source));
}

TEST(StringSharing, AssignIntoALockedStringTooSmallGrowsTheRoom)
{
    WString s;
    s.Lock(3);
    // Three units cannot hold 18 characters plus a terminator, so the room is enlarged and the
    // string stays locked.
    s.Assign(u"a much longer text", ZQ::WString::kMaxLength);
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(Text(s), u"a much longer text");
    EXPECT_EQ(s.Unlock(), S_OK);
    EXPECT_EQ(s.GetLength(), 18u);
}

// --- Lock and Unlock ---

TEST(StringLock, LockWithZeroGivesRoomForTheTextAndTerminator)
{
    WString s(u"abc");
    // Lock(0) sizes the room to the current text: 3 characters plus the terminator is 4 units.
    char16_t* p = s.Lock(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.GetBuffer()->GetSize(), 4u * sizeof(char16_t));
    EXPECT_EQ(std::u16string(p), u"abc");
    EXPECT_EQ(s.GetLength(), 3u);
}

TEST(StringLock, LockSmallerThanTheTextCutsIt)
{
    WString s(u"abc");
    // Room of 2 units holds one character and the terminator, so the text is cut to "a".
    ASSERT_NE(s.Lock(2), nullptr);
    EXPECT_EQ(Text(s), u"a");
    EXPECT_EQ(s.GetLength(), 1u);
}

TEST(StringLock, SecondLockReturnsNullAndUnlockOfUnlockedReturnsOne)
{
    WString s(u"abc");
    // Unlock returns S_FALSE when there is no lock to release, and a second Lock returns null
    // while the first lock is held.
    EXPECT_EQ(s.Unlock(), S_FALSE);
    ASSERT_NE(s.Lock(), nullptr);
    EXPECT_EQ(s.Lock(), nullptr);
    EXPECT_EQ(s.Unlock(), S_OK);
    EXPECT_EQ(s.Unlock(), S_FALSE);
}

TEST(StringLock, LockingTheEmptyStringMakesAFreshBuffer)
{
    WString s;
    // The lock gets a fresh buffer, so writes through it can never reach the process-wide empty
    // buffer.
    char16_t* p = s.Lock(8);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(BufferOf(s), BufferOf(WString::GetEmpty()));
    EXPECT_EQ(WString::GetEmpty().GetLength(), 0u);
    // Unlocking text that is still empty drops the fresh buffer and goes back to the shared empty
    // one.
    EXPECT_EQ(s.Unlock(), S_OK);  // still empty: back to the shared buffer
    EXPECT_EQ(BufferOf(s), BufferOf(WString::GetEmpty()));
}

TEST(StringLock, SoleHolderLocksItsOwnBufferInPlace)
{
    WString s(u"abc");
    const ZQ::LIBuffer* before = BufferOf(s);
    // With no other holder the buffer is locked in place and marked not shareable, so later copies
    // cannot share it.
    ASSERT_NE(s.Lock(4), nullptr);
    EXPECT_EQ(BufferOf(s), before);
    EXPECT_FALSE(s.GetBuffer()->IsShareable());
}

TEST(StringLock, UnlockTrimsAtTheFirstNul)
{
    WString s;
    char16_t* p = s.Lock(10);
    ASSERT_NE(p, nullptr);
    // Unlock scans for the first NUL, so "ab" survives. The buffer shrinks to 3 units and becomes
    // shareable again.
    std::memcpy(p, u"ab\0cd", 6 * sizeof(char16_t));
    EXPECT_EQ(s.Unlock(), S_OK);
    EXPECT_EQ(Text(s), u"ab");
    EXPECT_EQ(s.GetLength(), 2u);
    EXPECT_EQ(s.GetBuffer()->GetSize(), 3u * sizeof(char16_t));
    EXPECT_TRUE(s.GetBuffer()->IsShareable());
}

TEST(StringLock, FailedLockRaisesAndKeepsTheOldBuffer)
{
    // Both the sole-holder case and the shared case are checked, so a failure must not leave a
    // detached copy behind either way.
    for (bool shared : {false, true}) {
        WString s(u"abc");
        const WString other = shared ? s : WString();
        const ZQ::LIBuffer* before = BufferOf(s);
        try {
            // 0x80000000 is more than the longest allowed text, so Lock raises before it changes
            // anything.
            s.Lock(0x80000000u);
            FAIL() << "Lock beyond the longest text must raise";
        } catch (const std::runtime_error& e) {
            // The message begins with a fixed prefix naming the class instantiation and method.
            EXPECT_EQ(std::string(e.what()).rfind("Runtime Error : ZQ::StringT<char16_t,char>::Lock : ", 0),
                      0u)
                << e.what();
        }
        EXPECT_EQ(BufferOf(s), before);
        EXPECT_FALSE(s.IsLocked());
        EXPECT_EQ(Text(s), u"abc");
    }
    NString narrow("x");
    EXPECT_THROW(narrow.Lock(0x80000000u), std::runtime_error);
    EXPECT_EQ(Text(narrow), "x");
}

TEST(StringLock, LockedStringKeepsItsLockThroughAssignClearAndAppend)
{
    WString s(u"ab");
    ASSERT_NE(s.Lock(), nullptr);
    // Append, Clear and Assign all work within the lock and leave it held.
    s += WString(u"cd");
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(Text(s), u"abcd");
    s.Clear();
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(s.GetLength(), 0u);
    s.Assign(u"xy", 5);
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(Text(s), u"xy");
}

// --- Assign ---

struct AssignCase {
    const char16_t* text;
    // maxLength caps how many characters are taken. Copying also stops at the text's terminator.
    uint32_t maxLength;
    const char16_t* expected;
};

TEST(StringAssign, TakesAtMostMaxLengthCharacters)
{
    // A maxLength of 0 or a null text gives empty. 0xFFFFFFFF takes the whole text, since the
    // terminator ends the copy first.
    const AssignCase cases[] = {
        {u"abcdef", 3, u"abc"},        {u"abcdef", 0, u""}, {nullptr, 10, u""},
        {u"abc", 0xFFFFFFFFu, u"abc"}, {u"abc", 3, u"abc"}, {u"", 5, u""},
    };
    for (const auto& c : cases) {
        WString s(u"old");
        s.Assign(c.text, c.maxLength);
        EXPECT_EQ(Text(s), c.expected);
        EXPECT_EQ(s.GetLength(), std::u16string(c.expected).size());
    }
}

TEST(StringAssign, TextFromTheStringItselfIsCopiedFirst)
{
    WString s(u"abcdef");
    // The source points into the string's own buffer. It must be read before that buffer is
    // replaced, or the copy would read freed storage.
    s.Assign(s.GetString() + 2, 10);
    EXPECT_EQ(Text(s), u"cdef");
}

// --- Appending and inserting ---

TEST(StringAppend, AppendsAndConcatenates)
{
    WString s(u"ab");
    const WString shared(s);
    // Appending to a shared string detaches it first, so the other holder still sees "ab".
    s += WString(u"cd");
    EXPECT_EQ(Text(s), u"abcd");
    EXPECT_EQ(Text(shared), u"ab");
    s += WString();
    EXPECT_EQ(Text(s), u"abcd");
    EXPECT_EQ(Text(WString(u"x") + WString(u"yz")), u"xyz");
    // Appending a string to itself must read the old text before growing, giving the text twice.
    s += s;
    EXPECT_EQ(Text(s), u"abcdabcd");
    EXPECT_TRUE(s.GetBuffer()->IsShareable());
    // After appends, the buffer's size is exactly the text plus terminator, 9 units, even if its
    // capacity is larger.
    EXPECT_EQ(s.GetBuffer()->GetSize(), 9u * sizeof(char16_t));
}

// An append costs the appended text: the length is known without a scan, and a buffer of the
// string's own grows by half again when full, so its block changes size only logarithmically often
// (an exact-fit growth would change it on every append: quadratic copying). The benchmark
// bench/StringAppendBench measures the time.
template <class String>
void CheckGeometricGrowth(const typename String::CharType* piece)
{
    constexpr uint32_t kAppends = 20000;
    const String added(piece);
    // Appending a pre-built string avoids rescanning the piece on each of the 20000 appends.
    const uint32_t pieceLength = added.GetLength();
    String text;
    uint32_t capacityChanges = 0;
    uint32_t lastCapacity = 0;
    for (uint32_t i = 1; i <= kAppends; ++i) {
        text += added;
        const uint32_t capacity = text.GetBuffer()->GetCapacity();
        capacityChanges += capacity != lastCapacity ? 1 : 0;
        lastCapacity = capacity;
        // The size rule of an unlocked string holds after every append.
        ASSERT_EQ(text.GetBuffer()->GetSize(), (i * pieceLength + 1) * sizeof(typename String::CharType));
    }
    EXPECT_EQ(text.GetLength(), kAppends * pieceLength);
    // With growth by half again, going from a few units to 80000 takes about 28 capacity changes,
    // which is under 40. Exact-fit growth would change capacity on each of the 20000 appends.
    EXPECT_LE(capacityChanges, 40u);
    EXPECT_FALSE(text.IsLocked());
}

TEST(StringAppend, RoomGrowsGeometricallySoAppendsStayLinear)
{
    CheckGeometricGrowth<WString>(u"x");
    CheckGeometricGrowth<WString>(u"\u00e9t\u00e9 ");
    CheckGeometricGrowth<NString>("ab");
}

// Appends never change what another holder of the text sees, and a lock after appends (or an
// append while locked) shows and keeps the same text as before.
TEST(StringAppend, KeepsOtherHoldersTextsAndLockedTexts)
{
    WString s(u"ab");
    // "ab" is an exact buffer from its constructor, so the first append must allocate.
    s += WString(u"cd");  // from a fresh exact buffer of its own
    const WString before(s);
    s += WString(u"ef");
    EXPECT_EQ(Text(before), u"abcd");
    EXPECT_EQ(Text(s), u"abcdef");
    for (int i = 0; i < 100; ++i)
        s += WString(u"g");
    const std::u16string grown = u"abcdef" + std::u16string(100, u'g');
    EXPECT_EQ(Text(s), grown);
    const WString copy(s);
    // The copy shares the grown buffer, so appending to itself must detach before writing.
    s += s;
    EXPECT_EQ(Text(copy), grown);
    EXPECT_EQ(Text(s), grown + grown);

    char16_t* room = s.Lock(0);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(std::u16string(room), grown + grown);
    // Writing a NUL at index 3 makes the locked text "abc", and the next append goes right after
    // it.
    room[3] = 0;
    s += WString(u"xy");  // appended after the first NUL, keeping the lock
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(Text(s), u"abcxy");
    EXPECT_EQ(s.Unlock(), S_OK);
    EXPECT_EQ(Text(s), u"abcxy");
    // Unlock trims to "abcxy": five characters plus the terminator is 6 units.
    EXPECT_EQ(s.GetBuffer()->GetSize(), 6u * sizeof(char16_t));
    s += WString(u"z");
    EXPECT_EQ(Text(s), u"abcxyz");
    EXPECT_EQ(Text(copy), grown);
}

struct InsertCase {
    // The index is a character position. Any value up to the length is valid.
    uint32_t index;
    const char16_t* into;
    const char16_t* text;
    ZQRESULT result;
    const char16_t* expected;
};

TEST(StringInsert, InsertsAtIndexOrRejectsOneBeyondTheEnd)
{
    // An index equal to the length appends, and one beyond it returns E_INVALIDARG with the text
    // unchanged. On an empty string only index 0 is accepted.
    const InsertCase cases[] = {
        {5, u"abcd", u"X", E_INVALIDARG, u"abcd"},
        {4, u"abcd", u"X", S_OK, u"abcdX"},
        {0, u"abcd", u"X", S_OK, u"Xabcd"},
        {2, u"abcd", u"XY", S_OK, u"abXYcd"},
        {0, u"", u"X", S_OK, u"X"},
        {1, u"", u"X", E_INVALIDARG, u""},
    };
    for (const auto& c : cases) {
        WString s(c.into);
        EXPECT_EQ(s.Insert(c.index, WString(c.text)), c.result) << c.index;
        EXPECT_EQ(Text(s), c.expected);
    }
}

TEST(StringInsert, TextFormTakesAtMostMaxLength)
{
    WString s(u"ab");
    // maxLength 2 takes "xy" from "xyz". A larger maxLength stops at the text's end.
    EXPECT_EQ(s.Insert(1, u"xyz", 2), S_OK);
    EXPECT_EQ(Text(s), u"axyb");
    WString t(u"ab");
    EXPECT_EQ(t.Insert(1, u"xyz", 5), S_OK);
    EXPECT_EQ(Text(t), u"axyzb");
    EXPECT_EQ(t.Insert(9, u"q", 1), E_INVALIDARG);
    EXPECT_EQ(Text(t), u"axyzb");
}

// --- Mid ---

struct MidCase {
    const char16_t* text;
    // A negative start counts back from the end of the text.
    int32_t start;
    int32_t count;
    const char16_t* expected;
};

TEST(StringMid, ClipsTheWindowToTheText)
{
    // The window is moved and then clipped to the text. For example, "abcdefghij" at -12 gives 10
    // - 12 = -2, so the window is -2..3, clipped to 0..3, which is "abc". At -20 the window
    // -10..-5 lies wholly before the text and is empty. A negative count gives empty, and maximum
    // start plus maximum count does not wrap.
    const MidCase cases[] = {
        {u"ab", -4, 4, u"ab"},
        {u"abcd", 2, 10, u"cd"},
        {u"abcd", 4, 1, u""},
        {u"abcd", 1, 0, u""},
        {u"abcd", 1, 2, u"bc"},
        {u"abcdefghij", -20, 5, u""},
        {u"abcdefghij", -12, 5, u"abc"},
        {u"abcd", -2, 2, u"cd"},
        {u"abcd", 2, -1, u""},
        {u"", -3, 3, u""},
        {u"abcd", 0, 0x7FFFFFFF, u"abcd"},
        {u"abcd", 9, 2, u""},
        {u"abcd", 0x7FFFFFFF, 0x7FFFFFFF, u""},
    };
    for (const auto& c : cases) {
        const WString part = WString(c.text).Mid(c.start, c.count);
        EXPECT_EQ(Text(part), c.expected)
            << std::u16string(c.text).size() << " " << c.start << "," << c.count;
        EXPECT_EQ(part.GetLength(), std::u16string(c.expected).size());
    }
}

TEST(StringMid, OneArgumentTakesTheRestAndEmptyResultsShareTheEmptyBuffer)
{
    // With one argument Mid takes the rest. -3 on "abcd" starts at 1, and -9 is clipped to 0.
    EXPECT_EQ(Text(WString(u"abcd").Mid(1)), u"bcd");
    EXPECT_EQ(Text(WString(u"abcd").Mid(-3)), u"bcd");
    EXPECT_EQ(Text(WString(u"abcd").Mid(-9)), u"abcd");
    EXPECT_EQ(BufferOf(WString(u"abcd").Mid(4)), BufferOf(WString::GetEmpty()));
    EXPECT_EQ(Text(NString("hello").Mid(1, 3)), "ell");
}

// --- Trim and ReplaceChars ---

TEST(StringTrim, RemovesBlanksTabsAndLineEnds)
{
    // Space, tab, carriage return and line feed are removed from both ends. Inner blanks stay, as
    // in "a b".
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u" \ta b\r\n", u"a b"}, {u"  ", u""},     {u"", u""},
        {u"abc", u"abc"},        {u"\n\nx", u"x"}, {u"x \t", u"x"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Text(WString(text).Trim()), expected);
    // A result that trims to nothing shares the empty buffer.
    EXPECT_EQ(BufferOf(WString(u" \r\n\t").Trim()), BufferOf(WString::GetEmpty()));
}

TEST(StringTrim, TrimRightDropsTrailingCharactersOfTheSet)
{
    // Any mix of the set's characters is removed from the end. An empty set removes nothing.
    EXPECT_EQ(Text(WString(u"abcc").TrimRight(WString(u"c"))), u"ab");
    EXPECT_EQ(Text(WString(u"ab.,.,").TrimRight(WString(u",."))), u"ab");
    EXPECT_EQ(Text(WString(u"abc").TrimRight(WString())), u"abc");
    const WString s(u"abc");
    const WString copy = s.TrimRight(WString(u"x"));
    EXPECT_EQ(Text(copy), u"abc");
    // TrimRight returns a new buffer even when nothing was removed.
    EXPECT_NE(BufferOf(copy), BufferOf(s));  // a copy of its own
}

TEST(StringReplaceChars, ReplacesEveryCharacterOfTheSet)
{
    WString s(u"a/b\\c");
    s.ReplaceChars(u"\\/", u'_');
    EXPECT_EQ(Text(s), u"a_b_c");
    WString t(u"/a//");
    t.ReplaceChars(u"/", u'-');
    EXPECT_EQ(Text(t), u"-a--");
    WString u(u"a/b");
    // A '\0' replacement is ignored, so the text is not cut short.
    u.ReplaceChars(u"/", u'\0');
    EXPECT_EQ(Text(u), u"a/b");
    WString locked(u"x/y");
    const char16_t* p = locked.Lock(8);
    // On a locked string the characters are replaced in the locked room, and the pointer stays
    // valid.
    locked.ReplaceChars(u"/", u'.');
    EXPECT_EQ(locked.GetString(), p);
    EXPECT_EQ(Text(locked), u"x.y");
}

// --- Delete ---

TEST(StringDelete, RemovesARangeWithinTheText)
{
    // The range must lie wholly inside the text, and the index must be below the length. When the
    // result is false the text is unchanged: index 4 on "abcd", 2 + 3 past the end, and
    // 0xFFFFFFFF, which must not wrap. A count of 0 at a valid index succeeds.
    struct Case {
        uint32_t index, count;
        bool result;
        const char16_t* expected;
    } const cases[] = {
        {1, 2, true, u"ad"},   {4, 0, false, u"abcd"}, {2, 3, false, u"abcd"},           {0, 4, true, u""},
        {2, 0, true, u"abcd"}, {3, 1, true, u"abc"},   {0xFFFFFFFFu, 2, false, u"abcd"},
    };
    for (const auto& c : cases) {
        WString s(u"abcd");
        EXPECT_EQ(s.Delete(c.index, c.count), c.result) << c.index << "," << c.count;
        EXPECT_EQ(Text(s), c.expected);
    }
}

// --- Comparing ---

TEST(StringCompare, CaseSensitiveAndAsciiFoldedComparison)
{
    // Compare returns -1, 0 or 1. Folding lowers ASCII letters only, so é and É stay different.
    // '_' (0x5F) lies between 'A' and 'a', so folding to lower case puts it before "a". 0xFFFF
    // sorts above 'a' because units compare unsigned.
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool caseSensitive;
        int expected;
    } const cases[] = {
        {u"abc", u"ABC", false, 0},       {u"abc", u"abd", true, -1}, {u"ab", u"abc", true, -1},
        {u"abc", u"ab", true, 1},         {u"abc", u"abc", true, 0},  {u"ABC", u"abc", true, -1},
        {u"\u00e9", u"\u00c9", false, 1},  // only ASCII letters fold
        {u"\uffff", u"a", true, 1},        // units compare unsigned
        {u"_", u"a", false, -1},           // folding goes to lower case, as _wcsicmp does
    };
    for (const auto& c : cases)
        EXPECT_EQ(WString(c.a).Compare(WString(c.b), c.caseSensitive), c.expected)
            << std::string(c.a, c.a + 1) << " " << c.caseSensitive;
}

TEST(StringCompare, EqualityWithTextsAndStrings)
{
    // A null pointer compares equal to the empty string and unequal to any other. Equality is case
    // sensitive and requires the same length.
    const WString empty;
    const WString abc(u"abc");
    EXPECT_TRUE(empty == static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(empty == u"");
    EXPECT_FALSE(abc == static_cast<const char16_t*>(nullptr));
    EXPECT_FALSE(empty == u"a");
    EXPECT_TRUE(abc == u"abc");
    EXPECT_FALSE(abc == u"ab");
    EXPECT_FALSE(abc == u"abcd");
    EXPECT_FALSE(abc == u"ABC");
    EXPECT_TRUE(abc == WString(u"abc"));
    EXPECT_TRUE(abc.DiffersFrom(WString(u"abd")));
    EXPECT_FALSE(abc.DiffersFrom(abc));
}

TEST(StringCompare, OrdersByUnsigned16BitUnitsWithPrefixFirst)
{
    // The order is by unsigned 16-bit units with prefixes first. The emoji is stored as surrogates
    // starting at 0xD83D, so it sorts above é (0xE9) and below 0xFFFF.
    const char16_t* const ordered[] = {u"",   u"A",      u"AB",         u"B",     u"a",
                                       u"ab", u"\u00e9", u"\U0001F600", u"\uffff"};
    for (size_t i = 0; i < std::size(ordered); ++i) {
        for (size_t j = 0; j < std::size(ordered); ++j) {
            const WString a(ordered[i]);
            const WString b(ordered[j]);
            EXPECT_EQ(a < b, i < j) << i << " " << j;
            EXPECT_EQ(a <= b, i <= j) << i << " " << j;
            EXPECT_EQ(std::less<WString>()(a, b), i < j);
        }
    }
    const WString same(u"x");
    // Two strings on one buffer are equal, so < is false and <= is true.
    const WString alias(same);
    EXPECT_FALSE(same < alias);
    EXPECT_TRUE(same <= alias);
}

TEST(StringCompare, MapsKeyedByStringsOrderOrdinally)
{
    // Keys come out in unit order: 'B' (0x42), 'a', 'b', then à (0xE0).
    std::map<WString, int> map;
    map[WString(u"b")] = 2;
    map[WString(u"B")] = 1;
    map[WString(u"\u00e0")] = 3;
    map[WString(u"a")] = 0;
    std::u16string keys;
    for (const auto& [key, value] : map)
        keys += Text(key);
    EXPECT_EQ(keys, u"Bab\u00e0");
    EXPECT_EQ(map.at(WString(u"a")), 0);
}

// --- Searching ---

TEST(StringFind, FindsTheFirstOccurrence)
{
    const WString s(u"abcabc");
    // An empty needle is found at 0. Searching an empty string for "a" gives -1.
    EXPECT_EQ(s.Find(WString()), 0);
    EXPECT_EQ(s.Find(WString(u"bc")), 1);
    EXPECT_EQ(s.Find(WString(u"cab")), 2);
    EXPECT_EQ(s.Find(WString(u"abd")), -1);
    EXPECT_EQ(WString().Find(WString(u"a")), -1);
}

TEST(StringFind, NarrowFindFromAStart)
{
    const NString s("abcabc");
    // A match must begin at or after the start. Searching for the empty needle at start 6, the
    // length, gives 6. Starts beyond the length, or negative ones, give -1.
    EXPECT_EQ(s.Find(NString("abc"), 0), 0);
    EXPECT_EQ(s.Find(NString("abc"), 1), 3);
    EXPECT_EQ(s.Find(NString("abc"), 4), -1);
    EXPECT_EQ(s.Find(NString(), 6), 6);
    EXPECT_EQ(s.Find(NString("a"), 7), -1);
    EXPECT_EQ(s.Find(NString("a"), -1), -1);
}

TEST(StringFind, ReverseFindOfNarrowAndWideCharacters)
{
    const WString s(u"a-b-c");
    EXPECT_EQ(s.ReverseFind('-'), 3);
    EXPECT_EQ(s.ReverseFind(u'-'), 3);
    EXPECT_EQ(s.ReverseFind('a'), 0);
    EXPECT_EQ(WString(u"abc").ReverseFind('-'), -1);
    // The search covers the terminator, so '\0' is found at the length, 5.
    EXPECT_EQ(s.ReverseFind('\0'), 5);  // the terminator
    // A narrow char above 0x7F matches nothing, even where the wide text holds a unit of the same
    // number.
    EXPECT_EQ(WString(u"\u00e9").ReverseFind(static_cast<char>(0xE9)), -1);
    EXPECT_EQ(WString(u"a\u0080").ReverseFind(static_cast<char>(0x80)), -1);
    EXPECT_EQ(WString(u"a\u00e9").ReverseFind(u'\u00e9'), 1);
}

TEST(StringFind, FindOneOfSearchesFromStart)
{
    const NString s("ab cd\tx");
    // A start at or beyond the length, a negative start, and an empty set all give -1.
    EXPECT_EQ(s.FindOneOf(NString(" \t"), 0), 2);
    EXPECT_EQ(s.FindOneOf(NString(" \t"), 3), 5);
    EXPECT_EQ(s.FindOneOf(NString(" "), 9), -1);
    EXPECT_EQ(s.FindOneOf(NString(" "), 7), -1);
    EXPECT_EQ(s.FindOneOf(NString("q"), 0), -1);
    EXPECT_EQ(s.FindOneOf(NString(), 0), -1);
    EXPECT_EQ(s.FindOneOf(NString(" "), -1), -1);
}

TEST(StringFind, StartsWithAndEndsWith)
{
    const WString abc(u"abc");
    struct Case {
        const char16_t* other;
        bool starts, ends;
    } const cases[] = {
        {u"", true, true},       {u"a", true, false},    {u"ab", true, false}, {u"abc", true, true},
        {u"abcd", false, false}, {u"ABC", false, false}, {u"bc", false, true}, {u"c", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(abc.StartsWith(WString(c.other)), c.starts) << static_cast<int>(c.other[0]);
        EXPECT_EQ(abc.EndsWith(WString(c.other)), c.ends) << static_cast<int>(c.other[0]);
    }
    EXPECT_TRUE(abc.StartsWith(abc));
    EXPECT_TRUE(WString().EndsWith(WString()));
}

// --- Case conversion ---

TEST(StringCase, FoldsOnlyAsciiLetters)
{
    const WString mixed(u"aZ09_\u00e9\u00c9\u0442\u0422!");
    // Only ASCII letters change. Latin and Cyrillic letters, digits and punctuation are copied as
    // they are, and narrow UTF-8 bytes stay untouched.
    EXPECT_EQ(Text(mixed.ToUpper()), u"AZ09_\u00e9\u00c9\u0442\u0422!");
    EXPECT_EQ(Text(mixed.ToLower()), u"az09_\u00e9\u00c9\u0442\u0422!");
    EXPECT_EQ(Text(NString("abc\xc3\xa9").ToUpper()), "ABC\xc3\xa9");
    EXPECT_EQ(Text(NString("ABC").ToLower()), "abc");
    const WString s(u"abc");
    const WString upper = s.ToUpper();
    EXPECT_EQ(Text(s), u"abc");
    // Case conversion returns a new buffer and leaves the source unchanged. An empty source gives
    // the shared empty buffer.
    EXPECT_NE(BufferOf(upper), BufferOf(s));
    EXPECT_EQ(BufferOf(WString().ToUpper()), BufferOf(WString::GetEmpty()));
}

// --- Numbers from text ---

TEST(StringNumbers, ToDoubleReadsTheLeadingNumber)
{
    struct Case {
        const char16_t* text;
        double expected;
    } const cases[] = {
        {u"12.5kg", 12.5}, {u"abc", 0.0}, {u"  -3.25", -3.25}, {u"+1e3", 1000.0},
        {u"", 0.0},        {u".5", 0.5},  {u"7", 7.0},         {u"1,5", 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(WString(c.text).ToDouble(), c.expected);
    EXPECT_DOUBLE_EQ(NString("2.75 m").ToDouble(), 2.75);
}

TEST(StringNumbers, ToIntegerReadsDecimalDigits)
{
    EXPECT_EQ(WString(u" 42x").ToInteger(), 42);
    EXPECT_EQ(WString(u"-17").ToInteger(), -17);
    EXPECT_EQ(WString(u"x1").ToInteger(), 0);
    // Values too large for 32 bits come back as INT32_MAX. ToInt64 reaches INT64_MIN exactly.
    EXPECT_EQ(WString(u"99999999999").ToInteger(), INT32_MAX);
    EXPECT_EQ(WString(u"-9223372036854775808").ToInt64(), INT64_MIN);
}

// --- Empty strings ---

TEST(StringEmpty, IsEmptyLooksAtTheFirstCharacter)
{
    EXPECT_TRUE(WString().IsEmpty());
    EXPECT_FALSE(WString(u"a").IsEmpty());
    WString locked(u"abc");
    // IsEmpty looks only at the first character, so a NUL written through the lock makes the
    // string empty before Unlock.
    char16_t* p = locked.Lock();
    p[0] = 0;
    EXPECT_TRUE(locked.IsEmpty());
}

TEST(StringEmpty, GetStringOnBothWidthsEndsInNul)
{
    // Empty strings of both widths return a pointer to a terminator, never null.
    EXPECT_EQ(WString().GetString()[0], u'\0');
    EXPECT_EQ(NString().GetString()[0], '\0');
    EXPECT_STREQ(NString("abc").GetString(), "abc");
    EXPECT_EQ(NString("abc").GetLength(), 3u);
}

}  // namespace
