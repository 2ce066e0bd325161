// Derived control descriptors: what CreateDerived shares and copies, SetSkinDescriptor's cases, derived sub-controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinModelFixtures.h"

namespace {

using namespace SkinModelFixtures;
using ZQ::ConstRCPtr;
using ZQ::LControlDescriptor;
using ZQ::LSkinDescriptor;
using ZQ::RCPtr;
using ZQ::WString;

// The identity class name that TopLevel gives the main control; it appears as the first part of
// its sub-controls' identifier text.
constexpr const char16_t* kMain = u"FirmwareUpdater.MainControl";
// The skin name that TopLevel gives the main control; it is the middle part of its sub-controls'
// identifier text.
constexpr const char16_t* kMainSkin = u"Tarvex.MasterBackground";

// The body only returns `out`, and nothing here calls it; only its address matters, because
// CreateDerived is expected to copy this function pointer.
ZQ::RCPtr<ZQ::LControl>& FakeCreate(ZQ::RCPtr<ZQ::LControl>& out, const ZQ::ConstRCPtr<ZQ::LControl>&,
                                    const ZQ::RCPtr<LControlDescriptor>&)
{
    return out;
}

// mBefore snapshots the registry counts when the fixture is built. TearDown first clears the
// application descriptor source and then requires the counts to match that snapshot, so a test
// fails if any descriptor it registered is still alive.
class DerivedControlDescriptorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ZQ::SetApplicationDescriptorSource({});
        EXPECT_EQ(RegistryCounts(), mBefore);
    }

    const RegistryCounts mBefore;
};

// CreateDerived with an empty name gives a new descriptor with the same class and the same
// identifier object. It shares the layout, parameters, strings, font and sub-control list. It gets
// its own skin descriptor and look list, and clones each look while keeping its base and
// overrides, so the copy still compares equal.
TEST_F(DerivedControlDescriptorTest, CreateDerivedSharingTable)
{
    const auto main = TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin);
    const auto exit = AddSub(main, u"Framework.Button", u"buttonExit", 3);
    const auto look = BaseLook(u"Test.Derived.Green", 0xff00ff00u);
    // The empty second entry shows that a null slot in the look list is accepted alongside a real
    // look.
    SetLooks(exit->GetSkinDescriptor(), {look, {}});
    const auto& firstLook = exit->GetSkinDescriptor()->GetLookList()->GetAt(0);
    (void)firstLook->SetOverrides(look->GetClientPart(), {}, {});
    (void)AddSub(exit, u"Framework.Label", u"caption", 0);
    exit->SetStringTable(TextTable({{u"BUTTON_TEXT", u"Exit"}}));
    RCPtr<ZQ::LCreateParamTable> params;
    ZQ::LCreateParamTable::Create(params, {});
    exit->SetCreateParams(params);
    exit->SetCreateFunction(&FakeCreate);
    exit->SetFontInheritsFromParent(true);

    RCPtr<LControlDescriptor> same;
    // An empty WString keeps the original identifier instead of forming a new one.
    exit->CreateDerived(same, WString());
    ASSERT_TRUE(same);
    EXPECT_NE(same.Get(), exit.Get());
    EXPECT_EQ(Utf8(same->GetClassName()), "Framework.Button");
    EXPECT_EQ(same->GetIdentifier().Get(), exit->GetIdentifier().Get());
    // Shared: layout, parameters, strings, font, sub-control list, base looks and overrides.
    EXPECT_EQ(same->GetLayout().Get(), exit->GetLayout().Get());
    EXPECT_EQ(same->GetCreateParams().Get(), exit->GetCreateParams().Get());
    EXPECT_EQ(same->GetStringTable().Get(), exit->GetStringTable().Get());
    EXPECT_EQ(same->GetFont().Get(), exit->GetFont().Get());
    EXPECT_EQ(same->GetSkinDescriptor()->GetSubControlList().Get(),
              exit->GetSkinDescriptor()->GetSubControlList().Get());
    // New: the skin descriptor, its look list and its look descriptors.
    EXPECT_NE(same->GetSkinDescriptor().Get(), exit->GetSkinDescriptor().Get());
    EXPECT_NE(same->GetSkinDescriptor()->GetLookList().Get(), exit->GetSkinDescriptor()->GetLookList().Get());
    const auto& clone = same->GetSkinDescriptor()->GetLookList()->GetAt(0);
    EXPECT_NE(clone.Get(), firstLook.Get());
    EXPECT_EQ(clone->GetBase().Get(), look.Get());
    EXPECT_EQ(clone->GetClientPartOverride().Get(), look->GetClientPart().Get());
    // Copied values.
    EXPECT_EQ(same->GetCreateFunction(), &FakeCreate);
    EXPECT_TRUE(same->GetFontInheritsFromParent());
    EXPECT_EQ(same->GetSkinDescriptor()->GetOwnerIdentifier().Get(), same->GetIdentifier().Get());
    EXPECT_TRUE(same->IsEqual(exit));

    RCPtr<LControlDescriptor> renamed;
    // A new name builds identifier text "class:skin:name" from the parent's identity parts, here
    // "FirmwareUpdater.MainControl:Tarvex.MasterBackground:buttonQuit". The derived skin's owner
    // follows the new identifier, and the copy no longer compares equal to the original.
    exit->CreateDerived(renamed, WString(u"buttonQuit"));
    EXPECT_EQ(Utf8(renamed->GetIdentifier()->ToString()),
              "FirmwareUpdater.MainControl:Tarvex.MasterBackground:buttonQuit");
    EXPECT_EQ(renamed->GetSkinDescriptor()->GetOwnerIdentifier().Get(), renamed->GetIdentifier().Get());
    EXPECT_FALSE(renamed->IsEqual(exit));
}

// A top-level descriptor derives identifier text with an empty first part, ":Skin1:secondWindow",
// whether or not an application is the descriptor source. A descriptor built with an empty last
// constructor argument derives a null identifier and a null skin descriptor but still shares its
// font.
TEST_F(DerivedControlDescriptorTest, CreateDerivedOfTopLevelAndUnidentifiedDescriptors)
{
    const auto main = TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin);
    const auto application = MakeApplication(u"App", {MakeAppSkin(SkinName(u"Skin1"), {main})});
    RCPtr<LControlDescriptor> derived;
    {
        // The application is the descriptor source only within this block, and the same call is
        // repeated after the block ends.
        const SourceScope source(application);
        main->CreateDerived(derived, WString(u"secondWindow"));
        EXPECT_EQ(Utf8(derived->GetIdentifier()->ToString()), ":Skin1:secondWindow");
    }
    // Without the app skin the same identity parts give the same identity text.
    main->CreateDerived(derived, WString(u"secondWindow"));
    EXPECT_EQ(Utf8(derived->GetIdentifier()->ToString()), ":Skin1:secondWindow");

    const RCPtr<LControlDescriptor> anonymous(
        new LControlDescriptor(WString(u"Framework.Label"), WString(u"label"), WString(u"Owner"), WString()));
    anonymous->CreateDerived(derived, WString(u"copy"));
    EXPECT_TRUE(derived->GetIdentifier().IsNull());
    EXPECT_TRUE(derived->GetSkinDescriptor().IsNull());
    EXPECT_EQ(derived->GetFont().Get(), anonymous->GetFont().Get());
}

// A skin descriptor built for this control's class, app skin and name
// ("FirmwareUpdater.MainControl", "Skin1", "mainControl") is attached as the very same object. A
// null skin is rejected with E_INVALIDARG and the current skin stays in place.
TEST_F(DerivedControlDescriptorTest, SetSkinDescriptorSharesWhatWasMadeForIt)
{
    const auto main = TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin);
    RCPtr<LSkinDescriptor> madeForMain;
    LSkinDescriptor::Create(madeForMain, WString(u"Tarvex.Other"), WString(kMain), WString(),
                            WString(u"Skin1"), WString(u"mainControl"));
    EXPECT_EQ(main->SetSkinDescriptor(madeForMain), S_OK);
    EXPECT_EQ(main->GetSkinDescriptor().Get(), madeForMain.Get());

    // A descriptor without identity shares whatever it is given, and takes its class.
    const RCPtr<LControlDescriptor> anonymous(
        new LControlDescriptor(WString(u"Framework.Label"), WString(), WString(), WString()));
    // Without identity the descriptor shares the skin as given and takes the skin's class name,
    // replacing "Framework.Label".
    EXPECT_EQ(anonymous->SetSkinDescriptor(madeForMain), S_OK);
    EXPECT_EQ(anonymous->GetSkinDescriptor().Get(), madeForMain.Get());
    EXPECT_EQ(Utf8(anonymous->GetClassName()), "FirmwareUpdater.MainControl");

    EXPECT_EQ(main->SetSkinDescriptor(RCPtr<LSkinDescriptor>()), E_INVALIDARG);
    EXPECT_EQ(main->GetSkinDescriptor().Get(), madeForMain.Get());
}

// Handing one control's skin descriptor to another control makes a branch: a new descriptor owned
// by the receiver that shares the skin identifier and sub-control list but clones the looks over
// the same base. The donor's descriptor keeps its own owner.
TEST_F(DerivedControlDescriptorTest, SetSkinDescriptorBranchesAnotherControlsSkin)
{
    const auto main = TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin);
    const auto exit = AddSub(main, u"Framework.Button", u"buttonExit", 0, u"Tarvex.Button");
    const auto update = AddSub(main, u"Framework.Button", u"buttonUpdateFirmware", 1, u"Tarvex.Button");
    const auto look = BaseLook(u"Test.Branch.Grey", 0xff808080u);
    SetLooks(exit->GetSkinDescriptor(), {look});
    const auto previous = update->GetSkinDescriptor();

    EXPECT_EQ(update->SetSkinDescriptor(exit->GetSkinDescriptor()), S_OK);
    const auto& branch = update->GetSkinDescriptor();
    EXPECT_NE(branch.Get(), exit->GetSkinDescriptor().Get());
    EXPECT_NE(branch.Get(), previous.Get());
    EXPECT_EQ(branch->GetOwnerIdentifier().Get(), update->GetIdentifier().Get());
    EXPECT_EQ(exit->GetSkinDescriptor()->GetOwnerIdentifier().Get(), exit->GetIdentifier().Get());
    EXPECT_EQ(branch->GetSkinIdentifier().Get(), exit->GetSkinDescriptor()->GetSkinIdentifier().Get());
    EXPECT_EQ(branch->GetSubControlList().Get(), exit->GetSkinDescriptor()->GetSubControlList().Get());
    EXPECT_EQ(branch->GetLookList()->GetAt(0)->GetBase().Get(), look.Get());
    EXPECT_NE(branch->GetLookList()->GetAt(0).Get(),
              exit->GetSkinDescriptor()->GetLookList()->GetAt(0).Get());
}

// Because the holder's old skin shares panelSkin's sub-control list, AddSub through the holder
// fills that list under the "Old.Class:Old.Skin" identity. Attaching panelSkin to the panel then
// derives a new skin with a new list of copies that are re-identified under "Framework.Panel" and
// "Tarvex.Panel" and share the original layouts.
TEST_F(DerivedControlDescriptorTest, SetSkinDescriptorRederivesSubControlsOfAnotherSkin)
{
    // A panel skin whose sub-controls were identified under an older skin identity.
    RCPtr<LSkinDescriptor> panelSkin;
    LSkinDescriptor::Create(panelSkin, WString(u"Tarvex.Panel"), WString(u"Framework.Panel"), WString(),
                            WString(), WString());
    const RCPtr<LControlDescriptor> holder(
        new LControlDescriptor(WString(u"Old.Class"), WString(u"holder"), WString(), WString(u"Old.App")));
    RCPtr<LSkinDescriptor> oldSkin;
    LSkinDescriptor::Create(oldSkin, WString(u"Old.Skin"), WString(u"Old.Class"), WString(), WString(),
                            WString());
    (void)holder->SetSkinDescriptor(oldSkin);
    holder->GetSkinDescriptor()->SetSubControlList(panelSkin->GetSubControlList());
    // The two sub-controls are added in reverse, so the resulting order "first", "second" comes
    // from the index argument and not from the insertion order.
    const auto second = AddSub(holder, u"Framework.Label", u"second", 1);
    const auto first = AddSub(holder, u"Framework.Label", u"first", 0);
    ASSERT_EQ(Utf8(first->GetIdentifier()->ToString()), "Old.Class:Old.Skin:first");

    const auto main = TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin);
    // The panel starts with a different skin name, "Tarvex.Default", so attaching panelSkin has to
    // replace its identity.
    const auto panel = AddSub(main, u"Framework.Panel", u"panel", 0, u"Tarvex.Default");
    EXPECT_EQ(panel->SetSkinDescriptor(panelSkin), S_OK);

    const auto& derived = panel->GetSkinDescriptor();
    EXPECT_NE(derived.Get(), panelSkin.Get());
    EXPECT_EQ(Utf8(derived->GetSkinIdentifier()->ToString()), "Framework.Panel:Tarvex.Panel");
    EXPECT_EQ(derived->GetOwnerIdentifier().Get(), panel->GetIdentifier().Get());
    EXPECT_NE(derived->GetSubControlList().Get(), panelSkin->GetSubControlList().Get());
    EXPECT_EQ(SubControlNames(panel), (std::vector<std::string>{"first", "second"}));
    const auto& copies = *derived->GetSubControlList();
    for (uint32_t i = 0; i < copies.GetCount(); ++i) {
        EXPECT_NE(copies.GetAt(i).Get(), panelSkin->GetSubControlList()->GetAt(i).Get());
        EXPECT_EQ(Utf8(copies.GetAt(i)->GetIdentityClassName()), "Framework.Panel");
        EXPECT_EQ(Utf8(copies.GetAt(i)->GetIdentitySkinName()), "Tarvex.Panel");
        EXPECT_EQ(copies.GetAt(i)->GetLayout().Get(),
                  panelSkin->GetSubControlList()->GetAt(i)->GetLayout().Get());
    }
    // The attached skin keeps its own list as it was.
    ASSERT_EQ(panelSkin->GetSubControlCount(), 2u);
    EXPECT_EQ(panelSkin->GetSubControlList()->GetAt(0).Get(), first.Get());
    EXPECT_EQ(panelSkin->GetSubControlList()->GetAt(1).Get(), second.Get());
    // The original sub-control keeps its identifier text under the old identity, so the derived
    // copies never renamed it.
    EXPECT_EQ(Utf8(first->GetIdentifier()->ToString()), "Old.Class:Old.Skin:first");
}

// AddDerivedSubControl copies the source and places the copy by its index, here 1, between "a" at
// 0 and "c" at 2, and returns that index. The copy is identified under this descriptor's class and
// skin, while the source keeps its own identifier.
TEST_F(DerivedControlDescriptorTest, AddDerivedSubControlIdentifiesTheCopyUnderThisDescriptor)
{
    const auto main = TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin);
    (void)AddSub(main, u"Framework.Label", u"a", 0);
    (void)AddSub(main, u"Framework.Label", u"c", 2);
    const auto other = TopLevel(u"Other.Control", u"other", u"Skin1", u"Other.Skin");
    const auto source = AddSub(other, u"Framework.Label", u"b", 1);

    const int32_t index = main->AddDerivedSubControl(source);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(SubControlNames(main), (std::vector<std::string>{"a", "b", "c"}));
    const auto& copy = main->GetSkinDescriptor()->GetSubControlList()->GetAt(1);
    EXPECT_NE(copy.Get(), source.Get());
    EXPECT_EQ(Utf8(copy->GetIdentifier()->ToString()),
              "FirmwareUpdater.MainControl:Tarvex.MasterBackground:b");
    EXPECT_EQ(Utf8(source->GetIdentifier()->ToString()), "Other.Control:Other.Skin:b");
    // The return type is int32_t, so a null source gives the error code E_INVALIDARG in place of
    // an index.
    EXPECT_EQ(main->AddDerivedSubControl(RCPtr<LControlDescriptor>()), E_INVALIDARG);
}

}  // namespace
