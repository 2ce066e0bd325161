// Visual part descriptors: identity strings, interning rules, refusals and parts made of bitmaps.
#include <gtest/gtest.h>

#include <string>

#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"

namespace {

using ZQ::ColorF;
using ZQ::LColorizer;
using ZQ::LVisualPartDescriptor;
using ZQ::RCPtr;
using ZQ::ResizeType;
using ZQ::SizeL;
using ZQ::WString;
using Source = LVisualPartDescriptor::ImageSource;

std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

ColorF Argb(uint32_t argb)
{
    ColorF color;
    return ZQ::ColorFromArgb(color, argb);
}

TEST(VisualPartDescriptorTest, IdentityStringsOfColourAndImageParts)
{
    const RCPtr<LColorizer> grey = LColorizer::CreateAnonymous(Argb(0xff2b2a2au));
    const auto colour = LVisualPartDescriptor::CreateAnonymousColorPart(grey, SizeL{140, 31},
                                                                        ResizeType::Stretch, 1.0f, Source{});
    ASSERT_TRUE(colour);
    // The fields are joined with ':'. In order they are: '*' for an anonymous part, the empty
    // source ":0:0:0:0", the size 140:31, resize 0 for Stretch, the colorizer's own name
    // "*0:0xff2b2a2a", alpha 1, and the second empty source ":0:0:0:0" at the end.
    EXPECT_EQ(Utf8(colour->GetName()), "*:0:0:0:0:140:31:0:*0:0xff2b2a2a:1::0:0:0:0");

    const auto image = LVisualPartDescriptor::CreateAnonymousImagePart(
        Source{WString(u"/skins/default/UpdaterBackground.png"), {0, 0, 800, 630}}, ResizeType::Center, {},
        1.0f, Source{});
    ASSERT_TRUE(image);
    // The image source prints its file name without folders and the rectangle {0, 0, 800, 630} as
    // 0:0:630:800. Then come the size 800:630 from the region, resize 2 for Center and an empty
    // colorizer field.
    EXPECT_EQ(Utf8(image->GetName()), "*UpdaterBackground.png:0:0:630:800:800:630:2::1::0:0:0:0");
}

TEST(VisualPartDescriptorTest, ImagePartTakesTheRegionSize)
{
    const Source region{WString(u"KW.png"), {6, 3, 64, 3}};
    // The rectangle is given as left, top, width, height and printed as top, left, bottom, right:
    // {6, 3, 64, 3} gives 3, 6, 3+3 and 6+64, that is 3:6:6:70.
    EXPECT_EQ(Utf8(region.ToString()), "KW.png:3:6:6:70");
    const RCPtr<LVisualPartDescriptor> part(
        new LVisualPartDescriptor(WString(), region, ResizeType::Tile, {}, SizeL{500, 500}, 1.0f, Source{}));
    // The 500 by 500 size passed in is ignored for an image part; width and height come from the
    // region, 64 by 3, and Tile prints as 1.
    EXPECT_EQ(part->GetWidth(), 64);
    EXPECT_EQ(part->GetHeight(), 3);
    EXPECT_EQ(Utf8(part->ToString()).rfind("KW.png:3:6:6:70:64:3:1:", 0), 0u) << Utf8(part->ToString());
}

TEST(VisualPartDescriptorTest, AlphaPrintsWithTwentyDigits)
{
    const RCPtr<LColorizer> red = LColorizer::CreateAnonymous(Argb(0xffff0000u));
    const RCPtr<LVisualPartDescriptor> part(new LVisualPartDescriptor(
        WString(), Source{}, ResizeType::Stretch, red, SizeL{1, 2}, 0.56f, Source{}));
    // An alpha other than 1 prints the float's stored value with 20 decimals, so 0.56f shows as
    // 0.56000000238418579102, while 1.0f shows as 1.
    EXPECT_EQ(Utf8(part->ToString()), ":0:0:0:0:1:2:0:*0:0xffff0000:0.56000000238418579102::0:0:0:0");
}

TEST(VisualPartDescriptorTest, NearlyEqualAlphaModifiersMakeOnePart)
{
    const RCPtr<LColorizer> tint = LColorizer::CreateAnonymous(Argb(0xff010203u));
    const auto first = LVisualPartDescriptor::CreateAnonymousColorPart(tint, SizeL{3, 3}, ResizeType::Tile,
                                                                       1.0f, Source{});
    // 1.000001f counts as the same alpha as 1.0f, so both requests get one object whose name keeps
    // alpha 1.
    const auto second = LVisualPartDescriptor::CreateAnonymousColorPart(tint, SizeL{3, 3}, ResizeType::Tile,
                                                                        1.000001f, Source{});
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(Utf8(second->GetName()), "*:0:0:0:0:3:3:1:*0:0xff010203:1::0:0:0:0");
    // 1.01f is far enough from 1.0f to make a separate part.
    const auto third = LVisualPartDescriptor::CreateAnonymousColorPart(tint, SizeL{3, 3}, ResizeType::Tile,
                                                                       1.01f, Source{});
    EXPECT_NE(first.Get(), third.Get());
}

TEST(VisualPartDescriptorTest, SameFileNameInTwoFoldersMakesTwoPartsWithEqualNames)
{
    const auto a = LVisualPartDescriptor::CreateAnonymousImagePart(
        Source{WString(u"/a/Knob.png"), {1, 2, 3, 4}}, ResizeType::Stretch, {}, 1.0f, Source{});
    const auto b = LVisualPartDescriptor::CreateAnonymousImagePart(
        Source{WString(u"/b/Knob.png"), {1, 2, 3, 4}}, ResizeType::Stretch, {}, 1.0f, Source{});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_FALSE(a->IsEqual(b));
    // Names keep only the file name, so "/a/Knob.png" and "/b/Knob.png" print alike. The contents
    // still differ, so there are two objects with equal names.
    EXPECT_EQ(Utf8(a->GetName()), Utf8(b->GetName()));
}

TEST(VisualPartDescriptorTest, CreationRefusals)
{
    const RCPtr<LColorizer> tint = LColorizer::CreateAnonymous(Argb(0xff0a0b0cu));
    const Source image{WString(u"Refused.png"), {0, 0, 5, 5}};
    const auto anonymous = LVisualPartDescriptor::CreateAnonymousImagePart(image, ResizeType::Stretch, {},
                                                                           1.0f, Source{});
    ASSERT_TRUE(anonymous);
    // Refused in turn: a '*' name, an empty name, an image part with an empty source, colour parts
    // without a colorizer, and an empty-source image request even when a colorizer is given.
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamedImagePart(WString(u"*Refused"), image, ResizeType::Stretch,
                                                             {}, 1.0f, Source{}));
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamedImagePart(WString(), image, ResizeType::Stretch, {}, 1.0f,
                                                             Source{}));
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamedImagePart(WString(u"NoFile"), Source{},
                                                             ResizeType::Stretch, {}, 1.0f, Source{}));
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamedColorPart(WString(u"NoColour"), {}, SizeL{1, 1},
                                                             ResizeType::Stretch, 1.0f, Source{}));
    EXPECT_FALSE(LVisualPartDescriptor::CreateAnonymousColorPart({}, SizeL{1, 1}, ResizeType::Stretch, 1.0f,
                                                                 Source{}));
    EXPECT_FALSE(
        LVisualPartDescriptor::CreateAnonymousImagePart(Source{}, ResizeType::Stretch, tint, 1.0f, Source{}));
    // The anonymous part with the same image still has its '*' name, so none of the refused named
    // requests adopted it.
    EXPECT_EQ(anonymous->GetName().GetString()[0], u'*');
}

TEST(VisualPartDescriptorTest, NamedPartsAdoptAnonymousOnesAndRefuseOtherContent)
{
    const RCPtr<LColorizer> tint = LColorizer::CreateAnonymous(Argb(0xff0d0e0fu));
    const auto anonymous = LVisualPartDescriptor::CreateAnonymousColorPart(
        tint, SizeL{9, 9}, ResizeType::Stretch, 1.0f, Source{});
    const auto named = LVisualPartDescriptor::CreateNamedColorPart(
        WString(u"Test.Adopted"), tint, SizeL{9, 9}, ResizeType::Stretch, 1.0f, Source{});
    // A named request with the same content as an anonymous part takes over that object and
    // renames it.
    EXPECT_EQ(anonymous.Get(), named.Get());
    EXPECT_EQ(Utf8(anonymous->GetName()), "Test.Adopted");
    // The same name with different content (8 by 9 instead of 9 by 9) is refused.
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamedColorPart(WString(u"Test.Adopted"), tint, SizeL{8, 9},
                                                             ResizeType::Stretch, 1.0f, Source{}));
    EXPECT_EQ(LVisualPartDescriptor::Find(WString(u"Test.Adopted"), false).Get(), named.Get());
}

TEST(VisualPartDescriptorTest, FindAndNamesGoThroughTheInstalledStorage)
{
    int loads = 0;
    // The loader counts its calls and returns null; the name lister reports one stored name.
    LVisualPartDescriptor::Registry::SetStorageAccess(
        [&loads](const WString&) {
            ++loads;
            return RCPtr<LVisualPartDescriptor>();
        },
        [](ZQ::WStringArray& names) { (void)names.Add(WString(u"Stored.Part")); });
    EXPECT_FALSE(LVisualPartDescriptor::Find(WString(u"Nowhere"), false));
    EXPECT_EQ(loads, 0);
    // Only load true calls the loader, and a null result means nothing was found.
    EXPECT_FALSE(LVisualPartDescriptor::Find(WString(u"Nowhere"), true));
    EXPECT_EQ(loads, 1);
    ZQ::WStringArray names;
    LVisualPartDescriptor::GetAllNames(names, false);
    EXPECT_GE(names.Find(WString(u"Stored.Part"), true), 0);
    // A name known only to storage counts as taken for Rename, even though no part has it.
    EXPECT_EQ(LVisualPartDescriptor::Rename(WString(u"Nowhere"), WString(u"Stored.Part")), E_INVALIDARG);
    // Reset so the shared registry does not keep a loader that captures this test's local counter.
    LVisualPartDescriptor::Registry::SetStorageAccess({}, {});
}

TEST(VisualPartDescriptorTest, PartOfAnUnnamedBitmapWithoutColorizerIsOpaqueBlack)
{
    const RCPtr<ZQ::LBitmap> bitmap = ZQ::LBitmap::CreateFilledBitmap(SizeL{7, 5}, Argb(0xff123456u));
    const auto part = LVisualPartDescriptor::CreateFromBitmap(bitmap, ResizeType::Stretch, 1.0f, Source{});
    ASSERT_TRUE(part);
    ASSERT_TRUE(part->GetColorizer());
    // A part made from a bitmap without a colorizer gets opaque black, "*0:0xff000000", not the
    // bitmap's fill colour. Size and runtime bitmap come straight from the bitmap.
    EXPECT_EQ(Utf8(part->GetColorizer()->GetName()), "*0:0xff000000");
    EXPECT_EQ(part->GetWidth(), 7);
    EXPECT_EQ(part->GetHeight(), 5);
    EXPECT_EQ(part->GetRuntimeBitmap().Get(), bitmap.Get());
    // A null bitmap is refused.
    EXPECT_FALSE(LVisualPartDescriptor::CreateFromBitmap({}, ResizeType::Stretch, 1.0f, Source{}));
}

}  // namespace
