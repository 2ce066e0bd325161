// Skin and control identifiers and skin descriptors: interning, identity texts, registries, creation argument order.
#include <gtest/gtest.h>

#include <string>

#include "SkinModelFixtures.h"

namespace {

using namespace SkinModelFixtures;
using ZQ::LControlIdentifier;
using ZQ::LSkinDescriptor;
using ZQ::LSkinIdentifier;
using ZQ::RCPtr;
using ZQ::WString;

// Wraps the out-parameter lookup so that each call returns the interned identifier for the class
// and skin pair.
RCPtr<LSkinIdentifier> SkinId(const char16_t* className, const char16_t* skinName)
{
    RCPtr<LSkinIdentifier> identifier;
    LSkinIdentifier::GetIdentifier(identifier, WString(className), WString(skinName));
    return identifier;
}

// Wraps the out-parameter lookup in the same way, for the class, skin and control-name triple.
RCPtr<LControlIdentifier> ControlId(const char16_t* className, const char16_t* skinName, const char16_t* name)
{
    RCPtr<LControlIdentifier> identifier;
    LControlIdentifier::GetIdentifier(identifier, WString(className), WString(skinName), WString(name));
    return identifier;
}

TEST(SkinIdentifierTest, OneObjectPerIdentityCaseSensitive)
{
    // The same two strings give back the same object, while a class name that differs only in case
    // gives a different one.
    const auto first = SkinId(u"Framework.Label", u"Tarvex.Text.DarkGrey");
    const auto second = SkinId(u"Framework.Label", u"Tarvex.Text.DarkGrey");
    const auto lower = SkinId(u"framework.label", u"Tarvex.Text.DarkGrey");
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), lower.Get());
    EXPECT_EQ(Utf8(first->ToString()), "Framework.Label:Tarvex.Text.DarkGrey");
    // operator== takes a pointer; comparing with a null pointer is false and does not fail.
    EXPECT_TRUE(*first == second);
    EXPECT_FALSE(*first == lower);
    EXPECT_FALSE(*first == ZQ::ConstRCPtr<LSkinIdentifier>());
    // Even two empty parts make an identifier; its text is the separator alone.
    EXPECT_EQ(Utf8(SkinId(u"", u"")->ToString()), ":");
}

TEST(SkinIdentifierTest, ControlIdentityTexts)
{
    // A control identity is owner class, owner skin and control name joined by ':', in that order.
    const auto exit = ControlId(u"FirmwareUpdater.MainControl", u"Tarvex.MasterBackground", u"buttonExit");
    EXPECT_EQ(Utf8(exit->ToString()), "FirmwareUpdater.MainControl:Tarvex.MasterBackground:buttonExit");
    EXPECT_EQ(Utf8(exit->GetControlName()), "buttonExit");
    // The owner is the interned skin identifier of the owner parts.
    EXPECT_EQ(exit->GetOwner().Get(),
              SkinId(u"FirmwareUpdater.MainControl", u"Tarvex.MasterBackground").Get());
    EXPECT_EQ(exit.Get(),
              ControlId(u"FirmwareUpdater.MainControl", u"Tarvex.MasterBackground", u"buttonExit").Get());

    // An empty owner class still keeps its place, so the text starts with a colon.
    const auto main = ControlId(u"", u"Skin1", u"mainControl");
    EXPECT_EQ(Utf8(main->ToString()), ":Skin1:mainControl");
}

TEST(SkinIdentifierTest, EmptyControlNameGivesNullAndRegistersNothing)
{
    // RegistryCounts reads all four registry sizes when constructed, so `before` is a snapshot to
    // compare against later.
    const RegistryCounts before;
    // An empty control name returns null. Neither the control identifier nor its owner skin
    // identifier gets registered.
    EXPECT_TRUE(ControlId(u"Owner.NeverUsed", u"Skin.NeverUsed", u"").IsNull());
    EXPECT_EQ(RegistryCounts(), before);
}

TEST(SkinIdentifierTest, ReleasedIdentifiersLeaveTheirRegistries)
{
    const RegistryCounts before;
    {
        const auto identifier = ControlId(u"Owner.Transient", u"Skin.Transient", u"transient");
        // One control-identifier request adds two entries: the control identifier and its owner's
        // skin identifier.
        const RegistryCounts during;
        EXPECT_EQ(during.controlIdentifiers, before.controlIdentifiers + 1);
        EXPECT_EQ(during.skinIdentifiers, before.skinIdentifiers + 1);
        // The internal reference count is 1 while the single test holder exists.
        EXPECT_EQ(identifier->GetInternalReferenceCount(), 1);
    }
    // Leaving the scope drops the last holder, and both entries leave their registries.
    EXPECT_EQ(RegistryCounts(), before);
    // A new request makes a new entry: the table no longer held the old one.
    const auto again = ControlId(u"Owner.Transient", u"Skin.Transient", u"transient");
    EXPECT_EQ(LControlIdentifier::Registry::GetCount(), before.controlIdentifiers + 1);
    EXPECT_EQ(again->GetReferenceCount(), 2);  // this holder and the registry's internal one
}

TEST(SkinIdentifierTest, RegistriesStaySortedByIdentityText)
{
    // These are created out of order on purpose. The registry must still list "A:x" < "A:y" <
    // "B:x", and "Z:" before "a:", because uppercase code units are smaller.
    const auto b = SkinId(u"B", u"x");
    const auto a = SkinId(u"A", u"y");
    const auto c = SkinId(u"A", u"x");
    const auto upper = SkinId(u"Z", u"");
    const auto lower = SkinId(u"a", u"");
    for (uint32_t i = 1; i < LSkinIdentifier::Registry::GetCount(); ++i) {
        const WString& previous = LSkinIdentifier::Registry::GetAt(i - 1)->GetIdentityText();
        const WString& current = LSkinIdentifier::Registry::GetAt(i)->GetIdentityText();
        // The strict < also shows that no identity text appears twice in the registry.
        EXPECT_TRUE(previous < current) << Utf8(previous) << " / " << Utf8(current);
    }
}

TEST(SkinDescriptorTest, CreateTakesTheSkinPartBeforeTheClassPart)
{
    const RegistryCounts before;
    {
        RCPtr<LSkinDescriptor> first;
        RCPtr<LSkinDescriptor> second;
        // Create takes the skin name first and the class name second, then owner class, owner skin
        // and control name.
        LSkinDescriptor::Create(first, WString(u"Tarvex.MasterBackground"),
                                WString(u"FirmwareUpdater.MainControl"), WString(), WString(u"Skin1"),
                                WString(u"mainControl"));
        LSkinDescriptor::Create(second, WString(u"Tarvex.MasterBackground"),
                                WString(u"FirmwareUpdater.MainControl"), WString(), WString(u"Skin1"),
                                WString(u"mainControl"));
        EXPECT_EQ(Utf8(first->GetClassName()), "FirmwareUpdater.MainControl");
        EXPECT_EQ(Utf8(first->GetSkinName()), "Tarvex.MasterBackground");
        // Each Create makes a new descriptor, but both share the one interned skin identifier.
        EXPECT_NE(first.Get(), second.Get());
        EXPECT_EQ(first->GetSkinIdentifier().Get(), second->GetSkinIdentifier().Get());
        ASSERT_TRUE(first->GetOwnerIdentifier());
        // The owner identifier is built from the owner class (empty here), the owner skin and the
        // control name.
        EXPECT_EQ(Utf8(first->GetOwnerIdentifier()->ToString()), ":Skin1:mainControl");
        EXPECT_EQ(LSkinDescriptor::Registry::GetCount(), before.skinDescriptors + 2);
        // Skin descriptors are appended in creation order, so the two new ones sit at the old
        // count and the old count plus one.
        EXPECT_EQ(LSkinDescriptor::Registry::GetAt(before.skinDescriptors).Get(), first.Get());
        EXPECT_EQ(LSkinDescriptor::Registry::GetAt(before.skinDescriptors + 1).Get(), second.Get());

        // As made: no looks, an empty sub-control list of its own, flag 0, no suffixes.
        EXPECT_TRUE(first->GetLookList().IsNull());
        ASSERT_TRUE(first->GetSubControlList());
        EXPECT_EQ(first->GetSubControlCount(), 0u);
        // Each descriptor gets its own sub-control list object, not a shared one.
        EXPECT_NE(first->GetSubControlList().Get(), second->GetSubControlList().Get());
        EXPECT_EQ(first->GetFlag(), 0);
        EXPECT_EQ(first->GetActiveSuffixes().GetCount(), 0u);

        RCPtr<LSkinDescriptor> unowned;
        // With an empty owner skin name there is no owner identifier, even though an owner class
        // and a control name are given.
        LSkinDescriptor::Create(unowned, WString(u"Tarvex.Label"), WString(u"Framework.Label"), WString(u"X"),
                                WString(), WString(u"label"));
        EXPECT_TRUE(unowned->GetOwnerIdentifier().IsNull());
    }
    // Every descriptor and identifier made in the scope leaves its registry once released.
    EXPECT_EQ(RegistryCounts(), before);
}

}  // namespace
