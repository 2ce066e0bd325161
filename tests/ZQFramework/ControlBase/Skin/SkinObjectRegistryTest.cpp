// The interned-object registry through a toy kind: order, insertion index, adoption, refusals, lifetime, storage access.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/SkinObjectRegistry.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace {

using ZQ::WString;

// Declared ahead so that LToy's member definitions below can name the registry alias.
struct ToyTraits;
using ToyRegistry = ZQ::SkinObjectRegistry<ToyTraits>;

// Counts every live LToy, stack objects and temporaries included. The constructor and destructor
// keep it current, and TearDown expects zero, so any object kept alive past a test shows up as a
// failure.
int gToysAlive = 0;

// A kind whose content is one number; negative numbers are refused by its validity rule.
class LToy : public virtual ZQ::LRefCountedObject {
public:
    LToy(const WString& name, int32_t value) : mName(name), mValue(value) { ++gToysAlive; }
    ~LToy() override { --gToysAlive; }

    // The registry needs the complete traits: these are defined after them.
    static ZQ::RCPtr<LToy> CreateNamed(const WString& name, int32_t value);
    // Passes an empty name, and the registry names the object itself. The tests expect "*"
    // followed by this class's ToString text, for example "*4" for value 4.
    static ZQ::RCPtr<LToy> CreateAnonymous(int32_t value);

    // The expected anonymous names such as "*4" and "*6" match this text.
    WString ToString() const override { return WString::FromInteger(mValue); }
    // Defined below to hand the object to ToyRegistry::Leave. The lifetime test relies on this to
    // see the entry disappear when the last outside RCPtr is released.
    ZQRESULT ReleaseInternalReferences() override;

    WString mName;
    int32_t mValue;
};

struct ToyTraits {
    using Object = LToy;
    // Orders by value first, then by name, so entries with equal content sit together sorted by
    // name. Inserting d=5, b=5, c=5, a=7, z=1 in that order gives "z=1 b=5 c=5 d=5 a=7".
    static bool IsLess(const LToy& a, const LToy& b)
    {
        if (a.mValue != b.mValue)
            return a.mValue < b.mValue;
        return a.mName < b.mName;
    }
    // Content equality ignores the name, so any two toys with value 5 have the same content. This
    // is what lets a named request adopt the anonymous value-5 entry, and what makes "taken" with
    // value 4 a different content under a used name.
    static bool IsEqual(const LToy& a, const LToy& b) { return a.mValue == b.mValue; }
    // Exact comparison, so Find and Rename treat "KNOWN" and "OLD" as different from "known" and
    // "old".
    static bool NamesMatch(const WString& a, const WString& b) { return a == b; }
    // This rule only checks for an empty name and a negative value; names beginning with '*' are
    // refused as well, so that refusal comes from the registry itself.
    static bool IsValidNamed(const LToy& candidate)
    {
        return !candidate.mName.IsEmpty() && candidate.mValue >= 0;
    }
    // Only the value is checked for anonymous toys, so CreateAnonymous(-2) returns null.
    static bool IsValidAnonymous(const LToy& candidate) { return candidate.mValue >= 0; }
    static const WString& GetName(const LToy& toy) { return toy.mName; }
    static void SetName(LToy& toy, const WString& name) { toy.mName = name; }
};

ZQ::RCPtr<LToy> LToy::CreateNamed(const WString& name, int32_t value)
{
    // The registry gets the only reference to the new candidate, so a refused or merged candidate
    // is destroyed on return, as gToysAlive in the refusal test confirms.
    return ToyRegistry::CreateNamed(ZQ::RCPtr<LToy>(new LToy(name, value)));
}

ZQ::RCPtr<LToy> LToy::CreateAnonymous(int32_t value)
{
    return ToyRegistry::CreateAnonymous(ZQ::RCPtr<LToy>(new LToy(WString(), value)));
}

ZQRESULT LToy::ReleaseInternalReferences()
{
    // Hands the object back to the registry; the lifetime test shows the entry vanishing once no
    // outside RCPtr holds the object.
    return ToyRegistry::Leave(*this);
}

std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// "name=value" of every entry, in registry order.
std::string Entries()
{
    std::string text;
    // Walks the registry by index, so the text shows sort order rather than creation order; an
    // empty registry gives an empty string.
    for (uint32_t i = 0; i < ToyRegistry::GetCount(); ++i) {
        const LToy& toy = *ToyRegistry::GetAt(i);
        text += (text.empty() ? "" : " ") + Utf8(toy.mName) + "=" + std::to_string(toy.mValue);
    }
    return text;
}

// Joins the names with single spaces so GetAllNames results compare as one string.
std::string Names(const ZQ::WStringArray& names)
{
    std::string text;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        text += (i ? " " : "") + Utf8(names.GetAt(i));
    return text;
}

class SkinObjectRegistryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Cleared first because the loader installed by one test captures that test's locals and
        // this fixture by reference, and the registry is shared by every test.
        ToyRegistry::SetStorageAccess(nullptr, nullptr);
        // Dropping the fixture's references must empty the registry, since the registry keeps no
        // object alive by itself.
        mHeld.clear();
        // The registry never keeps an object alive by itself.
        EXPECT_EQ(ToyRegistry::GetCount(), 0u) << Entries();
        EXPECT_EQ(gToysAlive, 0);
    }

    // Keeps a reference for the whole test so the entry stays registered, and returns the same
    // pointer for use in expectations.
    ZQ::RCPtr<LToy> Hold(const ZQ::RCPtr<LToy>& toy)
    {
        mHeld.push_back(toy);
        return toy;
    }

    std::vector<ZQ::RCPtr<LToy>> mHeld;
};

TEST_F(SkinObjectRegistryTest, InsertionIndexOfEmptyOneAndTwoEntryRegistries)
{
    // A candidate that is never registered; against an empty registry every candidate goes at
    // index 0.
    const LToy five(WString(u"k"), 5);
    EXPECT_EQ(ToyRegistry::GetInsertionIndex(five), 0u);

    Hold(LToy::CreateNamed(WString(u"m"), 5));
    EXPECT_EQ(ToyRegistry::GetInsertionIndex(LToy(WString(u"k"), 5)), 0u);  // same value, name first
    // An exact match in value and name gives the index after the match, not before it.
    EXPECT_EQ(ToyRegistry::GetInsertionIndex(LToy(WString(u"m"), 5)), 1u);  // equal content and name
    // Value 9 sorts after 5 whatever the name, so it goes at index 1; value 1 on the next line
    // goes at 0 even though "z" sorts last.
    EXPECT_EQ(ToyRegistry::GetInsertionIndex(LToy(WString(u"a"), 9)), 1u);
    EXPECT_EQ(ToyRegistry::GetInsertionIndex(LToy(WString(u"z"), 1)), 0u);

    Hold(LToy::CreateNamed(WString(u"n"), 9));
    EXPECT_EQ(Entries(), "m=5 n=9");
    // With entries m=5 and n=9, value 1 goes at 0, value 7 at 1 and value 10 at 2.
    EXPECT_EQ(ToyRegistry::GetInsertionIndex(LToy(WString(u"a"), 1)), 0u);
    EXPECT_EQ(ToyRegistry::GetInsertionIndex(LToy(WString(u"a"), 7)), 1u);
    EXPECT_EQ(ToyRegistry::GetInsertionIndex(LToy(WString(u"a"), 10)), 2u);
}

TEST_F(SkinObjectRegistryTest, InsertionIndexOfManyEntriesAgreesWithALinearCount)
{
    // Sizes 0 through 13 check the empty case and both odd and even counts against the same linear
    // rule.
    for (int32_t count = 0; count <= 13; ++count) {
        // Releasing the previous round's toys empties the registry before the next round is built.
        mHeld.clear();
        for (int32_t i = 0; i < count; ++i)
            Hold(LToy::CreateNamed(WString(u"t") + WString::FromInteger(i, 2), i * 10));
        ASSERT_EQ(ToyRegistry::GetCount(), static_cast<uint32_t>(count));
        // Steps of 5 land on every entry value (multiples of 10), between each pair and beyond
        // both ends; with count 1 the values are -5, 0, 5, 10 and 15.
        for (int32_t value = -5; value <= count * 10 + 5; value += 5) {
            // "a" and "z" sort before and after every "t" name by code unit, while "t05" starts
            // with the same letter as the entry names.
            for (const char16_t* name : {u"a", u"t05", u"z"}) {
                const LToy candidate{WString(name), value};
                uint32_t expected = 0;
                while (expected < ToyRegistry::GetCount()) {
                    const LToy& entry = *ToyRegistry::GetAt(expected);
                    // The expected index counts the leading entries that are less than the
                    // candidate or equal to it in both value and name, the same rule the small
                    // test spells out.
                    const bool precedes = (entry.mValue == value && entry.mName == candidate.mName) ||
                                          ToyTraits::IsLess(entry, candidate);
                    if (!precedes)
                        break;
                    ++expected;
                }
                EXPECT_EQ(ToyRegistry::GetInsertionIndex(candidate), expected)
                    << count << " entries, value " << value << ", name " << Utf8(candidate.mName);
            }
        }
    }
}

TEST_F(SkinObjectRegistryTest, EqualContentIsOrderedByName)
{
    Hold(LToy::CreateNamed(WString(u"d"), 5));
    Hold(LToy::CreateNamed(WString(u"b"), 5));
    Hold(LToy::CreateNamed(WString(u"c"), 5));
    Hold(LToy::CreateNamed(WString(u"a"), 7));
    Hold(LToy::CreateNamed(WString(u"z"), 1));
    EXPECT_EQ(Entries(), "z=1 b=5 c=5 d=5 a=7");
}

TEST_F(SkinObjectRegistryTest, AnonymousContentIsOneObjectNamedByItsIdentity)
{
    // Two anonymous requests for value 4 must yield one object and a single entry.
    const auto first = Hold(LToy::CreateAnonymous(4));
    const auto second = Hold(LToy::CreateAnonymous(4));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(Utf8(first->mName), "*4");
    EXPECT_EQ(ToyRegistry::GetCount(), 1u);
}

TEST_F(SkinObjectRegistryTest, NamedRequestAdoptsTheAnonymousEntryBeforeItsPlace)
{
    // "*5" sorts before "plain", so the anonymous entry is the one before the index.
    const auto anonymous = Hold(LToy::CreateAnonymous(5));
    const auto named = Hold(LToy::CreateNamed(WString(u"plain"), 5));
    EXPECT_EQ(named.Get(), anonymous.Get());
    // Adoption renames the existing object in place; the second candidate is dropped and the "*5"
    // name leaves the registry.
    EXPECT_EQ(Utf8(anonymous->mName), "plain");
    EXPECT_EQ(Entries(), "plain=5");
    // Later anonymous requests get the named object.
    EXPECT_EQ(LToy::CreateAnonymous(5).Get(), anonymous.Get());
}

TEST_F(SkinObjectRegistryTest, NamedRequestAdoptsTheAnonymousEntryAfterItsPlace)
{
    // "#early" sorts before "*5", so the anonymous entry is the one at the index.
    const auto anonymous = Hold(LToy::CreateAnonymous(5));
    Hold(LToy::CreateNamed(WString(u"low"), 2));
    // '#' is code unit 0x23 and '*' is 0x2A, so the adopted entry sits at the insertion index
    // itself; the unrelated "low" entry keeps that index off zero.
    const auto named = Hold(LToy::CreateNamed(WString(u"#early"), 5));
    EXPECT_EQ(named.Get(), anonymous.Get());
    EXPECT_EQ(Entries(), "low=2 #early=5");
}

TEST_F(SkinObjectRegistryTest, NamedEntryIsNotAdoptedBySecondName)
{
    const auto first = Hold(LToy::CreateNamed(WString(u"one"), 5));
    const auto second = Hold(LToy::CreateNamed(WString(u"two"), 5));
    ASSERT_TRUE(second);
    // Only anonymous entries are adopted, so a second name for value 5 makes a second object
    // beside the first.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(Entries(), "one=5 two=5");
}

TEST_F(SkinObjectRegistryTest, RefusedCreationsReturnNullAndChangeNothing)
{
    const auto taken = Hold(LToy::CreateNamed(WString(u"taken"), 3));
    struct Case {
        const char16_t* name;
        int32_t value;
    };
    // Each case is refused for one reason: a name starting with '*', the bare "*", an empty name,
    // a negative value, and a used name with different content. The registry must be unchanged
    // after every one.
    for (const Case& refused :
         {Case{u"*3", 3}, Case{u"*", 8}, Case{u"", 8}, Case{u"negative", -1}, Case{u"taken", 4}}) {
        EXPECT_FALSE(LToy::CreateNamed(WString(refused.name), refused.value)) << Utf8(WString(refused.name));
        EXPECT_EQ(Entries(), "taken=3");
    }
    EXPECT_FALSE(LToy::CreateAnonymous(-2));
    // Asking again with the exact name and content is not refused; it returns the existing object.
    EXPECT_EQ(LToy::CreateNamed(WString(u"taken"), 3).Get(), taken.Get());
    EXPECT_EQ(Entries(), "taken=3");
    EXPECT_EQ(gToysAlive, 1);  // every losing candidate is gone
}

TEST_F(SkinObjectRegistryTest, LastOutsideReleaseRemovesTheEntryAndANewRequestMakesANewObject)
{
    ZQ::RCPtr<LToy> toy = LToy::CreateNamed(WString(u"short"), 6);
    ZQ::RCPtr<LToy> again = LToy::CreateAnonymous(6);
    // Both requests share one object, and while two outside RCPtrs hold it the test expects
    // exactly one internal reference.
    ASSERT_EQ(toy.Get(), again.Get());
    EXPECT_EQ(toy->GetInternalReferenceCount(), 1);
    again = nullptr;
    // Releasing one of the two outside references keeps the entry.
    EXPECT_EQ(ToyRegistry::GetCount(), 1u);
    // The last outside release removes the entry and destroys the object, so the count and
    // gToysAlive both drop to zero.
    toy = nullptr;
    EXPECT_EQ(ToyRegistry::GetCount(), 0u);
    EXPECT_EQ(gToysAlive, 0);

    const auto fresh = Hold(LToy::CreateAnonymous(6));
    EXPECT_EQ(Utf8(fresh->mName), "*6");  // not the old, named object
    EXPECT_EQ(gToysAlive, 1);
}

TEST_F(SkinObjectRegistryTest, FindLoadsThroughTheInstalledLoaderOnlyWhenAsked)
{
    std::vector<std::string> asked;
    // The loader records each name it is asked for and creates a value-42 toy under that name.
    // Hold keeps the result so it stays registered after Find returns.
    ToyRegistry::SetStorageAccess(
        [&](const WString& name) {
            asked.push_back(Utf8(name));
            return Hold(LToy::CreateNamed(name, 42));
        },
        nullptr);
    const auto known = Hold(LToy::CreateNamed(WString(u"known"), 1));

    // With load false, the loader is not called even for an unknown name.
    EXPECT_FALSE(ToyRegistry::Find(WString(u"stored"), false));
    EXPECT_TRUE(asked.empty());
    // A registered name is answered from the registry without calling the loader.
    EXPECT_EQ(ToyRegistry::Find(WString(u"known"), true).Get(), known.Get());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(ToyRegistry::Find(WString(u"KNOWN"), false));  // names compare exactly

    // Only an unknown name with load true reaches the loader, and then just once.
    const auto loaded = ToyRegistry::Find(WString(u"stored"), true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->mValue, 42);
    EXPECT_EQ(asked, std::vector<std::string>{"stored"});
    // Held by the fixture, the loaded object is now found without loading.
    EXPECT_EQ(ToyRegistry::Find(WString(u"stored"), false).Get(), loaded.Get());
}

TEST_F(SkinObjectRegistryTest, WithoutStorageAccessFindLoadsNothingAndNamesAreTheRegistrysOwn)
{
    Hold(LToy::CreateNamed(WString(u"only"), 1));
    Hold(LToy::CreateAnonymous(2));
    // No loader is installed, so load true still finds nothing.
    EXPECT_FALSE(ToyRegistry::Find(WString(u"elsewhere"), true));
    ZQ::WStringArray names;
    // With false, anonymous names are left out; with true, "*2" is added and sorts before "only"
    // because '*' precedes letters.
    EXPECT_EQ(ToyRegistry::GetAllNames(names, false), 1);
    EXPECT_EQ(Names(names), "only");
    EXPECT_EQ(ToyRegistry::GetAllNames(names, true), 2);
    EXPECT_EQ(Names(names), "*2 only");
}

TEST_F(SkinObjectRegistryTest, AllNamesMergeStorageNamesOnceAndSortByCodeUnits)
{
    ToyRegistry::SetStorageAccess(nullptr, [](ZQ::WStringArray& names) {
        for (const char16_t* name : {u"B", u"c", u"a", u"A"})
            names.Add(WString(name));
    });
    Hold(LToy::CreateNamed(WString(u"a"), 1));
    Hold(LToy::CreateNamed(WString(u"b"), 2));
    Hold(LToy::CreateAnonymous(3));
    ZQ::WStringArray names;
    // The stale item is absent from the results below, so GetAllNames replaces the array's
    // contents rather than appending.
    names.Add(WString(u"left over"));
    // Storage names B, c, a, A merge with the registry's a and b, and "a" appears once. Upper case
    // sorts before lower case by code unit, giving "A B a b c" and a count of 5.
    EXPECT_EQ(ToyRegistry::GetAllNames(names, false), 5);
    EXPECT_EQ(Names(names), "A B a b c");
    // Anonymous names put "*3" in front, for a count of 6.
    EXPECT_EQ(ToyRegistry::GetAllNames(names, true), 6);
    EXPECT_EQ(Names(names), "*3 A B a b c");
}

TEST_F(SkinObjectRegistryTest, RenameResultCodes)
{
    ToyRegistry::SetStorageAccess(nullptr, [](ZQ::WStringArray& names) { names.Add(WString(u"stored")); });
    const auto toy = Hold(LToy::CreateNamed(WString(u"old"), 1));
    Hold(LToy::CreateNamed(WString(u"other"), 2));
    const auto anonymous = Hold(LToy::CreateAnonymous(3));

    struct Case {
        const char16_t* from;
        const char16_t* to;
        ZQRESULT expected;
    };
    // Refused targets give E_INVALIDARG: a '*' name, an empty name, a name used in the registry,
    // and one known only to storage. An unknown source name, including one differing only in case,
    // gives E_FAIL.
    for (const Case& c : {Case{u"old", u"*new", E_INVALIDARG}, Case{u"old", u"", E_INVALIDARG},
                          Case{u"old", u"other", E_INVALIDARG}, Case{u"old", u"stored", E_INVALIDARG},
                          Case{u"nobody", u"new", E_FAIL}, Case{u"OLD", u"new", E_FAIL}}) {
        EXPECT_EQ(ToyRegistry::Rename(WString(c.from), WString(c.to)), c.expected)
            << Utf8(WString(c.from)) << " -> " << Utf8(WString(c.to));
    }
    // None of the refused renames touched the object.
    EXPECT_EQ(Utf8(toy->mName), "old");

    EXPECT_EQ(ToyRegistry::Rename(WString(u"old"), WString(u"new")), S_OK);
    EXPECT_EQ(Utf8(toy->mName), "new");
    // The renamed object is found under its new name.
    EXPECT_EQ(ToyRegistry::Find(WString(u"new"), false).Get(), toy.Get());
    // An anonymous object is found by its "*" name and may be given a real one.
    EXPECT_EQ(ToyRegistry::Rename(WString(u"*3"), WString(u"three")), S_OK);
    EXPECT_EQ(Utf8(anonymous->mName), "three");
}

}  // namespace
