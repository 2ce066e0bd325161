// Pairs, holders, wrappers, the taggable const wrapper, the named string map
// and the rectangle: counts, downcasts, texts, ordering and copies.
#include <gtest/gtest.h>

#include <limits>

#include <map>
#include <stdexcept>
#include <vector>

#include "ReleaseRecorder.h"
#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/Holder.h"
#include "ZQFramework/Utilities/Storage/NamedStringMap.h"
#include "ZQFramework/Utilities/Storage/Pair.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringPairLess.h"
#include "ZQFramework/Utilities/Storage/TaggableConstWrapper.h"
#include "ZQFramework/Utilities/Storage/ToString.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

using ZQ::ConstRCPtr;
using ZQ::RCPtr;
using ZQ::WString;
using ZQTest::LRecordedProbe;
using ZQTest::ReleaseLog;

namespace {

// The multi-column list's index text: signed decimal, no leading zeros.
WString IndexToString(const int& index)
{
    // Takes the index by const reference, the form the text function of IndexPair is declared
    // with.
    return WString::FromInteger(index);
}

using IndexPair = ZQ::LPair<int, int, &IndexToString, ZQ::LTaggableObject>;
using TextNumberPair = ZQ::LPair<WString, uint32_t, &ZQ::ToString<WString>, ZQ::LTaggableObject>;
using PointerPair =
    ZQ::LPair<ConstRCPtr<LRecordedProbe>, RCPtr<LRecordedProbe>, &ZQ::ToString<ConstRCPtr<LRecordedProbe>>>;

// A probe whose text the test sets.
class LNamedProbe : public LRecordedProbe {
public:
    using LRecordedProbe::LRecordedProbe;
    // The text is whatever name holds at call time, so tests can rename a wrapped object and check
    // that wrappers follow.
    WString ToString() const override { return name; }
    WString name;
};

}  // namespace

// --- pairs ---

TEST(Pair, DefaultPairHoldsDefaultValues)
{
    const ZQ::Pair<WString, WString> texts;
    EXPECT_TRUE(texts.first.IsEmpty());
    // A default WString shares the common empty buffer instead of owning one.
    EXPECT_TRUE(texts.first.SharesBufferWith(WString::GetEmpty()));
    const ZQ::Pair<int, bool> numbers;
    EXPECT_EQ(numbers.first, 0);
    EXPECT_FALSE(numbers.second);
}

TEST(Pair, DestructionReleasesSecondThenFirst)
{
    // The log gets each probe's id on every release and on destruction, so the order of releases
    // can be checked.
    ReleaseLog log;
    {
        const RCPtr<LRecordedProbe> a(new LRecordedProbe(&log, 1));
        const RCPtr<LRecordedProbe> b(new LRecordedProbe(&log, 2));
        const ZQ::Pair<RCPtr<LRecordedProbe>, RCPtr<LRecordedProbe>> pair(a, b);
        // The pair holds its own copy of each pointer, so a's count is 2.
        EXPECT_EQ(a->GetReferenceCount(), 2);
        // Entries from construction are dropped, leaving only the releases at the end of the
        // scope.
        log.releases.clear();
    }
    // The pair's second, its first, then the test's b and a.
    EXPECT_EQ(log.releases, (std::vector<int>{2, 1, 2, 1}));
}

TEST(Pair, StringPairsOrderOrdinallyByFirstThenSecond)
{
    using TextPair = ZQ::Pair<WString, WString>;
    // StringPairLess compares first, then second, by unit value, so "A" (0x41) sorts before every
    // "a" (0x61).
    std::map<TextPair, int, ZQ::StringPairLess> keys;
    const char16_t* const entries[][2] = {
        {u"b", u"a"}, {u"a", u"z"}, {u"a", u"c"}, {u"A", u"x"}, {u"a", u"b"}};
    for (const auto& entry : entries)
        keys[TextPair(entry[0], entry[1])] = 0;
    // Assigning to an existing key keeps a single entry, so the size stays 5.
    keys[TextPair(u"a", u"b")] = 1;  // the same key again
    std::vector<std::u16string> order;
    for (const auto& [key, value] : keys)
        order.push_back(std::u16string(key.first.GetString()) + u"," + key.second.GetString());
    EXPECT_EQ(order, (std::vector<std::u16string>{u"A,x", u"a,b", u"a,c", u"a,z", u"b,a"}));
    EXPECT_EQ(keys.size(), 5u);
}

TEST(CountedPair, TextIsTheFirstValuesText)
{
    const struct {
        int first;
        int second;
        const char16_t* text;
    } cases[] = {{-1, 5, u"-1"}, {0, -1, u"0"}, {42, 7, u"42"}, {-2147483647 - 1, 0, u"-2147483648"}};
    for (const auto& c : cases) {
        // Create returns the only reference, with a null tag.
        const auto pair = IndexPair::Create(c.first, c.second);
        EXPECT_TRUE(pair->ToString() == c.text) << c.first;
        EXPECT_EQ(pair->GetReferenceCount(), 1);
        EXPECT_TRUE(pair->GetTag().IsNull());
    }
    const auto row = TextNumberPair::Create(WString(u"Tempo"), 120u);
    // The text comes from first only; second plays no part in it.
    EXPECT_TRUE(row->ToString() == u"Tempo");
    EXPECT_EQ(row->second, 120u);
}

TEST(CountedPair, PointersShareOnePairAndItsValues)
{
    const auto pair = IndexPair::Create(-1, -1);
    // The base pointer shares the same object, so the count rises to 2.
    const RCPtr<ZQ::LTaggableObject> row(pair);
    EXPECT_EQ(pair->GetReferenceCount(), 2);
    // Downcasting back gives write access to the same values, so the change shows through both
    // pointers.
    RCPtr<IndexPair>::Downcast(row)->first = 3;
    EXPECT_EQ(pair->first, 3);
    EXPECT_TRUE(row->ToString() == u"3");
    // Counted pairs support neither copying nor undo; both calls throw std::logic_error.
    EXPECT_THROW(pair->CreateCopy(), std::logic_error);
    EXPECT_THROW(pair->Undo(), std::logic_error);
}

TEST(CountedPair, PointerPairHoldsAndReleasesItsObjects)
{
    ReleaseLog log;
    const RCPtr<LNamedProbe> font(new LNamedProbe(&log, 1));
    font->name = WString(u"Liberation Sans");
    const RCPtr<LRecordedProbe> file(new LRecordedProbe(&log, 2));
    {
        // The pair holds one counted reference to each object, raising both counts to 2.
        const auto entry = PointerPair::Create(ConstRCPtr<LRecordedProbe>(font), file);
        EXPECT_EQ(font->GetReferenceCount(), 2);
        EXPECT_EQ(file->GetReferenceCount(), 2);
        EXPECT_TRUE(entry->ToString() == u"Liberation Sans");
        // Nulling first releases font's extra reference at once. A null first gives empty text.
        entry->first = nullptr;
        EXPECT_TRUE(entry->ToString().IsEmpty());
        log.releases.clear();
    }
    // At scope end the pair has only file (id 2) left to release.
    EXPECT_EQ(log.releases, (std::vector<int>{2}));  // first was already null
    EXPECT_EQ(font->GetReferenceCount(), 1);
    EXPECT_EQ(file->GetReferenceCount(), 1);
}

// --- holders ---

TEST(Holder, HoldsACopyOfItsValue)
{
    int value = 5;
    // Create copies the value, so changing the local afterwards leaves the holder at 5.
    const auto holder = ZQ::LHolder<int>::Create(value);
    value = 6;
    EXPECT_EQ(holder->GetValue(), 5);
    EXPECT_EQ(holder->GetReferenceCount(), 1);

    const auto flag = ZQ::LHolder<bool>::Create();
    EXPECT_FALSE(flag->GetValue());
    // attached points to the same holder through the base type; after a downcast it shows the
    // value set through flag.
    const ConstRCPtr<ZQ::LRefCountedObject> attached(flag);
    flag->SetValue(true);
    EXPECT_TRUE(ConstRCPtr<ZQ::LHolder<bool>>::Downcast(attached)->GetValue());
    EXPECT_EQ(ZQ::LHolder<unsigned int>::Create(7u)->GetValue(), 7u);
}

TEST(Holder, TextIsTheBaseTextNamingTheHolderClass)
{
    // LHolder keeps the base ToString, whose text names the class by its type name.
    const struct {
        WString text;
        const char* expected;
    } cases[] = {
        {ZQ::LHolder<int>::Create(1)->ToString(),
         "LRefCountedObject::ToString() not overridden. Returning TypeName: ZQ::LHolder<int>"},
        {ZQ::LHolder<bool>::Create()->ToString(),
         "LRefCountedObject::ToString() not overridden. Returning TypeName: ZQ::LHolder<bool>"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.text == WString(c.expected)) << c.expected;
}

TEST(Holder, LastReleaseDestroysTheHeldValue)
{
    ReleaseLog log;
    // The holder owns the only reference to probe 9.
    auto holder = ZQ::LHolder<RCPtr<LRecordedProbe>>::Create(
        RCPtr<LRecordedProbe>(new LRecordedProbe(&log, 9)));
    RCPtr<ZQ::LRefCountedObject> second(holder);
    EXPECT_EQ(holder->GetValue()->GetReferenceCount(), 1);
    // Dropping one of two references destroys nothing; the held value lives until the holder's
    // count reaches zero.
    holder = nullptr;
    EXPECT_TRUE(log.destroyed.empty());
    second = nullptr;
    EXPECT_EQ(log.destroyed, (std::vector<int>{9}));
}

// --- wrappers ---

TEST(Wrapper, WrappedClassIsCountedAndItsDestructorRuns)
{
    ReleaseLog log;
    using Items = ZQ::Array<ConstRCPtr<LRecordedProbe>>;
    // LWrapper makes the Array reference counted while its own members, such as AddItem and
    // GetCount, stay reachable through the pointer.
    auto list = ZQ::LWrapper<Items>::Create();
    list->AddItem(ConstRCPtr<LRecordedProbe>(new LRecordedProbe(&log, 4)));
    RCPtr<ZQ::LRefCountedObject> carried(list);
    list = nullptr;
    EXPECT_EQ(RCPtr<ZQ::LWrapper<Items>>::Downcast(carried)->GetCount(), 1u);
    // The last reference destroys the wrapper, whose Array then releases probe 4.
    carried = nullptr;
    EXPECT_EQ(log.destroyed, (std::vector<int>{4}));

    // The dropped file names handed to the control tree.
    const auto names = ZQ::LWrapper<ZQ::WStringArray>::Create();
    names->Add(WString(u"/tmp/a.syx"));
    // Find gives the index of the matching name.
    EXPECT_EQ(names->Find(WString(u"/tmp/a.syx")), 0);
}

TEST(StringWrapper, TextIsTheWrappedString)
{
    const WString text(u"Port 1");
    const auto wrapper = ZQ::LStringWrapper::Create(text);
    EXPECT_TRUE(wrapper->ToString() == text);
    // The wrapper reuses the string's buffer instead of copying the characters.
    EXPECT_TRUE(wrapper->SharesBufferWith(text));
    EXPECT_TRUE(wrapper->GetTag().IsNull());
    EXPECT_TRUE(ZQ::LStringWrapper::Create(WString())->ToString().IsEmpty());
    EXPECT_TRUE(ZQ::StringToString(text) == text);
    // ToString of a WString returns the same buffer, not a copy.
    EXPECT_TRUE(ZQ::ToString(text).SharesBufferWith(text));
}

TEST(StringWrapper, CreateTaggableGivesTheOnlyReference)
{
    // CreateTaggable hands back the base pointer; a count of 1 shows no extra reference is left
    // behind.
    const RCPtr<ZQ::LTaggableObject> item = ZQ::LStringWrapper::CreateTaggable(WString(u"Item"));
    EXPECT_EQ(item->GetReferenceCount(), 1);
    EXPECT_TRUE(item->ToString() == u"Item");
}

TEST(StringWrapper, DowncastFindsTheWrapperAndNothingElse)
{
    const RCPtr<ZQ::LRefCountedObject> object(ZQ::LStringWrapper::Create(WString(u"x")));
    EXPECT_EQ(object->GetReferenceCount(), 1);
    // A successful downcast adds a reference (count 2); the failed one below returns null and
    // leaves the count at 2.
    const auto wrapper = RCPtr<ZQ::LStringWrapper>::Downcast(object);
    ASSERT_FALSE(wrapper.IsNull());
    EXPECT_EQ(object->GetReferenceCount(), 2);
    EXPECT_TRUE(RCPtr<ZQ::LHolder<int>>::Downcast(object).IsNull());
    EXPECT_EQ(object->GetReferenceCount(), 2);
    // Downcasting a null pointer gives null.
    EXPECT_TRUE(RCPtr<ZQ::LStringWrapper>::Downcast(RCPtr<ZQ::LRefCountedObject>()).IsNull());

    // A downcast that fails empties the pointer it is assigned to.
    ReleaseLog log;
    RCPtr<LRecordedProbe> held(new LRecordedProbe(&log, 3));
    // Assigning the null result releases the probe that held had, and that destroys it.
    held = RCPtr<LRecordedProbe>::Downcast(object);
    EXPECT_TRUE(held.IsNull());
    EXPECT_EQ(log.destroyed, (std::vector<int>{3}));
}

TEST(StringWrapper, ConversionAndAssignmentCountOnce)
{
    const ConstRCPtr<ZQ::LStringWrapper> none;
    // Converting a null pointer to a base type stays null, and its text is empty.
    EXPECT_TRUE(ConstRCPtr<ZQ::LTaggableObject>(none).IsNull());
    EXPECT_TRUE(ZQ::ToString(none).IsEmpty());

    const auto a = ZQ::LStringWrapper::Create(WString(u"a"));
    const auto b = ZQ::LStringWrapper::Create(WString(u"b"));
    ConstRCPtr<ZQ::LStringWrapper> held(a);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    // Assigning the object already held leaves the count at 2.
    held = a;
    EXPECT_EQ(a->GetReferenceCount(), 2);
    // Reassigning releases a and takes a reference to b.
    held = b;
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(b->GetReferenceCount(), 2);
    const ConstRCPtr<ZQ::LTaggableObject> asTaggable(held);
    EXPECT_EQ(b->GetReferenceCount(), 3);
    EXPECT_TRUE(ZQ::ToString(asTaggable) == u"b");
}

// --- the taggable const wrapper ---

TEST(TaggableConstWrapper, WrapsOneReferenceAndShowsTheObjectsText)
{
    ReleaseLog log;
    const RCPtr<LNamedProbe> bitmap(new LNamedProbe(&log, 5));
    bitmap->name = WString(u"AliceBlue");
    {
        // The wrapper holds one reference to the object and reads its text on each ToString call,
        // so renaming the object changes what it shows.
        const auto wrapper = ZQ::LTaggableConstWrapper::Create(ConstRCPtr<ZQ::LRefCountedObject>(bitmap));
        EXPECT_EQ(bitmap->GetReferenceCount(), 2);
        EXPECT_EQ(wrapper->GetReferenceCount(), 1);
        EXPECT_TRUE(wrapper->GetTag().IsNull());
        EXPECT_TRUE(wrapper->ToString() == u"AliceBlue");
        bitmap->name = WString(u"AntiqueWhite");  // the text follows the object
        EXPECT_TRUE(wrapper->ToString() == u"AntiqueWhite");
        // GetObject returns the very object passed in, seen through its const base type.
        EXPECT_EQ(wrapper->GetObject().Get(), static_cast<const ZQ::LRefCountedObject*>(bitmap.Get()));
        EXPECT_THROW(wrapper->Undo(), std::logic_error);
    }
    // Destroying the wrapper gives back its reference.
    EXPECT_EQ(bitmap->GetReferenceCount(), 1);
}

TEST(TaggableConstWrapper, NullObjectGivesEmptyText)
{
    const auto wrapper = ZQ::LTaggableConstWrapper::Create(nullptr);
    EXPECT_TRUE(wrapper->ToString().IsEmpty());
    EXPECT_TRUE(wrapper->GetObject().IsNull());
}

TEST(TaggableConstWrapper, DowncastOfOtherRowObjectsGivesNull)
{
    const RCPtr<ZQ::LTaggableObject> wrapped(ZQ::LTaggableConstWrapper::Create(nullptr));
    // A downcast succeeds only to the object's real type; the string wrapper is not a taggable
    // const wrapper, and the failed attempt leaves its count at 1.
    EXPECT_FALSE(RCPtr<ZQ::LTaggableConstWrapper>::Downcast(wrapped).IsNull());
    const RCPtr<ZQ::LTaggableObject> text = ZQ::LStringWrapper::CreateTaggable(WString(u"t"));
    EXPECT_TRUE(RCPtr<ZQ::LTaggableConstWrapper>::Downcast(text).IsNull());
    EXPECT_EQ(text->GetReferenceCount(), 1);
}

TEST(TaggableConstWrapper, ShowsAListsTextAsItChanges)
{
    // The list's text starts empty, and the wrapper shows each SetText at once because it reads
    // the text on demand.
    const auto list = ZQ::LRCPtrArray<ZQ::LTaggableObject, 1, 0>::Create();
    const auto row = ZQ::LTaggableConstWrapper::Create(ConstRCPtr<ZQ::LRefCountedObject>(list));
    EXPECT_TRUE(row->ToString().IsEmpty());
    list->SetText(WString(u"Looks"));
    EXPECT_TRUE(row->ToString() == u"Looks");
}

// --- the named string map ---

TEST(NamedStringMap, TextsIterateByLanguageIdOneEach)
{
    // texts is ordered by language id: iteration runs by ascending id, and a second assignment to
    // id 9 keeps one entry holding the last text.
    ZQ::NamedStringMap entry;
    EXPECT_TRUE(entry.helpText.IsEmpty());
    EXPECT_TRUE(entry.texts.empty());
    entry.texts[0x7C04] = WString(u"zh-Hant");
    entry.texts[9] = WString(u"en");
    entry.texts[4] = WString(u"zh");
    entry.texts[9] = WString(u"English");
    std::vector<uint32_t> order;
    for (const auto& [language, text] : entry.texts)
        order.push_back(language);
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 9, 0x7C04}));
    EXPECT_TRUE(entry.texts.at(9) == u"English");
}

TEST(NamedStringMap, CopiesAreIndependent)
{
    ZQ::NamedStringMap original;
    original.helpText = WString(u"Title of the main window");
    original.texts[9] = WString(u"Updater");
    // The copy shares helpText's buffer at first, but its map is separate, so later changes to the
    // copy leave the original alone.
    ZQ::NamedStringMap copy(original);
    EXPECT_TRUE(copy.helpText.SharesBufferWith(original.helpText));
    copy.texts[9] = WString(u"Changed");
    copy.texts[7] = WString(u"Aktualisierung");
    copy.helpText = WString(u"other");
    EXPECT_TRUE(original.texts.at(9) == u"Updater");
    EXPECT_EQ(original.texts.size(), 1u);
    EXPECT_TRUE(original.helpText == u"Title of the main window");
    // Assignment replaces the whole map, so both entries arrive.
    original = copy;
    EXPECT_EQ(original.texts.size(), 2u);
}

// --- rectangles ---

TEST(Rect, NormalizeSnapsEdgesToIntegersWithNonNegativeExtents)
{
    // First row traced: the x edges 10.5 - 3 = 7.5 and 10.5 become 7 and 10, so width 3; the y
    // edges 0 and 2.25 become 0 and 2. Rounding is per edge: in the third row, 0.2 and 0.8 both
    // land on 0, leaving width 0.
    const struct {
        ZQ::RectD in;
        ZQ::RectD out;
    } cases[] = {
        {{10.5, 0, -3, 2.25}, {7, 0, 3, 2}},           {{-0.5, -1.0, 1.0, 1.0}, {-1, -1, 1, 1}},
        {{0.2, 0.7, 0.6, 0.1}, {0, 0, 0, 0}},          {{3, 4, 5, 6}, {3, 4, 5, 6}},
        {{2.9999999999999996, 0, 1, 1}, {3, 0, 1, 1}},  // within one epsilon below an integer
        {{5, 5, -7.5, -2.5}, {-3, 2, 8, 3}},
    };
    for (const auto& c : cases) {
        ZQ::RectD rect = c.in;
        rect.Normalize();
        EXPECT_EQ(rect, c.out) << c.in.x << "," << c.in.y << "," << c.in.width << "," << c.in.height
                               << " gave " << rect.x << "," << rect.y << "," << rect.width << ","
                               << rect.height;
    }
    const ZQ::RectL plain{1, 2, 3, 4};
    // RectL takes x, y, width and height in that order.
    EXPECT_EQ(plain.width, 3);
}

// Edges that no 64-bit integer holds stop at the end of the range, and NaN edges become 0.
TEST(Rect, NormalizeSaturatesEdgesOutsideTheIntegerRangeAndZeroesNaN)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // INT64_MAX has no exact double, so the cast rounds up to 2^63, which is what the saturated
    // cases expect.
    const double top = static_cast<double>(std::numeric_limits<int64_t>::max());     // 2^63
    const double bottom = static_cast<double>(std::numeric_limits<int64_t>::min());  // -2^63
    // Huge origin row: x clamps to 2^63, and its right edge clamps to the same value, so width is
    // 0. An infinite negative extent clamps the left edge to -2^63, so the width is 0 - (-2^63),
    // written -bottom.
    const struct {
        const char* what;
        ZQ::RectD in;
        ZQ::RectD out;
    } cases[] = {
        {"NaN origin", {kNaN, kNaN, 10.5, 10}, {0, 0, 10, 10}},
        {"NaN extents", {1.5, 2.5, kNaN, kNaN}, {1, 2, 0, 0}},
        {"infinite origin and extent of opposite signs", {kInf, 0, -kInf, 1}, {0, 0, 0, 1}},
        {"huge origin", {1e300, -1e300, 1, 1}, {top, bottom, 0, 0}},
        {"infinite extents", {0, 0, kInf, kInf}, {0, 0, top, top}},
        {"infinite negative extents", {0, 0, -kInf, -kInf}, {bottom, bottom, -bottom, -bottom}},
        {"infinite origin", {-kInf, kInf, 3, 3}, {bottom, top, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZQ::RectD rect = c.in;
        rect.Normalize();
        // Comparing each field alone makes a failure name the exact edge that differs.
        EXPECT_EQ(rect.x, c.out.x);
        EXPECT_EQ(rect.y, c.out.y);
        EXPECT_EQ(rect.width, c.out.width);
        EXPECT_EQ(rect.height, c.out.height);
    }
}
