// Control descriptors: identity, sub-control order, comparison, language, skin branches and the descriptor list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SkinModelFixtures.h"

namespace {

using namespace SkinModelFixtures;
using ZQ::LControlDescriptor;
using ZQ::LControlIdentifier;
using ZQ::LSkinDescriptor;
using ZQ::LStringTable;
using ZQ::RCPtr;
using ZQ::WString;

// Class and skin names of the top-level control. Sub-control identities take both as their first
// two parts.
constexpr const char16_t* kMain = u"FirmwareUpdater.MainControl";
constexpr const char16_t* kMainSkin = u"Tarvex.MasterBackground";

// A top-level descriptor bound to a "Skin1" app skin, with identity ":Skin1:mainControl".
RCPtr<LControlDescriptor> MainControl()
{
    return TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin);
}

// An empty string table. A new table reports LCID 9 until SetLanguage changes it.
RCPtr<LStringTable> Table()
{
    return RCPtr<LStringTable>(new LStringTable({}));
}

class ControlDescriptorTest : public ::testing::Test {
protected:
    // Every test leaves the registries as it found them.
    void TearDown() override { EXPECT_EQ(RegistryCounts(), mBefore); }

    // Registry counts taken when the fixture is built, before the test body runs.
    const RegistryCounts mBefore;
};

// With an empty skin name, the string constructor gives no identity or skin descriptor. It does
// give its own default font, which clips on both axes.
TEST_F(ControlDescriptorTest, StringConstructorWithoutSkinNameHasNoIdentity)
{
    const RCPtr<LControlDescriptor> descriptor(
        new LControlDescriptor(WString(u"Framework.Label"), WString(u"label"), WString(u"Owner"), WString()));
    EXPECT_TRUE(descriptor->GetIdentifier().IsNull());
    EXPECT_TRUE(descriptor->GetIdentityClassName().IsEmpty());
    EXPECT_TRUE(descriptor->GetIdentitySkinName().IsEmpty());
    // Empty even though "label" was passed: the control name is read from the identity.
    EXPECT_TRUE(descriptor->GetControlName().IsEmpty());
    EXPECT_EQ(Utf8(descriptor->GetClassName()), "Framework.Label");
    EXPECT_TRUE(descriptor->GetSkinDescriptor().IsNull());
    EXPECT_TRUE(descriptor->GetLayout().IsNull());
    EXPECT_TRUE(descriptor->GetCreateParams().IsNull());
    EXPECT_TRUE(descriptor->GetStringTable().IsNull());
    EXPECT_EQ(descriptor->GetCreateFunction(), nullptr);
    EXPECT_FALSE(descriptor->GetFontInheritsFromParent());
    // A default font of its own that clips on both axes.
    ASSERT_TRUE(descriptor->GetFont());
    EXPECT_NE(descriptor->GetFont().Get(), ZQ::LFontDescriptor::GetDefault().Get());
    EXPECT_EQ(descriptor->GetFont()->GetXOverflow(), ZQ::LFontDescriptor::kOverflowClip);
    EXPECT_EQ(descriptor->GetFont()->GetYOverflow(), ZQ::LFontDescriptor::kOverflowClip);
    // The descriptor joins the registry when constructed.
    EXPECT_EQ(LControlDescriptor::Registry::GetCount(), mBefore.controlDescriptors + 1);

    // SetNameInSkin gives it one later; an empty name does nothing.
    descriptor->SetNameInSkin(WString(), RCPtr<LControlDescriptor>());
    EXPECT_TRUE(descriptor->GetIdentifier().IsNull());
    descriptor->SetNameInSkin(WString(u"label"), RCPtr<LControlDescriptor>());
    // With a null owner, the class and skin parts of the identity are empty.
    EXPECT_EQ(Utf8(descriptor->GetIdentifier()->ToString()), "::label");
}

// A null identifier is refused and the old one kept. A new one is also handed to the skin
// descriptor as its owner identifier.
TEST_F(ControlDescriptorTest, SetIdentifierRefusesNullAndSharesWithTheSkin)
{
    const auto main = MainControl();
    const auto old = main->GetIdentifier();
    EXPECT_EQ(main->SetIdentifier(ZQ::ConstRCPtr<LControlIdentifier>()), E_INVALIDARG);
    EXPECT_EQ(main->GetIdentifier().Get(), old.Get());

    RCPtr<LControlIdentifier> other;
    LControlIdentifier::GetIdentifier(other, WString(), WString(u"Skin2"), WString(u"mainControl"));
    EXPECT_EQ(main->SetIdentifier(other), S_OK);
    EXPECT_EQ(main->GetIdentifier().Get(), other.Get());
    EXPECT_EQ(main->GetSkinDescriptor()->GetOwnerIdentifier().Get(), other.Get());
}

// A sub-control's identity is owner class, owner skin name and control name, joined by ":".
TEST_F(ControlDescriptorTest, SubControlsAreIdentifiedUnderTheOwnersSkin)
{
    const auto main = MainControl();
    const auto exit = AddSub(main, u"Framework.Button", u"buttonExit", 0);
    EXPECT_EQ(Utf8(exit->GetIdentifier()->ToString()),
              "FirmwareUpdater.MainControl:Tarvex.MasterBackground:buttonExit");
    EXPECT_EQ(Utf8(exit->GetIdentityClassName()), "FirmwareUpdater.MainControl");
    EXPECT_EQ(Utf8(exit->GetIdentitySkinName()), "Tarvex.MasterBackground");
    EXPECT_EQ(Utf8(main->GetIdentifier()->ToString()), ":Skin1:mainControl");

    // An owner without skin descriptor counts as none.
    const RCPtr<LControlDescriptor> bare(
        new LControlDescriptor(WString(u"X"), WString(u"bare"), WString(), WString(u"S")));
    exit->SetNameInSkin(WString(u"renamed"), bare);
    // The owner has no skin descriptor, so both owner parts are empty.
    EXPECT_EQ(Utf8(exit->GetIdentifier()->ToString()), "::renamed");
    exit->SetNameInSkin(WString(u"buttonExit"), main);
    EXPECT_EQ(Utf8(exit->GetIdentifier()->ToString()),
              "FirmwareUpdater.MainControl:Tarvex.MasterBackground:buttonExit");

    RCPtr<LControlDescriptor> orphan;
    LControlDescriptor::Create(orphan, WString(u"Framework.Label"), WString(u"orphan"),
                               RCPtr<LControlDescriptor>());
    // Create with a null owner gives no identity.
    EXPECT_TRUE(orphan->GetIdentifier().IsNull());
}

// Layout order comes first, then names by code unit, so "Zed" precedes "abc". A descriptor with a
// layout precedes one without, whatever its order. Two without are ordered by name. Equal pairs
// are not less.
TEST_F(ControlDescriptorTest, SubControlLessTable)
{
    const auto main = MainControl();
    struct Spec {
        const char16_t* name;
        int32_t order;
    };
    auto make = [&](Spec spec) {
        RCPtr<LControlDescriptor> d;
        LControlDescriptor::Create(d, WString(u"Framework.Label"), WString(spec.name), main);
        // kNoLayout means the descriptor gets no layout at all.
        if (spec.order != kNoLayout)
            (void)d->SetLayoutDescriptor(Layout(spec.order));
        return d;
    };
    struct Case {
        Spec a;
        Spec b;
        bool less;
    };
    const Case cases[] = {
        {{u"z", 0}, {u"a", 1}, true},
        {{u"a", 1}, {u"z", 0}, false},
        {{u"buttonExit", 1}, {u"labelDeviceInformation", 1}, true},
        {{u"labelDeviceInformation", 1}, {u"buttonExit", 1}, false},
        {{u"same", 1}, {u"same", 1}, false},
        {{u"Zed", 1}, {u"abc", 1}, true},  // code units: upper case first
        {{u"a", 100}, {u"a", kNoLayout}, true},
        {{u"a", kNoLayout}, {u"z", -5}, false},
        {{u"a", kNoLayout}, {u"b", kNoLayout}, true},
        {{u"b", kNoLayout}, {u"a", kNoLayout}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LControlDescriptor::SubControlLess(make(c.a), make(c.b)), c.less)
            << Utf8(WString(c.a.name)) << " " << c.a.order << " / " << Utf8(WString(c.b.name)) << " "
            << c.b.order;
    }
}

// Whatever the insertion order, descriptors with layouts end up sorted by order, then name.
// Layout-less ones follow in arrival order, not by name.
TEST_F(ControlDescriptorTest, AddSubControlKeepsTheSortedOrderInAnyInsertionOrder)
{
    struct Spec {
        const char16_t* name;
        int32_t order;
    };
    const std::vector<Spec> specs{
        {u"progressBar", 0},       {u"labelDeviceInformation", 1}, {u"buttonExit", 1},   {u"statusBar", 2},
        {u"zNoLayout", kNoLayout}, {u"aNoLayout", kNoLayout},      {u"buttonUpdate", 1}, {u"first", -3}};
    std::vector<size_t> order(specs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const std::vector<std::string> sorted{
        "first", "progressBar", "buttonExit", "buttonUpdate", "labelDeviceInformation", "statusBar"};
    for (int round = 0; round < 5; ++round) {
        // Each round shifts the insertion order by three, and odd rounds also reverse it, so five
        // different orders are tried.
        std::rotate(order.begin(), order.begin() + 3, order.end());
        if (round % 2 == 1)
            std::reverse(order.begin(), order.end());
        const auto main = MainControl();
        std::vector<std::string> layoutLess;
        for (size_t index : order) {
            (void)AddSub(main, u"Framework.Label", specs[index].name, specs[index].order);
            if (specs[index].order == kNoLayout)
                layoutLess.push_back(Utf8(WString(specs[index].name)));
        }
        // Layout-less descriptors are appended in the order they came.
        std::vector<std::string> expected = sorted;
        expected.insert(expected.end(), layoutLess.begin(), layoutLess.end());
        EXPECT_EQ(SubControlNames(main), expected) << "round " << round;
    }
}

// SetSubControlOrder fails for an unknown name and refuses a layout-less descriptor. Otherwise it
// writes the new values into the layout object and re-sorts the owner's list.
TEST_F(ControlDescriptorTest, SetSubControlOrderWritesThroughASharedLayout)
{
    const auto main = MainControl();
    (void)AddSub(main, u"Framework.Label", u"p", 0);
    const auto q = AddSub(main, u"Framework.Label", u"q", 1);
    (void)AddSub(main, u"Framework.Label", u"r", 2);
    const auto layoutless = AddSub(main, u"Framework.Label", u"s", kNoLayout);

    // Another descriptor sharing q's layout object, under another owner.
    const auto other = TopLevel(u"Other.Control", u"other", u"Skin1", u"Other.Skin");
    RCPtr<LControlDescriptor> twin;
    // The derived copy shares q's layout object, so changes made through main show up under other.
    q->CreateDerived(twin, WString(u"twin"));
    (void)other->AddSubControl(twin);
    ASSERT_EQ(twin->GetLayout().Get(), q->GetLayout().Get());

    EXPECT_EQ(main->SetSubControlOrder(WString(u"missing"), 9, 9, 9), E_FAIL);
    EXPECT_EQ(main->SetSubControlOrder(WString(u"s"), 9, 9, 9), E_INVALIDARG);
    EXPECT_EQ(SubControlNames(main), (std::vector<std::string>{"p", "q", "r", "s"}));

    EXPECT_EQ(main->SetSubControlOrder(WString(u"q"), 5, 7, 9), S_OK);
    // q's new order 5 exceeds r's 2, so q moves after r. The layout-less s stays last.
    EXPECT_EQ(SubControlNames(main), (std::vector<std::string>{"p", "r", "q", "s"}));
    EXPECT_EQ(twin->GetLayout()->GetLayoutOrder(), 5);
    EXPECT_EQ(twin->GetLayout()->GetTabStop(), 7);
    EXPECT_EQ(twin->GetLayout()->GetZOrder(), 9);
    EXPECT_TRUE(layoutless->GetLayout().IsNull());
}

// The search runs from the end, so the later "twin" at index 2 is found. Names compare with case.
// The empty name finds nothing.
TEST_F(ControlDescriptorTest, FindSubControlIndexReturnsTheLaterTwin)
{
    const auto main = MainControl();
    (void)AddSub(main, u"Framework.Label", u"twin", 1);
    (void)AddSub(main, u"Framework.Label", u"other", 2);
    (void)AddSub(main, u"Framework.Label", u"twin", 3);
    const auto& skin = *main->GetSkinDescriptor();
    EXPECT_EQ(skin.FindSubControlIndex(WString(u"twin")), 2);
    EXPECT_EQ(skin.FindSubControlIndex(WString(u"other")), 1);
    EXPECT_EQ(skin.FindSubControlIndex(WString(u"Twin")), -1);
    EXPECT_EQ(skin.FindSubControlIndex(WString()), -1);

    main->RemoveSubControl(0);
    EXPECT_EQ(SubControlNames(main), (std::vector<std::string>{"other", "twin"}));
    // Only two sub-controls are left, so index 2 is out of range and throws.
    EXPECT_THROW(main->RemoveSubControl(2), ZQ::ExceptionBase);
}

// Looks compare by base object, not by content. redAgain equals red yet makes the descriptors
// unequal, as does a look list of another length.
TEST_F(ControlDescriptorTest, IsEqualComparesLooksByBaseObject)
{
    const auto red = BaseLook(u"Test.Equal.Red", 0xffff0000u);
    const auto redAgain = BaseLook(u"Test.Equal.RedAgain", 0xffff0000u);
    ASSERT_TRUE(red && redAgain);
    ASSERT_NE(red.Get(), redAgain.Get());
    ASSERT_TRUE(red->IsEqual(redAgain));

    const auto a = MainControl();
    const auto b = MainControl();
    SetLooks(a->GetSkinDescriptor(), {red, {}});
    SetLooks(b->GetSkinDescriptor(), {red, {}});
    EXPECT_TRUE(a->IsEqual(b));
    SetLooks(b->GetSkinDescriptor(), {redAgain, {}});
    EXPECT_FALSE(a->IsEqual(b));
    SetLooks(b->GetSkinDescriptor(), {red});
    EXPECT_FALSE(a->IsEqual(b));
}

// Layouts and string tables compare by content. Missing fields must be missing on both sides.
// Sub-controls must be the same objects in the same order. The identity is compared too.
TEST_F(ControlDescriptorTest, IsEqualWalksTheFieldsInOrder)
{
    const auto a = MainControl();
    const auto b = MainControl();
    EXPECT_TRUE(a->IsEqual(b));  // no layouts on either side
    EXPECT_FALSE(a->IsEqual(RCPtr<LControlDescriptor>()));

    (void)a->SetLayoutDescriptor(Layout(1));
    EXPECT_FALSE(a->IsEqual(b));  // one layout missing
    (void)b->SetLayoutDescriptor(Layout(1));
    EXPECT_TRUE(a->IsEqual(b));  // equal layouts, different objects

    a->SetStringTable(Table());
    EXPECT_FALSE(a->IsEqual(b));
    b->SetStringTable(Table());
    EXPECT_TRUE(a->IsEqual(b));

    RCPtr<ZQ::LCreateParamTable> params;
    ZQ::LCreateParamTable::Create(params, {});
    a->SetCreateParams(params);
    EXPECT_FALSE(a->IsEqual(b));
    b->SetCreateParams(params);
    EXPECT_TRUE(a->IsEqual(b));

    // A font missing on one side makes the descriptors unequal in both directions.
    b->SetFont(RCPtr<ZQ::LFontDescriptor>());
    EXPECT_FALSE(a->IsEqual(b));
    EXPECT_FALSE(b->IsEqual(a));
    b->SetFont(a->GetFont());
    b->SetFontInheritsFromParent(true);
    EXPECT_FALSE(a->IsEqual(b));
    b->SetFontInheritsFromParent(false);

    // The same sub-control objects, in the same order.
    const auto sub = AddSub(a, u"Framework.Label", u"label", 0);
    EXPECT_FALSE(a->IsEqual(b));
    (void)b->AddSubControl(sub);
    EXPECT_TRUE(a->IsEqual(b));

    // Another identity.
    (void)b->SetName(WString(u"otherControl"));
    EXPECT_FALSE(a->IsEqual(b));
}

// SetLanguage sets the owner's table and each direct sub-control's table. Grandchildren keep 9. A
// sub-control without a table is skipped and the call still succeeds.
TEST_F(ControlDescriptorTest, SetLanguageReachesDirectSubControlsOnly)
{
    const auto main = MainControl();
    main->SetStringTable(Table());
    const auto child = AddSub(main, u"Framework.Panel", u"panel", 0);
    child->SetStringTable(Table());
    const auto grandChild = AddSub(child, u"Framework.Label", u"label", 0);
    grandChild->SetStringTable(Table());
    (void)AddSub(main, u"Framework.Label", u"noTable", 1);

    EXPECT_EQ(main->SetLanguage(7), S_OK);
    EXPECT_EQ(main->GetStringTable()->GetLcid(), 7u);
    EXPECT_EQ(child->GetStringTable()->GetLcid(), 7u);
    EXPECT_EQ(grandChild->GetStringTable()->GetLcid(), 9u);
}

// A branch shares the skin identifier, owner identifier and sub-control list. It builds a new look
// list with a derived look for each source look, keeps null entries null, and copies overrides
// when the third argument is false.
TEST_F(ControlDescriptorTest, BranchToSkinSharesSubControlsNotLooks)
{
    const auto main = MainControl();
    const auto look = BaseLook(u"Test.Branch.Blue", 0xff0000ffu);
    SetLooks(main->GetSkinDescriptor(), {look, {}});
    ZQ::ConstRCPtr<ZQ::LLookDescriptor> overridden;
    // A look derived from the base look. Its client part override is set below through const_cast.
    ZQ::LLookDescriptor::Create(overridden, look);
    (void)const_cast<ZQ::LLookDescriptor&>(*overridden).SetOverrides(look->GetClientPart(), {}, {});
    (void)main->GetSkinDescriptor()->GetLookList()->AsConstArray().AddItem(overridden);
    (void)AddSub(main, u"Framework.Button", u"buttonExit", 0);

    const auto& source = main->GetSkinDescriptor();
    RCPtr<LSkinDescriptor> branch;
    source->BranchToSkin(branch, WString(), false);
    EXPECT_EQ(branch->GetSkinIdentifier().Get(), source->GetSkinIdentifier().Get());
    EXPECT_EQ(branch->GetOwnerIdentifier().Get(), source->GetOwnerIdentifier().Get());
    EXPECT_EQ(branch->GetSubControlList().Get(), source->GetSubControlList().Get());
    ASSERT_NE(branch->GetLookList().Get(), source->GetLookList().Get());
    // Two looks from SetLooks plus the appended override.
    ASSERT_EQ(branch->GetLookCount(), 3u);
    EXPECT_NE(branch->GetLookList()->GetAt(0).Get(), source->GetLookList()->GetAt(0).Get());
    EXPECT_EQ(branch->GetLookList()->GetAt(0)->GetBase().Get(), look.Get());
    EXPECT_TRUE(branch->GetLookList()->GetAt(1).IsNull());
    EXPECT_EQ(branch->GetLookList()->GetAt(2)->GetClientPartOverride().Get(), look->GetClientPart().Get());

    // A change to the shared list is seen through both.
    (void)AddSub(main, u"Framework.Label", u"labelDeviceInformation", 1);
    EXPECT_EQ(branch->GetSubControlCount(), 2u);

    RCPtr<LSkinDescriptor> renamed;
    // With a new skin name and true, the skin identifier takes the new name and the override is
    // cleared.
    source->BranchToSkin(renamed, WString(u"Tarvex.Other"), true);
    EXPECT_EQ(Utf8(renamed->GetSkinIdentifier()->ToString()), "FirmwareUpdater.MainControl:Tarvex.Other");
    EXPECT_TRUE(renamed->GetLookList()->GetAt(2)->GetClientPartOverride().IsNull());
}

TEST_F(ControlDescriptorTest, RenamingAndReclassing)
{
    const auto main = MainControl();
    const auto exit = AddSub(main, u"Framework.Button", u"buttonExit", 0);
    // An empty name is refused, the same name gives S_FALSE, and a new name updates the identity
    // and the skin's owner identifier.
    EXPECT_EQ(exit->SetName(WString()), E_INVALIDARG);
    EXPECT_EQ(exit->SetName(WString(u"buttonExit")), S_FALSE);
    EXPECT_EQ(exit->SetName(WString(u"buttonQuit")), S_OK);
    EXPECT_EQ(Utf8(exit->GetIdentifier()->ToString()),
              "FirmwareUpdater.MainControl:Tarvex.MasterBackground:buttonQuit");
    EXPECT_EQ(exit->GetSkinDescriptor()->GetOwnerIdentifier().Get(), exit->GetIdentifier().Get());

    // A new class rebuilds the skin identifier as the new class with "Tarvex.Default". The
    // identity class part, which comes from the owner, stays.
    EXPECT_EQ(exit->SetClassName(WString()), E_INVALIDARG);
    EXPECT_EQ(exit->SetClassName(WString(u"Framework.Button")), S_FALSE);
    EXPECT_EQ(exit->SetClassName(WString(u"Framework.ToggleButton")), S_OK);
    EXPECT_EQ(Utf8(exit->GetSkinDescriptor()->GetSkinIdentifier()->ToString()),
              "Framework.ToggleButton:Tarvex.Default");
    EXPECT_EQ(Utf8(exit->GetIdentityClassName()), "FirmwareUpdater.MainControl");

    // A null layout is refused. A layout with equal values gives S_FALSE and keeps the existing
    // object. A different one replaces it.
    EXPECT_EQ(exit->SetLayoutDescriptor(RCPtr<ZQ::LLayoutDescriptor>()), E_INVALIDARG);
    const auto layout = exit->GetLayout();
    EXPECT_EQ(exit->SetLayoutDescriptor(Layout(0)), S_FALSE);
    EXPECT_EQ(exit->GetLayout().Get(), layout.Get());
    EXPECT_EQ(exit->SetLayoutDescriptor(Layout(4)), S_OK);
    EXPECT_EQ(exit->GetLayout()->GetLayoutOrder(), 4);
}

// The array is cleared first and refilled with every registered class name, sorted, each once. The
// return value is the count.
TEST_F(ControlDescriptorTest, AllClassNamesSortedOnce)
{
    const auto main = MainControl();
    (void)AddSub(main, u"Zzz.Test.Class", u"a", 0);
    (void)AddSub(main, u"Zzz.Test.Class", u"b", 1);
    (void)AddSub(main, u"Aaa.Test.Class", u"c", 2);
    ZQ::WStringArray names;
    (void)names.Add(WString(u"stale"));
    const int32_t count = LControlDescriptor::GetAllClassNames(names);
    ASSERT_EQ(count, static_cast<int32_t>(names.GetCount()));
    std::vector<std::string> all;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        all.push_back(Utf8(names.GetAt(i)));
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (const char* name : {"Aaa.Test.Class", "Zzz.Test.Class", "FirmwareUpdater.MainControl"})
        EXPECT_EQ(std::count(all.begin(), all.end(), name), 1) << name;
    // "stale" was in the array before the call and is gone after it.
    EXPECT_EQ(std::count(all.begin(), all.end(), "stale"), 0);
}

TEST_F(ControlDescriptorTest, TheListEmptiesWhenTheLastHolderGoes)
{
    {
        const auto main = MainControl();
        const auto sub = AddSub(main, u"Framework.Label", u"label", 0);
        EXPECT_EQ(LControlDescriptor::Registry::GetCount(), mBefore.controlDescriptors + 2);
        // The owner's list holds the sub-control once. Main was appended at the end of the
        // registry.
        EXPECT_EQ(sub->GetInternalReferenceCount(), 1);
        EXPECT_EQ(LControlDescriptor::Registry::GetAt(mBefore.controlDescriptors).Get(), main.Get());
    }
    // Leaving the scope releases both descriptors and removes them from the registry.
    EXPECT_EQ(LControlDescriptor::Registry::GetCount(), mBefore.controlDescriptors);
}

// FindCreateParam returns false and leaves the value alone when there is no table or the name is
// unknown. Otherwise it gives the stored text as is.
TEST_F(ControlDescriptorTest, FindCreateParamGivesTheTextOfAKnownParameterOnly)
{
    const RCPtr<LControlDescriptor> descriptor(
        new LControlDescriptor(WString(u"Framework.Label"), WString(u"label"), WString(u"Owner"), WString()));
    WString value(u"unchanged");
    EXPECT_FALSE(descriptor->FindCreateParam(u"WANTS_TAB", value));  // no table at all
    EXPECT_EQ(value, WString(u"unchanged"));

    RCPtr<ZQ::LCreateParamTable> params;
    ZQ::LCreateParamTable::Create(params, {});
    ASSERT_EQ(S_OK, params->SetParam(u"WANTS_TAB", WString(u" True "), ZQ::LCreateParamTable::kBoolean));
    descriptor->SetCreateParams(params);
    EXPECT_FALSE(descriptor->FindCreateParam(u"NOT_FOCUSABLE", value));
    EXPECT_EQ(value, WString(u"unchanged"));
    ASSERT_TRUE(descriptor->FindCreateParam(u"WANTS_TAB", value));
    EXPECT_EQ(value, WString(u" True "));  // the stored text, untrimmed: readers decide
}

}  // namespace
