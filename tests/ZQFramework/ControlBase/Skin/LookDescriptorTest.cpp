// Look text descriptors, base looks and look descriptors: text forms, interning rules, clones and the current-look slot.
#include <gtest/gtest.h>

#include <string>

#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"

namespace {

using ZQ::ConstRCPtr;
using ZQ::DockingInfo;
using ZQ::LColorizer;
using ZQ::LDockedPart;
using ZQ::LFontDescriptor;
using ZQ::LLookDescriptor;
using ZQ::LLookDescriptorBase;
using ZQ::LLookTextDescriptor;
using ZQ::LNonClientList;
using ZQ::LVisualPartDescriptor;
using ZQ::RCPtr;
using ZQ::SizeL;
using ZQ::WString;

std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// A named 1x1 stretched colour part; distinct names keep looks built from different parts apart.
RCPtr<LVisualPartDescriptor> ColourPart(const char16_t* name, uint32_t argb)
{
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, argb);
    return LVisualPartDescriptor::CreateNamedColorPart(WString(name), LColorizer::CreateAnonymous(color),
                                                       SizeL{1, 1}, ZQ::ResizeType::Stretch, 1.0f, {});
}

// Docking flags value 15; the anonymous look name in the adoption test starts with this value.
ConstRCPtr<LDockedPart> Client(const char16_t* name, uint32_t argb)
{
    DockingInfo all;
    all.flags = 15;
    return LDockedPart::Create(ColourPart(name, argb), all);
}

// Spans the full width and the middle of the height from 0.15 to 0.85, centred on both axes.
LLookTextDescriptor::TextPlacement UsualPlacement()
{
    LLookTextDescriptor::TextPlacement placement;
    placement.xRelOffset1 = 1.0f;
    placement.xAlignment = 0.5f;
    placement.yRelOffset0 = 0.15f;
    placement.yRelOffset1 = 0.85f;
    placement.yAlignment = 0.5f;
    return placement;
}

// The expected text form of UsualPlacement's bytes; any change to its fields or byte layout
// changes this text.
constexpr const char* kUsualBase64 = "AAAAAAAAAAAAAIA/AAAAAAAAAD+amRk+AAAAAJqZWT8AAAAAAAAAPw==";

TEST(LookTextDescriptorTest, TextFormWithDefaultAndOtherFont)
{
    const auto black = ColourPart(u"Test.TextBlack", 0xff000000u);
    // Built with no font ({}), yet GetFont is not null, so the descriptor holds a default font.
    const RCPtr<LLookTextDescriptor> plain(new LLookTextDescriptor(UsualPlacement(), black, {}));
    ASSERT_TRUE(plain->GetFont());
    // With the default font the text form ends after the part name; another font appends that
    // font's own text form.
    EXPECT_EQ(Utf8(plain->ToString()), std::string(kUsualBase64) + ":Test.TextBlack");

    RCPtr<LFontDescriptor> arial;
    LFontDescriptor::Create(arial);
    arial->SetFamily(WString(u"Arial"));
    arial->SetSize(8.25f);
    const RCPtr<LLookTextDescriptor> withFont(new LLookTextDescriptor(UsualPlacement(), black, arial));
    EXPECT_NE(withFont->GetFont().Get(), arial.Get());  // a copy of its own
    EXPECT_EQ(Utf8(withFont->ToString()),
              std::string(kUsualBase64) + ":Test.TextBlack:Arial:-1:8.25:0::-1:-1");
    EXPECT_FALSE(plain->IsEqual(withFont));
    EXPECT_TRUE(plain->Less(withFont));  // the empty family first
    EXPECT_FALSE(withFont->Less(plain));
}

TEST(LookTextDescriptorTest, PlacementBytesAreLittleEndianFields)
{
    LLookTextDescriptor::TextPlacement placement;
    // -2 as a 32-bit little-endian value is FE FF FF FF, so bytes 4 to 7 hold xAbsOffset0.
    placement.xAbsOffset0 = -2;
    placement.yAlignment = 1.0f;
    const auto bytes = placement.ToBytes();
    EXPECT_EQ(bytes[4], 0xFE);
    EXPECT_EQ(bytes[7], 0xFF);
    EXPECT_EQ(bytes[36], 0x00);
    // 1.0f is 0x3F800000, stored as 00 00 80 3F, so yAlignment fills bytes 36 to 39.
    EXPECT_EQ(bytes[38], 0x80);
    EXPECT_EQ(bytes[39], 0x3F);
}

class LookDescriptorBaseTest : public ::testing::Test {
protected:
    // A set current look makes Clone and Create refuse, so each test clears it, even after a
    // failure.
    void TearDown() override { LLookDescriptor::SetCurrentLook({}); }
};

TEST_F(LookDescriptorBaseTest, NamedTwiceAndOtherContent)
{
    const auto client = Client(u"Test.LookA", 0xff111111u);
    ConstRCPtr<LLookDescriptorBase> first, second, other;
    LLookDescriptorBase::CreateNamed(first, WString(u"Test.Look.Named"), client, {}, {});
    LLookDescriptorBase::CreateNamed(second, WString(u"Test.Look.Named"), client, {}, {});
    ASSERT_TRUE(first);
    // The same name with the same client returns the existing object.
    EXPECT_EQ(first.Get(), second.Get());
    LLookDescriptorBase::CreateNamed(other, WString(u"Test.Look.Named"), Client(u"Test.LookB", 0xff222222u),
                                     {}, {});
    // The same name with other content is refused with a null result.
    EXPECT_FALSE(other);
    // A name starting with "*" is refused; that prefix marks anonymous names, as the adoption test
    // shows.
    LLookDescriptorBase::CreateNamed(other, WString(u"*Test"), client, {}, {});
    EXPECT_FALSE(other);
    LLookDescriptorBase::CreateNamed(other, WString(), client, {}, {});
    EXPECT_FALSE(other);
    // A look with no client part is refused.
    LLookDescriptorBase::CreateNamed(other, WString(u"Test.NoClient"), {}, {}, {});
    EXPECT_FALSE(other);
}

TEST_F(LookDescriptorBaseTest, AdoptionAndAnonymousRequestsAnsweredByNamedLooks)
{
    const auto client = Client(u"Test.LookC", 0xff333333u);
    const auto border = LNonClientList::CreateNamed(WString(u"Test.SingleBorder"),
                                                    {Client(u"Test.Edge1", 0xff010101u)});
    ASSERT_TRUE(border);
    ConstRCPtr<LLookDescriptorBase> anonymous, named, again;
    LLookDescriptorBase::CreateAnonymous(anonymous, client, border, {});
    ASSERT_TRUE(anonymous);
    // An anonymous name is "*" followed by the client's docking values (15 first), then the client
    // part's and the border list's names.
    EXPECT_EQ(Utf8(anonymous->GetName()), "*15:0:0:0:0:Test.LookC:Test.SingleBorder");
    LLookDescriptorBase::CreateNamed(named, WString(u"Test.Look.Adopted"), client, border, {});
    // Naming content that already exists as an anonymous look gives that very object the name
    // instead of making a second one.
    EXPECT_EQ(named.Get(), anonymous.Get());
    EXPECT_EQ(Utf8(anonymous->GetName()), "Test.Look.Adopted");
    LLookDescriptorBase::CreateAnonymous(again, client, border, {});
    // Later anonymous requests for the same content get the named look.
    EXPECT_EQ(again.Get(), named.Get());

    ZQ::WStringArray names;
    // With false the list must hold no "*" names, which the loop checks on every entry.
    LLookDescriptorBase::GetAllNames(names, false);
    EXPECT_GE(names.Find(WString(u"Test.Look.Adopted"), true), 0);
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        EXPECT_NE(names.GetAt(i).GetString()[0], u'*');
}

TEST_F(LookDescriptorBaseTest, RenameCodes)
{
    ConstRCPtr<LLookDescriptorBase> a, b;
    LLookDescriptorBase::CreateNamed(a, WString(u"Test.Look.R1"), Client(u"Test.LookR1", 0xff444444u), {},
                                     {});
    LLookDescriptorBase::CreateNamed(b, WString(u"Test.Look.R2"), Client(u"Test.LookR2", 0xff555555u), {},
                                     {});
    ASSERT_TRUE(a && b);
    // E_INVALIDARG for a "*" name, an empty name or one already taken; E_FAIL only when the old
    // name is unknown.
    EXPECT_EQ(LLookDescriptorBase::Rename(WString(u"Test.Look.R1"), WString(u"*x")), E_INVALIDARG);
    EXPECT_EQ(LLookDescriptorBase::Rename(WString(u"Test.Look.R1"), WString()), E_INVALIDARG);
    EXPECT_EQ(LLookDescriptorBase::Rename(WString(u"Test.Look.R1"), WString(u"Test.Look.R2")), E_INVALIDARG);
    EXPECT_EQ(LLookDescriptorBase::Rename(WString(u"Test.Look.None"), WString(u"Test.Look.R3")), E_FAIL);
    EXPECT_EQ(LLookDescriptorBase::Rename(WString(u"Test.Look.R1"), WString(u"Test.Look.R3")), S_OK);
    // Rename changes the existing object, so the pointer taken earlier sees the new name.
    EXPECT_EQ(Utf8(a->GetName()), "Test.Look.R3");
}

TEST_F(LookDescriptorBaseTest, LooksOverBasesCloneAndTheCurrentLookSlot)
{
    ConstRCPtr<LLookDescriptorBase> base;
    LLookDescriptorBase::CreateAnonymous(base, Client(u"Test.LookD", 0xff666666u), {}, {});
    ASSERT_TRUE(base);
    ConstRCPtr<LLookDescriptor> look;
    LLookDescriptor::Create(look, base);
    ASSERT_TRUE(look);
    // A look without overrides has the same text form as its base.
    EXPECT_EQ(Utf8(look->ToString()), Utf8(base->ToString()));
    const auto overrideClient = Client(u"Test.LookE", 0xff777777u);
    // The look is held as const, so the cast gives a writable pointer for setting the client
    // override.
    EXPECT_EQ(RCPtr<LLookDescriptor>(const_cast<LLookDescriptor*>(look.Get()))
                  ->SetOverrides(overrideClient, {}, {}),
              S_OK);

    ConstRCPtr<LLookDescriptor> clone, bare;
    // Clone with false keeps the override; with true it gives a bare look over the same base.
    look->Clone(clone, false);
    look->Clone(bare, true);
    ASSERT_TRUE(clone && bare);
    EXPECT_NE(clone.Get(), look.Get());
    EXPECT_EQ(clone->GetBase().Get(), base.Get());
    EXPECT_EQ(clone->GetClientPartOverride().Get(), overrideClient.Get());
    EXPECT_FALSE(bare->GetClientPartOverride());

    LLookDescriptor::SetCurrentLook(look);
    ConstRCPtr<LLookDescriptor> refused;
    look->Clone(refused, true);
    // While a current look is set, Clone and Create both yield null.
    EXPECT_FALSE(refused);
    LLookDescriptor::Create(refused, base);
    EXPECT_FALSE(refused);
    LLookDescriptor::SetCurrentLook({});
    // With no current look, Create still refuses a null base.
    LLookDescriptor::Create(refused, {});
    EXPECT_FALSE(refused);
}

TEST_F(LookDescriptorBaseTest, UnusedLooksLeaveTheRegistry)
{
    const auto client = Client(u"Test.LookF", 0xff888888u);
    const uint32_t before = LLookDescriptorBase::Registry::GetCount();
    ConstRCPtr<LLookDescriptorBase> look;
    LLookDescriptorBase::CreateAnonymous(look, client, {}, {});
    // The registry counts a look only while something holds it: one more after creation, back to
    // the old count once the last pointer lets go.
    EXPECT_EQ(LLookDescriptorBase::Registry::GetCount(), before + 1);
    look = ConstRCPtr<LLookDescriptorBase>();
    EXPECT_EQ(LLookDescriptorBase::Registry::GetCount(), before);
}

}  // namespace
