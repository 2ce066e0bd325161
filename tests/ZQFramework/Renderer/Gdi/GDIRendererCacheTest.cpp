// The Cairo renderer's bitmap cache: its key, eviction at 256 entries, and the timed purge.
#include <gtest/gtest.h>

#include "GDIRendererFixture.h"

namespace ZQTest {
namespace {

using Key = ZQ::LGDIRenderer::BitmapKey;
using ZQ::ResizeType;

// Each case changes one field of the base key and says whether equality should still hold; the
// hash checks below then show that the hash ignores size and resize type, and that it follows the
// image a region comes from.
TEST(CashableBitmapDescriptor, KeysCompareByBitmapObjectSizeAndType)
{
    // The 20 × 20 sheet yields two 10 × 10 regions: left covers x 0–9 (red over blue) and right
    // covers x 10–19 (green over yellow).
    const auto sheet = QuadrantBitmap(20);
    const auto left = sheet->CreateSubBitmap(0, 0, 10, 10);
    const auto right = sheet->CreateSubBitmap(10, 0, 10, 10);
    const auto twin = QuadrantBitmap(20);
    const Key base{left.Get(), 10, 10, ResizeType::Stretch};

    struct Case {
        const char* name;
        Key other;
        bool equal;
    };
    // Only the first case is expected equal: it wraps the same bitmap object in another
    // ConstRCPtr, so equality goes by the object, not by the pointer that holds it.
    const Case cases[] = {
        {"same bitmap through another pointer copy",
         {ZQ::ConstRCPtr<ZQ::LBitmap>(left), 10, 10, ResizeType::Stretch},
         true},
        {"another region of the same image", {right.Get(), 10, 10, ResizeType::Stretch}, false},
        {"another width", {left.Get(), 11, 10, ResizeType::Stretch}, false},
        {"another height", {left.Get(), 10, 9, ResizeType::Stretch}, false},
        {"another resize type", {left.Get(), 10, 10, ResizeType::Tile}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base == c.other, c.equal) << c.name;

    // Regions of one image share a bucket; equal pixels in another image are another key.
    EXPECT_EQ(Key::GetHashBits(base), Key::GetHashBits(Key{right.Get(), 1, 1, ResizeType::Fit}));
    // The sheet itself lands in base's bucket too, so a region hashes like its root image.
    EXPECT_EQ(Key::GetHashBits(base), Key::GetHashBits(Key{sheet.Get(), 1, 1, ResizeType::Fit}));
    // twin has the same size and quadrant pixels as sheet, yet the keys differ, so keys do not
    // compare pixel content.
    EXPECT_FALSE(
        (Key{sheet.Get(), 20, 20, ResizeType::Stretch} == Key{twin.Get(), 20, 20, ResizeType::Stretch}));
    // Hash values are expected to lie between 0 and 255.
    EXPECT_LE(Key::GetHashBits(base), 255u);
}

// The only RCPtr to the bitmap is released at the end of the inner block, so afterwards the key
// must be its sole owner: a reference count of exactly 1, with the size still readable.
TEST(CashableBitmapDescriptor, AStoredKeyKeepsItsBitmapAlive)
{
    // Default-constructed out here so that it can be assigned inside the block and outlive it.
    Key key;
    {
        const auto bitmap = QuadrantBitmap();
        key = Key{bitmap.Get(), 10, 10, ResizeType::Stretch};
    }
    EXPECT_EQ(key.bitmap->GetSize().width, 10);
    EXPECT_EQ(key.bitmap->GetReferenceCount(), 1);
}

// Both regions come from one sheet and share a hash bucket, yet each must claim its own entry and
// be rendered once; red at (2, 2) and green at (12, 2) show that each draw used its own region.
TEST_F(GDIRendererTest, TwoRegionsOfOneImageAreTwoEntries)
{
    StartPaint();
    const auto sheet = QuadrantBitmap(20);
    mRenderer->DrawBitmap(sheet->CreateSubBitmap(0, 0, 10, 10), {0, 0, 10, 10}, ResizeType::Stretch);
    mRenderer->DrawBitmap(sheet->CreateSubBitmap(10, 0, 10, 10), {10, 0, 10, 10}, ResizeType::Stretch);
    EXPECT_EQ(mRenderer->GetBitmapCache().GetClaimedCount(), 2);
    EXPECT_EQ(mRenderer->GetBitmapRenderCount(), 2u);
    EXPECT_TRUE(PixelNear(Image(), 2, 2, kRed, 0));
    EXPECT_TRUE(PixelNear(Image(), 12, 2, kGreen, 0));
    FinishPaint();
}

TEST_F(GDIRendererTest, FullCacheEvictsTheOldestThenReusesAPurgedEntry)
{
    const auto bitmap = QuadrantBitmap();
    StartPaint();
    // Width w goes into entry w − 1, so entry 0 holds width 1 and entry 7 holds width 8, as the
    // later checks read back.
    for (int32_t width = 1; width <= 256; ++width)
        mRenderer->DrawBitmap(bitmap, {0, 0, width, 1}, ResizeType::Stretch);
    // Entry 0 is touched again, so entry 1 is the oldest.
    mRenderer->DrawBitmap(bitmap, {0, 0, 1, 1}, ResizeType::Stretch);
    // Width 300 is a 257th key; with all 256 entries claimed it evicts the least recently used
    // entry, entry 1 (width 2), and takes its slot.
    mRenderer->DrawBitmap(bitmap, {0, 0, 300, 1}, ResizeType::Stretch);
    const auto& cache = mRenderer->GetBitmapCache();
    EXPECT_EQ(cache.GetClaimedCount(), 256);
    EXPECT_EQ(cache.GetEntry(1).GetHandle().width, 300);
    EXPECT_EQ(cache.GetEntry(0).GetHandle().width, 1);
    FinishPaint();

    // The first purge only sets its mark; in the next period everything but entry 7 is drawn.
    mNow += kPeriod + 1;
    StartPaint();
    FinishPaint();
    mNow += kPeriod + 1;
    StartPaint();
    // Each width is read back from its own entry, so every live entry except entry 7 is used again
    // in this period.
    for (int32_t position = 0; position < 256; ++position)
        if (position != 7)
            mRenderer->DrawBitmap(bitmap, {0, 0, cache.GetEntry(position).GetHandle().width, 1},
                                  ResizeType::Stretch);
    FinishPaint();
    // Entry 7 was the only entry not used since the mark, so it is emptied by the end of this
    // paint, while its handle still reports the width 8 it held.
    EXPECT_TRUE(cache.GetEntry(7).IsEmpty());
    EXPECT_FALSE(cache.GetEntry(6).IsEmpty());
    EXPECT_EQ(cache.GetEntry(7).GetHandle().width, 8);

    StartPaint();
    // Width 400 is a new key; it is expected in the emptied entry 7 rather than in place of a live
    // entry.
    mRenderer->DrawBitmap(bitmap, {0, 0, 400, 1}, ResizeType::Stretch);
    EXPECT_EQ(cache.GetEntry(7).GetHandle().width, 400);
    FinishPaint();
}

// name becomes the test-name suffix; start is the fake clock's first value.
struct PurgeCase {
    const char* name;
    uint32_t start;
};

class GDIRendererPurgeTest : public GDIRendererTest, public ::testing::WithParamInterface<PurgeCase> {};

// busy is drawn in each of three periods and idle in none, so idle is purged and drawing it again
// renders a third bitmap, while busy is only ever rendered once.
TEST_P(GDIRendererPurgeTest, IdleBitmapIsRenderedAgainAndABusyOneStays)
{
    mNow = GetParam().start;
    // The fixture's constructor already made a renderer; this one is made after mNow is set to the
    // case's start, and it reads mNow through the same pointer.
    mRenderer = ZQ::RCPtr<ZQ::LGDIRenderer>(new ZQ::LGDIRenderer(MakeOptions(&mNow)));
    const auto busy = QuadrantBitmap();
    const auto idle = QuadrantBitmap();
    StartPaint();
    mRenderer->DrawBitmap(busy, {0, 0, 20, 20}, ResizeType::Stretch);
    mRenderer->DrawBitmap(idle, {0, 0, 20, 20}, ResizeType::Stretch);
    FinishPaint();
    EXPECT_EQ(mRenderer->GetBitmapRenderCount(), 2u);
    // Each step is longer than one period, which gives the purge room to set its mark and then
    // drop idle.
    for (int period = 0; period < 3; ++period) {
        mNow += kPeriod + 1;
        StartPaint();
        mRenderer->DrawBitmap(busy, {0, 0, 20, 20}, ResizeType::Stretch);
        FinishPaint();
    }
    // Still 2: every draw of busy was served from its cache entry.
    EXPECT_EQ(mRenderer->GetBitmapRenderCount(), 2u);
    StartPaint();
    mRenderer->DrawBitmap(idle, {0, 0, 20, 20}, ResizeType::Stretch);
    FinishPaint();
    EXPECT_EQ(mRenderer->GetBitmapRenderCount(), 3u);
}

// Four steps of exactly kPeriod each must not make a purge due, so idle is still cached and
// drawing it renders nothing new.
TEST_P(GDIRendererPurgeTest, NothingIsPurgedWithinAPeriod)
{
    mNow = GetParam().start;
    mRenderer = ZQ::RCPtr<ZQ::LGDIRenderer>(new ZQ::LGDIRenderer(MakeOptions(&mNow)));
    const auto idle = QuadrantBitmap();
    StartPaint();
    mRenderer->DrawBitmap(idle, {0, 0, 20, 20}, ResizeType::Stretch);
    FinishPaint();
    for (int paint = 0; paint < 4; ++paint) {
        mNow += kPeriod;
        StartPaint();
        FinishPaint();
    }
    // Each step is exactly one period: never more, so never due.
    StartPaint();
    mRenderer->DrawBitmap(idle, {0, 0, 20, 20}, ResizeType::Stretch);
    FinishPaint();
    EXPECT_EQ(mRenderer->GetBitmapRenderCount(), 1u);
}

// The wrapping case starts 400000 below 0xFFFFFFFF, so the second step of either test carries the
// 32-bit clock past zero (for example start + 2 × 300001 overflows), and purge timing must still
// hold.
INSTANTIATE_TEST_SUITE_P(Clocks, GDIRendererPurgeTest,
                         ::testing::Values(PurgeCase{"early", 1000},
                                           PurgeCase{"wrapping", 0xFFFFFFFFu - 400000u}),
                         [](const ::testing::TestParamInfo<PurgeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ZQTest
