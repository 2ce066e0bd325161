// Skin descriptor queries and the edits across instances: overrides, layout orders, look copies, renames, re-applying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"

namespace {

using ZQ::ConstRCPtr;
using ZQ::LControlDescriptor;
using ZQ::LDockedPart;
using ZQ::LLayoutDescriptor;
using ZQ::LLookDescriptor;
using ZQ::LLookDescriptorBase;
using ZQ::LSkinDescriptor;
using ZQ::LSkinIdentifier;
using ZQ::RCPtr;
using ZQ::WString;
using Done = ZQ::RCPtrArray<LControlDescriptor, 1, 0>;

// Converts to UTF-8 for readable comparisons and failure output.
std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// A named one-colour 1x1 part docked with flags 15, which makes it fill whatever area it is given.
ConstRCPtr<LDockedPart> Docked(const std::u16string& name, uint32_t argb)
{
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, argb);
    const auto part = ZQ::LVisualPartDescriptor::CreateNamedColorPart(
        WString(name.c_str()), ZQ::LColorizer::CreateAnonymous(color), ZQ::SizeL{1, 1},
        ZQ::ResizeType::Stretch, 1.0f, {});
    ZQ::DockingInfo all;
    all.flags = 15;
    return LDockedPart::Create(part, all);
}

// An anonymous base look whose client part is the docked colour part, with its other two arguments
// empty.
ConstRCPtr<LLookDescriptorBase> Base(const std::u16string& name, uint32_t argb)
{
    ConstRCPtr<LLookDescriptorBase> base;
    LLookDescriptorBase::CreateAnonymous(base, Docked(name, argb), {}, {});
    return base;
}

// A look list of looks over the bases, look i with the client override given (or none).
RCPtr<LSkinDescriptor::LookList> Looks(const std::vector<ConstRCPtr<LLookDescriptorBase>>& bases,
                                       const std::vector<ConstRCPtr<LDockedPart>>& overrides)
{
    // Starts from an empty list; the loop appends one entry per base.
    const RCPtr<LSkinDescriptor::LookList> looks = LSkinDescriptor::LookList::Create();
    for (size_t i = 0; i < bases.size(); ++i) {
        ConstRCPtr<LLookDescriptor> look;
        // A null base leaves `look` null, but it is still appended, so list positions stay aligned
        // with the bases.
        if (bases[i])
            LLookDescriptor::Create(look, bases[i]);
        (void)looks->AsConstArray().AddItem(look);
        // Overrides go only on non-null looks that have an override at the same index; any
        // overrides beyond the bases are ignored.
        if (look && i < overrides.size())
            (void)looks->GetAt(static_cast<uint32_t>(i))->SetOverrides(overrides[i], {}, {});
    }
    return looks;
}

// Skin name first, class second; with no owner skin name the skin has no owner identifier.
RCPtr<LSkinDescriptor> NewSkin(const char16_t* className, const char16_t* skinName)
{
    RCPtr<LSkinDescriptor> skin;
    LSkinDescriptor::Create(skin, WString(skinName), WString(className), WString(), WString(), WString());
    return skin;
}

// A control descriptor under owner "Owner" and skin "Skin", with a layout carrying the three given
// orders. A negative result from SetLayoutDescriptor counts as failure.
RCPtr<LControlDescriptor> WithLayout(const char16_t* name, int32_t layoutOrder, int32_t tabStop,
                                     int32_t zOrder)
{
    RCPtr<LControlDescriptor> descriptor(
        new LControlDescriptor(WString(u"Test.Control"), WString(name), WString(u"Owner"), WString(u"Skin")));
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->SetLayoutOrder(layoutOrder);
    layout->SetTabStop(tabStop);
    layout->SetZOrder(zOrder);
    EXPECT_GE(descriptor->SetLayoutDescriptor(layout), 0);
    return descriptor;
}

TEST(SkinInstanceEdits, CopyLookOverridesReachesEveryLook)
{
    const auto base = Base(u"Edits.Base", 0xff101010u);
    const auto mine = Docked(u"Edits.Mine", 0xff202020u);
    const std::vector<ConstRCPtr<LDockedPart>> theirs{
        Docked(u"Edits.T0", 0xff300000u), Docked(u"Edits.T1", 0xff310000u), Docked(u"Edits.T2", 0xff320000u)};
    const RCPtr<LSkinDescriptor> skin = NewSkin(u"Edits.Class", u"Overrides");
    // Each of the three looks starts with `mine` as its client override, so the copy below must
    // replace all of them.
    skin->SetLookList(Looks({base, base, base}, {mine, mine, mine}));

    // Overrides are copied index by index, so look i takes the override of the other list's look
    // i.
    EXPECT_EQ(skin->CopyLookOverrides(Looks({base, base, base}, theirs)), S_OK);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(skin->GetLookList()->GetAt(i)->GetClientPartOverride().Get(), theirs[i].Get()) << i;

    // Looks past the other list's end lose their overrides; a look without overrides passes none.
    EXPECT_EQ(skin->CopyLookOverrides(Looks({base, base}, {theirs[0]})), S_OK);
    EXPECT_EQ(skin->GetLookList()->GetAt(0)->GetClientPartOverride().Get(), theirs[0].Get());
    EXPECT_FALSE(skin->GetLookList()->GetAt(1)->GetClientPartOverride());
    EXPECT_FALSE(skin->GetLookList()->GetAt(2)->GetClientPartOverride());
    // Clearing an override leaves the look's base in place.
    EXPECT_EQ(skin->GetLookList()->GetAt(2)->GetBase().Get(), base.Get());

    // A null source list is refused with E_INVALIDARG.
    EXPECT_EQ(skin->CopyLookOverrides(RCPtr<LSkinDescriptor::LookList>()), E_INVALIDARG);
}

// One table row: the name becomes the test name, and each inner vector is one sub-control, with
// the expected maxima in the last three fields.
struct OrdersCase {
    const char* name;
    std::vector<std::vector<int32_t>> layouts;  // {layoutOrder, tabStop, zOrder}; empty: no layout
    int32_t layoutOrder;
    int32_t tabStop;
    int32_t zOrder;
};

class MaxLayoutOrders : public testing::TestWithParam<OrdersCase> {};

TEST_P(MaxLayoutOrders, OverTheSubControlsWithALayout)
{
    const RCPtr<LSkinDescriptor> skin = NewSkin(u"Edits.Orders", u"Skin");
    std::vector<RCPtr<LControlDescriptor>> subControls;
    int index = 0;
    for (const auto& values : GetParam().layouts) {
        // Sub-controls are named suba, subb, and so on, from the letter 'a' plus the running
        // index.
        const std::u16string name = u"sub" + std::u16string(1, static_cast<char16_t>(u'a' + index++));
        if (values.empty())
            subControls.emplace_back(new LControlDescriptor(WString(u"Test.Control"), WString(name.c_str()),
                                                            WString(u"Owner"), WString(u"Skin")));
        else
            subControls.push_back(WithLayout(name.c_str(), values[0], values[1], values[2]));
    }
    Done list;
    for (const auto& subControl : subControls)
        (void)list.AddItem(subControl);
    ASSERT_EQ(skin->SetSubControls(list), S_OK);
    // Starting from 99 shows that the call writes all three outputs, even when every expected
    // value is 0.
    int32_t layoutOrder = 99;
    int32_t tabStop = 99;
    int32_t zOrder = 99;
    EXPECT_EQ(skin->GetMaxLayoutOrders(layoutOrder, tabStop, zOrder), S_OK);
    EXPECT_EQ(layoutOrder, GetParam().layoutOrder);
    EXPECT_EQ(tabStop, GetParam().tabStop);
    EXPECT_EQ(zOrder, GetParam().zOrder);
}

// Layout and z orders take the plain maximum, even when negative: -3 from {-3, -8} and -2 from
// {-5, -2, -9}. Tab stops all below zero give 0, as in the first row. With no sub-controls, or
// none with a layout, every output is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MaxLayoutOrders,
    testing::Values(
        OrdersCase{"NegativeTabStopsGiveZero", {{3, -14, -5}, {1, -15, -2}, {2, -16, -9}}, 3, 0, -2},
        OrdersCase{"NoSubControls", {}, 0, 0, 0},
        OrdersCase{"NegativeOrdersStay", {{-3, 4, -7}, {-8, 2, -9}}, -3, 4, -7},
        OrdersCase{"LayoutLessPassedOver", {{}, {5, 6, 7}, {}}, 5, 6, 7},
        OrdersCase{"OnlyLayoutLess", {{}, {}}, 0, 0, 0}),
    [](const testing::TestParamInfo<OrdersCase>& info) { return std::string(info.param.name); });

TEST(SkinInstanceEdits, SetSubControlsRefillsTheSharedList)
{
    const RCPtr<LSkinDescriptor> skin = NewSkin(u"Edits.Shared", u"Skin");
    RCPtr<LSkinDescriptor> branch;
    // The branch sees the skin's sub-control list, so a change through the skin shows up in the
    // branch.
    skin->BranchToSkin(branch, WString(u"Other"), false);
    Done first;
    (void)first.AddItem(WithLayout(u"one", 0, 0, 0));
    (void)first.AddItem(WithLayout(u"two", 1, 1, 1));
    // SetSubControls refills the existing list in place, so the branch's count follows the skin's.
    ASSERT_EQ(skin->SetSubControls(first), S_OK);
    EXPECT_EQ(branch->GetSubControlCount(), 2u);
    // The list handed in may be the list itself.
    ASSERT_EQ(skin->SetSubControls(*skin->GetSubControlList()), S_OK);
    EXPECT_EQ(branch->GetSubControlCount(), 2u);
    EXPECT_EQ(Utf8(branch->GetSubControlList()->GetAt(1)->GetControlName()), "two");
}

TEST(SkinInstanceEdits, FindByIdentifierAndSkinNamesOfClass)
{
    const RCPtr<LSkinDescriptor> a = NewSkin(u"Edits.Names", u"Zeta");
    const RCPtr<LSkinDescriptor> b = NewSkin(u"Edits.Names", u"Alpha");
    const RCPtr<LSkinDescriptor> c = NewSkin(u"Edits.Names", u"Zeta");
    const RCPtr<LSkinDescriptor> d = NewSkin(u"Edits.Names", u"");
    const RCPtr<LSkinDescriptor> other = NewSkin(u"Edits.names", u"Lower");
    RCPtr<LSkinDescriptor> found;
    // FindByIdentifier returns the first registered descriptor with the identifier. Here that is
    // `a`, even though `c`'s identifier was passed.
    LSkinDescriptor::FindByIdentifier(found, c->GetSkinIdentifier());
    EXPECT_EQ(found.Get(), a.Get());
    // A null identifier finds nothing and sets the output to null.
    LSkinDescriptor::FindByIdentifier(found, ConstRCPtr<LSkinIdentifier>());
    EXPECT_FALSE(found);

    ZQ::WStringArray names;
    // The names come back sorted and without duplicates: the two "Zeta" skins count once, and ""
    // sorts first. The class match is case-sensitive, so "Edits.names" is left out.
    EXPECT_EQ(LSkinDescriptor::GetSkinNamesOfClass(WString(u"Edits.Names"), names), 3);
    ASSERT_EQ(names.GetCount(), 3u);
    EXPECT_EQ(Utf8(names.GetAt(0)), "");
    EXPECT_EQ(Utf8(names.GetAt(1)), "Alpha");
    EXPECT_EQ(Utf8(names.GetAt(2)), "Zeta");
}

TEST(SkinInstanceEdits, SetOwnerIdentifierRefusesNull)
{
    const RCPtr<LSkinDescriptor> skin = NewSkin(u"Edits.Owner", u"Skin");
    RCPtr<ZQ::LControlIdentifier> owner;
    ZQ::LControlIdentifier::GetIdentifier(owner, WString(u"A"), WString(u"B"), WString(u"c"));
    EXPECT_EQ(skin->SetOwnerIdentifier(owner), S_OK);
    // A null owner is refused, and the earlier owner stays in place.
    EXPECT_EQ(skin->SetOwnerIdentifier(ConstRCPtr<ZQ::LControlIdentifier>()), E_INVALIDARG);
    EXPECT_EQ(skin->GetOwnerIdentifier().Get(), owner.Get());
}

// A descriptor of its own skin descriptor of the class and skin, with looks.
RCPtr<LControlDescriptor> Instance(const char16_t* className, const char16_t* skinName, const char16_t* name,
                                   const RCPtr<LSkinDescriptor::LookList>& looks)
{
    // Owner class and skin are empty, so all instances of one class and skin name share a skin
    // identifier.
    RCPtr<LControlDescriptor> descriptor(
        new LControlDescriptor(WString(className), WString(name), WString(), WString()));
    RCPtr<LSkinDescriptor> skin = NewSkin(className, skinName);
    skin->SetLookList(looks);
    // SetSkinDescriptor has to succeed for the later checks to be meaningful.
    EXPECT_EQ(descriptor->SetSkinDescriptor(skin), S_OK);
    return descriptor;
}

TEST(SkinInstanceEdits, CopyLooksToAllInstancesKeepsOverridesAndHonoursDone)
{
    const auto oldBase = Base(u"Edits.OldBase", 0xff400000u);
    const auto newBase0 = Base(u"Edits.NewBase0", 0xff410000u);
    const auto newBase1 = Base(u"Edits.NewBase1", 0xff420000u);
    const auto o0 = Docked(u"Edits.O0", 0xff430000u);
    const auto o1 = Docked(u"Edits.O1", 0xff440000u);

    // `first`, `second` and `skipped` share the identifier "Edits.Copy:Skin"; `stranger` has
    // another skin and must not be touched.
    const RCPtr<LControlDescriptor> first = Instance(u"Edits.Copy", u"Skin", u"first",
                                                     Looks({oldBase, oldBase}, {o0, o1}));
    const RCPtr<LControlDescriptor> second = Instance(u"Edits.Copy", u"Skin", u"second",
                                                      Looks({oldBase}, {o1}));
    const RCPtr<LControlDescriptor> skipped = Instance(u"Edits.Copy", u"Skin", u"skipped",
                                                       Looks({oldBase}, {o0}));
    const RCPtr<LControlDescriptor> stranger = Instance(u"Edits.Copy", u"Elsewhere", u"stranger",
                                                        Looks({oldBase}, {}));
    // Sub-controls that only the old list holds: they go once the walk is over.
    Done previous;
    (void)previous.AddItem(WithLayout(u"onlyInOldList", 0, 0, 0));
    // Gives `first`'s skin a sub-control list, which the walk will later replace with the
    // source's.
    ASSERT_EQ(first->GetSkinDescriptor()->SetSubControls(previous), S_OK);
    // Clearing drops the local reference, so only `first`'s skin still holds the old list.
    previous.Clear();

    const RCPtr<LSkinDescriptor> source = NewSkin(u"Edits.Copy", u"Source");
    // The source's third look is null, so the copies end up with three entries, the last null.
    source->SetLookList(Looks({newBase0, newBase1, ConstRCPtr<LLookDescriptorBase>()}, {}));
    Done done;
    (void)done.AddItem(skipped);

    // Two instances change: `first` and `second`. `skipped` is in `done`, and `stranger` has a
    // different identifier.
    EXPECT_EQ(LSkinDescriptor::CopyLooksToAllInstances(first->GetSkinDescriptor()->GetSkinIdentifier(),
                                                       source, done),
              2);

    const auto& firstLooks = first->GetSkinDescriptor()->GetLookList();
    ASSERT_EQ(firstLooks->GetCount(), 3u);
    // Each look takes the source's base but keeps the override it had at the same index.
    EXPECT_EQ(firstLooks->GetAt(0)->GetBase().Get(), newBase0.Get());
    EXPECT_EQ(firstLooks->GetAt(0)->GetClientPartOverride().Get(), o0.Get());
    EXPECT_EQ(firstLooks->GetAt(1)->GetBase().Get(), newBase1.Get());
    EXPECT_EQ(firstLooks->GetAt(1)->GetClientPartOverride().Get(), o1.Get());
    // A null source look gives a null look, even where the instance had none to begin with.
    EXPECT_FALSE(firstLooks->GetAt(2));
    const auto& secondLooks = second->GetSkinDescriptor()->GetLookList();
    EXPECT_EQ(secondLooks->GetAt(0)->GetClientPartOverride().Get(), o1.Get());
    // `second` had only one look, so its new look at index 1 has no override to keep.
    EXPECT_FALSE(secondLooks->GetAt(1)->GetClientPartOverride());
    // After the copy, every updated instance holds the source's own sub-control list object.
    EXPECT_EQ(first->GetSkinDescriptor()->GetSubControlList().Get(), source->GetSubControlList().Get());
    EXPECT_EQ(second->GetSkinDescriptor()->GetSubControlList().Get(), source->GetSubControlList().Get());

    // The instance listed in `done` keeps its old look and its old sub-control list.
    EXPECT_EQ(skipped->GetSkinDescriptor()->GetLookList()->GetAt(0)->GetBase().Get(), oldBase.Get());
    EXPECT_NE(skipped->GetSkinDescriptor()->GetSubControlList().Get(), source->GetSubControlList().Get());
    EXPECT_EQ(stranger->GetSkinDescriptor()->GetLookList()->GetAt(0)->GetBase().Get(), oldBase.Get());
}

TEST(SkinInstanceEdits, RenameSkinMovesSkinsAndTheControlsUnderThem)
{
    RCPtr<LControlDescriptor> owner(
        new LControlDescriptor(WString(u"Edits.Rename"), WString(u"owner"), WString(), WString()));
    ASSERT_EQ(owner->SetSkinDescriptor(NewSkin(u"Edits.Rename", u"Old")), S_OK);
    RCPtr<LControlDescriptor> child;
    // A child created under an owner takes the owner's class and skin into its identity, as the
    // check below shows.
    LControlDescriptor::Create(child, WString(u"Framework.Label"), WString(u"child"), owner);
    RCPtr<LControlDescriptor> keptChild;
    LControlDescriptor::Create(keptChild, WString(u"Framework.Label"), WString(u"keptChild"), owner);
    const ConstRCPtr<LSkinIdentifier> old = owner->GetSkinDescriptor()->GetSkinIdentifier();
    ASSERT_EQ(Utf8(child->GetIdentifier()->GetIdentityText()), "Edits.Rename:Old:child");
    Done done;
    (void)done.AddItem(keptChild);

    // RenameSkin returns 1 here. The owner's skin moves to "New", and the child's identity follows
    // it.
    EXPECT_EQ(LSkinDescriptor::RenameSkin(old, WString(u"New"), done), 1);
    EXPECT_EQ(Utf8(owner->GetSkinDescriptor()->GetSkinIdentifier()->GetIdentityText()), "Edits.Rename:New");
    EXPECT_EQ(Utf8(child->GetIdentifier()->GetIdentityText()), "Edits.Rename:New:child");
    // The child listed in `done` keeps the identity under the old skin name.
    EXPECT_EQ(Utf8(keptChild->GetIdentifier()->GetIdentityText()), "Edits.Rename:Old:keptChild");
}

TEST(SkinInstanceEdits, RenameClassWithAnEmptyNameOnlyCounts)
{
    RCPtr<LControlDescriptor> a(
        new LControlDescriptor(WString(u"Edits.OldClass"), WString(u"a"), WString(), WString()));
    ASSERT_EQ(a->SetSkinDescriptor(NewSkin(u"Edits.OldClass", u"Skin")), S_OK);
    RCPtr<LControlDescriptor> b(
        new LControlDescriptor(WString(u"Edits.OldClass"), WString(u"b"), WString(), WString()));
    RCPtr<LControlDescriptor> child;
    LControlDescriptor::Create(child, WString(u"Framework.Label"), WString(u"child"), a);
    Done none;

    // An empty new name changes nothing; the call only counts the two descriptors of the class,
    // `a` and `b`.
    EXPECT_EQ(LControlDescriptor::RenameClass(WString(u"Edits.OldClass"), WString(), none), 2);
    EXPECT_EQ(Utf8(a->GetClassName()), "Edits.OldClass");
    EXPECT_EQ(Utf8(a->GetSkinDescriptor()->GetSkinIdentifier()->GetIdentityText()), "Edits.OldClass:Skin");
    EXPECT_EQ(Utf8(child->GetIdentifier()->GetIdentityText()), "Edits.OldClass:Skin:child");

    Done done;
    (void)done.AddItem(b);
    // With `b` in `done` only `a` is renamed. Its skin identifier and its child's identity follow
    // the new class name.
    EXPECT_EQ(LControlDescriptor::RenameClass(WString(u"Edits.OldClass"), WString(u"Edits.NewClass"), done),
              1);
    EXPECT_EQ(Utf8(a->GetClassName()), "Edits.NewClass");
    EXPECT_EQ(Utf8(a->GetSkinDescriptor()->GetSkinIdentifier()->GetIdentityText()), "Edits.NewClass:Skin");
    EXPECT_EQ(Utf8(child->GetIdentifier()->GetIdentityText()), "Edits.NewClass:Skin:child");
    EXPECT_EQ(Utf8(b->GetClassName()), "Edits.OldClass");
}

TEST(SkinInstanceEdits, ApplyToInstancesSharesOneLayoutAndGivesEachItsFont)
{
    const auto instance = [](const char16_t* owner) {
        RCPtr<LControlDescriptor> descriptor(new LControlDescriptor(
            WString(u"Framework.Label"), WString(u"label"), WString(owner), WString(u"Skin")));
        RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
        EXPECT_GE(descriptor->SetLayoutDescriptor(layout), 0);
        return descriptor;
    };
    const RCPtr<LControlDescriptor> one = instance(u"Edits.Apply");
    const RCPtr<LControlDescriptor> two = instance(u"Edits.Apply");
    const RCPtr<LControlDescriptor> skipped = instance(u"Edits.Apply");
    const RCPtr<LControlDescriptor> elsewhere = instance(u"Edits.Elsewhere");
    // Same class, control name, owner and skin give both instances the one interned identifier.
    ASSERT_EQ(one->GetIdentifier().Get(), two->GetIdentifier().Get());

    const RCPtr<LControlDescriptor> source = instance(u"Edits.Source");
    source->GetLayout()->SetZOrder(12);
    source->GetFont()->SetFamily(WString(u"Arial"));
    source->SetFontInheritsFromParent(true);
    ZQ::LStringTable::EntryMap entries;
    entries[WString(u"TITLE")].texts[9] = WString(u"Title");
    RCPtr<ZQ::LStringTable> strings(new ZQ::LStringTable(entries));
    strings->SetLcid(7);
    source->SetStringTable(strings);
    // The source's skin descriptor is of another skin name ("Look"), which the instances must take
    // on.
    ASSERT_EQ(source->SetSkinDescriptor(NewSkin(u"Framework.Label", u"Look")), S_OK);
    Done done;
    (void)done.AddItem(skipped);

    // Returns 2, counting `one` and `two`. `skipped` is excluded through `done`, and `elsewhere`
    // has a different owner.
    EXPECT_EQ(LControlDescriptor::ApplyToInstances(one->GetIdentifier(), source, done), 2);
    // The instances end up sharing one new layout, copied from the source's, not the source's own
    // object.
    EXPECT_EQ(one->GetLayout().Get(), two->GetLayout().Get());
    EXPECT_NE(one->GetLayout().Get(), source->GetLayout().Get());
    EXPECT_EQ(one->GetLayout()->GetZOrder(), 12);
    // Each instance gets a font object of its own, separate from the source's, while the family
    // carries over.
    EXPECT_NE(one->GetFont().Get(), two->GetFont().Get());
    EXPECT_NE(one->GetFont().Get(), source->GetFont().Get());
    EXPECT_EQ(Utf8(two->GetFont()->GetFamily()), "Arial");
    EXPECT_TRUE(one->GetFontInheritsFromParent());
    // The string table is one copy shared by the instances, not the source's object, and it
    // carries the locale id 7.
    EXPECT_EQ(one->GetStringTable().Get(), two->GetStringTable().Get());
    EXPECT_NE(one->GetStringTable().Get(), strings.Get());
    EXPECT_EQ(one->GetStringTable()->GetLcid(), 7u);
    EXPECT_EQ(Utf8(one->GetSkinDescriptor()->GetSkinName()), "Look");
    EXPECT_NE(skipped->GetLayout()->GetZOrder(), 12);
    EXPECT_NE(elsewhere->GetLayout()->GetZOrder(), 12);
}

TEST(SkinInstanceEdits, ApplyToInstancesWithoutLayoutKeepsTheirLayouts)
{
    RCPtr<LControlDescriptor> target(new LControlDescriptor(WString(u"Framework.Label"), WString(u"label"),
                                                            WString(u"Edits.Bare"), WString(u"Skin")));
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    ASSERT_GE(target->SetLayoutDescriptor(layout), 0);
    RCPtr<LControlDescriptor> source(new LControlDescriptor(WString(u"Framework.Label"), WString(u"label"),
                                                            WString(u"Edits.BareSource"), WString(u"Skin")));
    ASSERT_FALSE(source->GetLayout());
    Done none;
    // A source with no layout and no string table leaves the target's layout object as it was. The
    // target gets no string table but still has a font.
    EXPECT_EQ(LControlDescriptor::ApplyToInstances(target->GetIdentifier(), source, none), 1);
    EXPECT_EQ(target->GetLayout().Get(), layout.Get());
    EXPECT_FALSE(target->GetStringTable());
    EXPECT_TRUE(target->GetFont());
}

}  // namespace
