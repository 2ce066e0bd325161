// The list box as a user sees it: striped rows, the vertical bar, a selected and a hovered row, against a golden image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ListBoxTestSupport.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class ListSceneTest : public ListBoxTest {};

// The box of the pixels of one colour (each channel within the tolerance).
PixelRect ColourBounds(const PixelImage& image, uint32_t colour, int32_t tolerance)
{
    int32_t left = image.width;
    int32_t top = image.height;
    int32_t right = -1;
    int32_t bottom = -1;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t pixel = image.At(x, y);
            bool near = true;
            for (int32_t shift = 0; shift < 32; shift += 8) {
                const int32_t a = static_cast<int32_t>((pixel >> shift) & 0xFF);
                const int32_t b = static_cast<int32_t>((colour >> shift) & 0xFF);
                near = near && std::abs(a - b) <= tolerance;
            }
            if (near) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1};
}

constexpr uint32_t kSelectedFill = 0xFF2563EB;
constexpr uint32_t kAltHoverFill = 0xFFDCE5F2;
constexpr uint32_t kStripeFill = 0xFFF1F5F9;

}  // namespace

TEST_F(ListSceneTest, StripedListScrolledToItemEightWithItemTenSelectedAndNineHovered)
{
    const RCPtr<LListBox> list = AddList(u"listBox", 240, 142, 40, 40);
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(20)));
    for (int32_t i = 1; i < 20; i += 2)
        ASSERT_TRUE(list->SetItemAlternate(i, true));
    (void)list->SetScrollOffset({0.0, 8.0 * kRowHeight});
    ASSERT_EQ(8, list->GetFirstShownItem());
    ASSERT_EQ(10, list->SetSelection(10, -1, true));
    ASSERT_EQ(8, list->GetFirstShownItem());
    ASSERT_TRUE(list->IsScrollBarShown(1));
    const PointL hover = RowCentre(*list, 1);
    (void)MoveTo(hover.x, hover.y);
    ASSERT_EQ(4, Row(*list, 1)->GetCurrentLookIndex());

    const PixelImage image = Render();
    (void)WriteScene(image, "ListBoxScene.png");
    // The client area starts inside the 1-pixel border; rows leave 12 pixels for the bar.
    EXPECT_TRUE(BoundsNear(ColourBounds(image, kSelectedFill, 2), PixelRect{41, 81, 226, 20}, 1));
    EXPECT_TRUE(BoundsNear(ColourBounds(image, kAltHoverFill, 2), PixelRect{41, 61, 226, 20}, 1));
    EXPECT_TRUE(PixelNear(image, 45, 41 + 3 * kRowHeight + 2, kStripeFill, 2));
    EXPECT_TRUE(MatchesSceneGolden(image, "ListBoxScene.png"));
}
