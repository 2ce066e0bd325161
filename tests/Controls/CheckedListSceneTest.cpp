// The checked list with icons and the tree as a user sees them: two checked items with their icons, a three-level tree with one branch collapsed, against a golden image.
#include <gtest/gtest.h>

#include <algorithm>

#include "CheckedListTestSupport.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class CheckedListSceneTest : public CheckedListTest {};

// The leftmost pixel of item text (dark ink) in a band of rows, from x on; -1 when there is none.
int32_t InkLeft(const PixelImage& image, int32_t x, int32_t top, int32_t bottom)
{
    for (int32_t column = x; column < image.width; ++column) {
        for (int32_t y = top; y < bottom; ++y) {
            const uint32_t pixel = image.At(column, y);
            const uint32_t brightest = std::max({(pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu});
            if (brightest < 0x40u)
                return column;
        }
    }
    return -1;
}

}  // namespace

TEST_F(CheckedListSceneTest, ACheckedListWithIconsAndATreeWithACollapsedBranch)
{
    const RCPtr<LCheckedListBox> list = AddCheckedList(u"iconListBox", 132.0, 40.0, 40.0, 220.0);
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"Status light", u"Sync to clock", u"Shift layer",
                                              u"Velocity curve", u"Pad colours"})));
    list->SetItemChecked(1, true);
    list->SetItemChecked(3, true);
    ASSERT_EQ(2, list->SetSelection(2, -1, true));

    const RCPtr<LTreeView> tree = AddTree(142.0, 300.0, 40.0, 240.0);
    ASSERT_EQ(S_OK, tree->SetItemTexts(Texts({u"Device", u"Firmware", u"Bootloader", u"Runtime", u"Presets",
                                              u"Pads", u"Knobs", u"Logs"})));
    const int32_t parents[] = {-1, 0, 1, 1, 0, 4, 4, -1};
    for (int32_t i = 1; i < 8; ++i) {
        if (parents[i] >= 0) {
            ASSERT_EQ(i, tree->SetParentIndex(i, parents[i]));
        }
    }
    tree->SetItemChecked(4, false);
    tree->RefreshSubtree(4);
    (void)tree->RefreshItemControls(0);
    (void)tree->UpdateClientExtent();
    tree->DeselectAll();
    ASSERT_EQ(
        (std::vector<std::string>{"Device", "Firmware", "Bootloader", "Runtime", "Presets", "Logs", ""}),
        RowTexts(*tree));

    const PixelImage image = Render();
    (void)WriteScene(image, "CheckedListScene.png");

    // Each level starts its text one expander width further right.
    const int32_t levels[] = {0, 1, 2, 2, 1, 0};
    const int32_t clientX = 301;
    const int32_t clientY = 41;
    const int32_t base = InkLeft(image, clientX, clientY + 4, clientY + 16);
    ASSERT_GT(base, clientX);
    for (int32_t p = 0; p < 6; ++p) {
        const int32_t top = clientY + p * kRowHeight;
        const int32_t left = InkLeft(image, clientX + levels[p] * kExpanderWidth + kExpanderWidth, top + 4,
                                     top + kRowHeight - 4);
        EXPECT_NEAR(base + levels[p] * kExpanderWidth, left, 1) << "row " << p;
    }
    EXPECT_TRUE(MatchesSceneGolden(image, "CheckedListScene.png"));
}
