// Shared bitmaps: loading by file and resource, table keys, lifetime, regions, pixel reads and views.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "PngBytes.h"
#include "ScratchFolder.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"
#include "ZQFramework/Utilities/Graphics/PngCodec.h"

namespace {

using ZQ::ColorF;
using ZQ::LBitmap;
using ZQ::RCPtr;
using ZQ::RectL;
using ZQ::SizeL;
using ZQ::WString;

// Passes through the narrow string form of the path to build the name GetBitmap takes.
WString Wide(const std::filesystem::path& path)
{
    return WString(path.string().c_str());
}

uint32_t Packed(const ColorF& color)
{
    return ZQ::ColorToArgb(color);
}

// A PNG file of the given size whose every pixel is 0xRRGGBBAA fill.
std::string SolidPng(uint32_t width, uint32_t height, uint32_t fill = 0x102030FFu)
{
    return ZQTest::MakeRgbaPng(width, height, [fill](uint32_t, uint32_t) { return fill; });
}

// Each test gets its own scratch folder. SetUp installs the file-or-resource loader and keeps the
// previous one, and TearDown puts it back, so the process-wide loader is the same after each test.
class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion here stops the test before any file is written into a folder that does not
        // exist.
        ASSERT_TRUE(mFolder.IsValid());
        mPreviousLoader = LBitmap::SetImageLoader(&ZQ::LoadFileOrResource);
    }
    void TearDown() override { LBitmap::SetImageLoader(mPreviousLoader); }

    // Writing the same name again replaces the file's bytes. The reload tests rely on this.
    WString WriteFile(const std::string& name, const std::string& bytes)
    {
        ZQTest::ScratchFolder::Write(mFolder / name, bytes);
        return Wide(mFolder / name);
    }

    ZQTest::ScratchFolder mFolder;
    LBitmap::ImageLoader mPreviousLoader = nullptr;
};

TEST_F(BitmapTest, FileLoadsWithItsPixelsUnpremultiplied)
{
    const WString path = WriteFile("pixel.png", ZQTest::MakeRgbaPng(3, 2, [](uint32_t x, uint32_t y) {
                                       // Only pixel (1, 1) differs: colour (10, 20, 30) at alpha
                                       // 1.
                                       return x == 1 && y == 1 ? 0x0A141E01u : 0xFFFFFFFFu;
                                   }));
    const RCPtr<LBitmap> bitmap = LBitmap::GetBitmap(path);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetSize(), (SizeL{3, 2}));
    EXPECT_EQ(bitmap->GetRegion(), (RectL{0, 0, 3, 2}));
    // The image name and the text are the path exactly as it was given.
    EXPECT_EQ(bitmap->GetImageName(), path);
    EXPECT_EQ(bitmap->ToString(), path);
    // (10, 20, 30) at alpha 1 of 255 would be lost to premultiplication.
    EXPECT_EQ(Packed(bitmap->GetPixelColor(1, 1)), 0x010A141Eu);
    EXPECT_EQ(Packed(bitmap->GetPixelColor(0, 0)), 0xFFFFFFFFu);
    // A second request for the same path returns the object already shared.
    EXPECT_EQ(LBitmap::GetBitmap(path).Get(), bitmap.Get());
}

TEST_F(BitmapTest, ResourceOfTheImageTypeLoadsAndItsNameIgnoresCase)
{
    const RCPtr<LBitmap> bitmap = LBitmap::GetBitmap(WString(u"::a.png"));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetSize(), (SizeL{3, 2}));
    // Packed ARGB of the resource's pixel (2, 1): alpha 155, colour (12, 21, 30).
    EXPECT_EQ(Packed(bitmap->GetPixelColor(2, 1)), (155u << 24) | (12u << 16) | (21u << 8) | 30u);
    // The name lookup ignores case, so the upper-case name finds the same bitmap.
    EXPECT_EQ(LBitmap::GetBitmap(WString(u"::A.PNG")).Get(), bitmap.Get());
    EXPECT_EQ(bitmap->GetImageName(), WString(u"::a.png"));  // the name it was first loaded by

    // "." and " " stand for "_" in resource names.
    const RCPtr<LBitmap> other = LBitmap::GetBitmap(WString(u"::x.y"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetSize(), (SizeL{5, 4}));
    EXPECT_EQ(Packed(other->GetPixelColor(4, 3)), 0xFFC86432u);
}

TEST_F(BitmapTest, MissingWrongTypeAndNonImageResourcesGiveNull)
{
    EXPECT_FALSE(LBitmap::GetBitmap(WString(u"::missing.png")));
    EXPECT_FALSE(LBitmap::GetBitmap(WString(u"::Bitmap.manifest")));  // of the image type, not a PNG
    // A resource prefix with no name.
    EXPECT_FALSE(LBitmap::GetBitmap(WString(u"::")));
    EXPECT_FALSE(LBitmap::GetBitmap(WString()));
}

TEST_F(BitmapTest, WithoutALoaderNothingLoads)
{
    // With no loader installed, even a resource that loaded before gives null.
    LBitmap::SetImageLoader(nullptr);
    EXPECT_FALSE(LBitmap::GetBitmap(WString(u"::a.png")));
    LBitmap::SetImageLoader(&ZQ::LoadFileOrResource);
    EXPECT_TRUE(LBitmap::GetBitmap(WString(u"::a.png")));
}

TEST_F(BitmapTest, LinkAndTargetAreOneBitmapFilesDifferingInCaseAreTwo)
{
    const WString lower = WriteFile("img.png", SolidPng(2, 2));
    // The two files' names differ only in case, and they have different sizes so they can be told
    // apart.
    const WString upper = WriteFile("IMG.png", SolidPng(7, 1));
    std::filesystem::create_symlink(mFolder / "img.png", mFolder / "link.png");
    std::filesystem::create_directory(mFolder / "sub");

    const RCPtr<LBitmap> target = LBitmap::GetBitmap(lower);
    ASSERT_TRUE(target);
    // The link resolves to the target's file, so both names share one bitmap.
    EXPECT_EQ(LBitmap::GetBitmap(Wide(mFolder / "link.png")).Get(), target.Get());
    // The "sub/.." step is resolved away before the lookup.
    EXPECT_EQ(LBitmap::GetBitmap(Wide(mFolder / "sub" / ".." / "img.png")).Get(), target.Get());
    const RCPtr<LBitmap> other = LBitmap::GetBitmap(upper);
    ASSERT_TRUE(other);
    EXPECT_NE(other.Get(), target.Get());
    EXPECT_EQ(other->GetSize(), (SizeL{7, 1}));
    EXPECT_FALSE(LBitmap::GetBitmap(Wide(mFolder / "Img.png")));  // does not resolve
}

TEST_F(BitmapTest, LastReleaseEndsSharingAndTheNextRequestReadsTheFileAgain)
{
    const WString path = WriteFile("changing.png", SolidPng(2, 2));
    RCPtr<LBitmap> first = LBitmap::GetBitmap(path);
    ASSERT_TRUE(first);
    // Straight after loading, the count is 1.
    EXPECT_EQ(first->GetInternalReferenceCount(), 1);
    // The file gets a new size while the first bitmap is still shared.
    WriteFile("changing.png", SolidPng(6, 3));
    RCPtr<LBitmap> region = first->CreateSubBitmap(0, 0, 1, 1);
    // Only the region now holds the loaded image.
    first = nullptr;
    // A region keeps its root, and so the shared entry, alive.
    RCPtr<LBitmap> again = LBitmap::GetBitmap(path);
    ASSERT_TRUE(again);
    // Still 2 x 2, so the shared entry was used and the changed file was not read.
    EXPECT_EQ(again->GetSize(), (SizeL{2, 2}));
    again = nullptr;
    // With both released, nothing holds the entry any more.
    region = nullptr;

    const RCPtr<LBitmap> reloaded = LBitmap::GetBitmap(path);
    ASSERT_TRUE(reloaded);
    // 6 x 3 shows the file was read afresh.
    EXPECT_EQ(reloaded->GetSize(), (SizeL{6, 3}));
}

TEST_F(BitmapTest, UnloadableFilesGiveNullAndStoreNothing)
{
    const std::string good = SolidPng(4, 4);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // "header-only" is 33 bytes: the 8-byte signature plus the 25-byte IHDR chunk (4 length, 4
    // type, 13 data, 4 CRC). "truncated" loses the last 25 bytes, which cuts through the 12-byte
    // IEND into IDAT.
    const Case cases[] = {
        {"not-a-png", "this is text, not an image"},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00"},
        {"truncated", good.substr(0, good.size() - 25)},
        {"header-only", good.substr(0, 33)},
        {"empty", ""},
        {"oversized", SolidPng(ZQ::kMaxImageSide + 1, 1)},
    };
    for (const Case& c : cases) {
        const WString path = WriteFile(c.name, c.bytes);
        EXPECT_FALSE(LBitmap::GetBitmap(path)) << c.name;
        // Had the failure been stored, this would still give null.
        WriteFile(c.name, SolidPng(3, 5));
        const RCPtr<LBitmap> repaired = LBitmap::GetBitmap(path);
        ASSERT_TRUE(repaired) << c.name;
        EXPECT_EQ(repaired->GetSize(), (SizeL{3, 5})) << c.name;
    }
    EXPECT_FALSE(LBitmap::GetBitmap(Wide(mFolder / "absent.png")));
    // A folder path exists but is not an image file.
    EXPECT_FALSE(LBitmap::GetBitmap(Wide(mFolder.Path())));  // a folder
}

TEST(BitmapRegionTest, SubBitmapRegionsAreRelativeAndCutToTheImage)
{
    // The 64 x 64 root, with a base region from (10, 20) sized 30 x 40.
    const RCPtr<LBitmap> root = LBitmap::CreateFilledBitmap({64, 64}, ColorF{1, 0, 0, 1});
    const RCPtr<LBitmap> base = root->CreateSubBitmap(10, 20, 30, 40);
    ASSERT_EQ(base->GetRegion(), (RectL{10, 20, 30, 40}));
    struct Case {
        RectL request;
        RectL expected;
    };
    // Requests are relative to the base region. Results are in root coordinates and cut to the
    // whole image, not to the base region.
    for (const Case& c : {
             Case{{5, 5, 0, 10}, {10, 20, 30, 40}},  // an empty side takes the whole region
             Case{{5, 5, 8, -1}, {10, 20, 30, 40}},
             Case{{5, 5, 8, 8}, {15, 25, 8, 8}},
             Case{{50, 40, 10, 10}, {60, 60, 4, 4}},  // partly outside the image
             Case{{-20, -30, 15, 15}, {0, 0, 5, 5}},
             Case{{100, 0, 5, 5}, {0, 0, 0, 0}},  // wholly outside
             Case{{-50, 0, 5, 5}, {0, 0, 0, 0}},
             Case{{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {0, 0, 0, 0}},
         }) {
        const RectL& r = c.request;
        const RCPtr<LBitmap> sub = base->CreateSubBitmap(r.x, r.y, r.width, r.height);
        EXPECT_EQ(sub->GetRegion(), c.expected) << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
        // Every region of one image has the root's identity.
        EXPECT_EQ(sub->GetHandle(), root->GetHandle());
        // Regions of regions belong to the root, not to the region they were cut from.
        EXPECT_EQ(sub->GetRootPixels().Get(), root->GetRootPixels().Get());
    }
}

TEST(BitmapRegionTest, PixelReadsAreBoundedByTheRegion)
{
    const RCPtr<LBitmap> root = LBitmap::CreateFilledBitmap({4, 4}, ColorF{0, 0, 1, 1});
    *root->GetBitmapData()->GetWriteablePixel(3, 3) = 0x80112233u;
    const RCPtr<LBitmap> sub = root->CreateSubBitmap(2, 2, 2, 2);
    // Region pixel (1, 1) is root pixel (3, 3).
    EXPECT_EQ(Packed(sub->GetPixelColor(1, 1)), 0x80112233u);
    // Region pixel (0, 0) is root pixel (2, 2), which is still the blue fill.
    EXPECT_EQ(Packed(sub->GetPixelColor(0, 0)), 0xFF0000FFu);
    // (-2, -2) is inside the image but outside the region.
    for (const auto& [x, y] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{-3, 0}, std::pair{-2, -2},
                               std::pair{INT32_MAX, 0}, std::pair{INT32_MIN, INT32_MIN}}) {
        const ColorF color = sub->GetPixelColor(x, y);
        // Reads outside the region give the default colour instead of reading the root's other
        // pixels.
        EXPECT_EQ(color, ColorF()) << x << ", " << y;
    }
    const RCPtr<LBitmap> outside = root->CreateSubBitmap(9, 9, 2, 2);
    // A region starting at (9, 9) lies outside the 4 x 4 image, so it is empty.
    EXPECT_EQ(outside->GetSize(), (SizeL{0, 0}));
    EXPECT_EQ(outside->GetPixelColor(0, 0), ColorF());
}

TEST(BitmapDataTest, ViewsSeeTheRegionOfTheRootsPixels)
{
    const RCPtr<LBitmap> root = LBitmap::CreateFilledBitmap({5, 3}, ColorF{0, 1, 0, 1});
    const RCPtr<ZQ::LBitmapData> whole = root->GetBitmapData();
    EXPECT_EQ(whole->GetWidth(), 5);
    EXPECT_EQ(whole->GetHeight(), 3);
    // 5 pixels × 4 bytes = 20, padded to 32.
    EXPECT_EQ(whole->GetStride(), 32);
    // Data obtained from a bitmap is locked for reading.
    EXPECT_EQ(whole->GetLockMode(), ZQ::LBitmapData::kLockRead);

    const RCPtr<LBitmap> sub = root->CreateSubBitmap(1, 1, 3, 2);
    // A region's data is its root's.
    const RCPtr<ZQ::LBitmapData> viaSub = sub->GetBitmapData();
    EXPECT_EQ(viaSub->GetWidth(), 5);
    EXPECT_EQ(viaSub->GetPixel(0, 0), whole->GetPixel(0, 0));

    // Building a view from the region, rather than asking the region for its data, limits the view
    // to the region's 3 x 2.
    const ZQ::LBitmapData view(sub, ZQ::LBitmapData::kLockReadWrite);
    EXPECT_EQ(view.GetWidth(), 3);
    EXPECT_EQ(view.GetHeight(), 2);
    EXPECT_EQ(view.GetStride(), 32);
    // The view's origin is root pixel (1, 1). Its stride stays the root's 32 because rows are
    // shared.
    EXPECT_EQ(view.GetPixel(0, 0), whole->GetPixel(1, 1));
    EXPECT_EQ(view.GetPixel(2, 1), whole->GetPixel(3, 2));
    // Column 3 of the view is root column 4, which exists, but it is outside the view and gives
    // null.
    EXPECT_EQ(view.GetPixel(3, 0), nullptr);
    EXPECT_EQ(view.GetPixel(0, 2), nullptr);
    EXPECT_EQ(view.GetPixel(-1, 0), nullptr);

    // A region at (7, 7) is outside the 5 x 3 image, so the view is empty.
    const ZQ::LBitmapData empty(root->CreateSubBitmap(7, 7, 1, 1), ZQ::LBitmapData::kLockRead);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetPixel(0, 0), nullptr);
}

TEST(BitmapDataTest, ABufferViewForwardsAndALockedViewRefusesABuffer)
{
    const RCPtr<ZQ::LPixelBuffer<uint32_t>> buffer(new ZQ::LPixelBuffer<uint32_t>(3, 3));
    ZQ::LBitmapData data(buffer);
    // 3 pixels × 4 = 12 bytes, padded to 16.
    EXPECT_EQ(data.GetStride(), 16);
    EXPECT_EQ(data.GetWriteablePixel(2, 2), buffer->GetWriteablePixel(2, 2));
    EXPECT_EQ(data.GetPixel(0, 3), nullptr);

    const RCPtr<LBitmap> root = LBitmap::CreateFilledBitmap({2, 2}, ColorF{});
    try {
        // A view over a bitmap cannot also be given a separate buffer.
        ZQ::LBitmapData refused(root, ZQ::LBitmapData::kLockRead, buffer);
        FAIL() << "nothing was raised";
    } catch (const std::domain_error& error) {
        // A prefix test on the error text, including the constructor's name.
        EXPECT_EQ(std::string(error.what()).rfind("Domain Error : ZQ::LBitmapData::LBitmapData : ", 0), 0u)
            << error.what();
    }
}

TEST(BitmapCopyTest, WriteableCopyIsAnIndependentUnnamedRoot)
{
    const RCPtr<LBitmap> root = LBitmap::CreateFilledBitmap({4, 4}, ColorF{1, 1, 1, 1});
    *root->GetBitmapData()->GetWriteablePixel(2, 1) = 0x11223344u;
    // The copy is made from the 2 x 2 region at (1, 1). Root pixel (2, 1) becomes copy pixel (1,
    // 0).
    const RCPtr<LBitmap> copy = root->CreateSubBitmap(1, 1, 2, 2)->GetWriteable();
    ASSERT_TRUE(copy);
    // The copy is a root of its own, so its region starts at (0, 0).
    EXPECT_EQ(copy->GetRegion(), (RectL{0, 0, 2, 2}));
    EXPECT_NE(copy->GetHandle(), root->GetHandle());
    EXPECT_TRUE(copy->GetImageName().IsEmpty());
    EXPECT_EQ(Packed(copy->GetPixelColor(1, 0)), 0x11223344u);
    *copy->GetBitmapData()->GetWriteablePixel(1, 0) = 0;
    EXPECT_EQ(Packed(root->GetPixelColor(2, 1)), 0x11223344u);

    // An empty region still gives a copy, of size 0 x 0.
    const RCPtr<LBitmap> emptyCopy = root->CreateSubBitmap(8, 8, 1, 1)->GetWriteable();
    EXPECT_EQ(emptyCopy->GetSize(), (SizeL{0, 0}));
}

TEST(BitmapEncodeTest, BitmapPixelsEncodeAndDecodeAgain)
{
    const RCPtr<LBitmap> root = LBitmap::CreateFilledBitmap({6, 2}, ColorF{0.2f, 0.4f, 0.6f, 0.5f});
    const RCPtr<LBitmap> sub = root->CreateSubBitmap(1, 0, 3, 2);
    const ZQ::LBitmapData view(sub, ZQ::LBitmapData::kLockRead);
    std::vector<uint8_t> bytes;
    // Encodes only the 3 x 2 view, starting at root column 1.
    ASSERT_TRUE(ZQ::EncodePng(view, bytes));
    const RCPtr<ZQ::LPixelBuffer<uint32_t>> decoded = ZQ::DecodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetWidth(), 3);
    // The half alpha comes back with its colour, so straight alpha survives the trip.
    EXPECT_EQ(*decoded->GetPixel(2, 1), Packed(ColorF{0.2f, 0.4f, 0.6f, 0.5f}));
}

}  // namespace
