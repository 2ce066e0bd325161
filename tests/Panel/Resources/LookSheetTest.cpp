// The updater's embedded skin as a sheet: each control skin of the descriptor, reached from the app
// skin's controls, draws every look of its look list at the size its control is designed with and
// with the longest text that control shows. The sheet was looked at once and is kept as a golden.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PixelAssertions.h"
#include "Platform/Resources/ResourceTable.h"
#include "PngWriter.h"
#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/FontText.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace {

using ZQ::ConstRCPtr;
using ZQ::LControlDescriptor;
using ZQ::LLayoutDescriptor;
using ZQ::RCPtr;
using ZQ::WString;
using ZQTest::PixelImage;

// Cells sit on the window's background colour, so that transparent looks show as they will.
constexpr uint32_t kBackdrop = 0xFFFFFFFFu;
// Fills every part of the composed sheet that no cell covers, so the margin and the gaps between
// cells stand apart from each cell's own backdrop.
constexpr uint32_t kSheetColour = 0xFFD5DAE1u;
// Compose starts a new row when a cell and its trailing gap would pass this width, and clips the
// columns of any cell that is wider than it.
constexpr int32_t kSheetWidth = 832;
// Used as the margin around the whole sheet, as the space between cells in a row, and as the space
// between rows.
constexpr int32_t kGap = 8;
// The tool tip's text sits this far inside its edges.
constexpr int32_t kToolTipInset = 8;

// A child's placed rectangle in its parent's coordinates. It stays in doubles so that fractional
// layout results are rounded only once, when a cell is drawn.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Half away from zero, as the layout rounds.
double Round(double value)
{
    // For example, 2.5 gives trunc(3.0) = 3 and -2.5 gives trunc(-3.0) = -3, so halves never round
    // toward zero.
    return std::signbit(value) ? std::trunc(value - 0.5) : std::trunc(value + 0.5);
}

// One axis of a child's designed rectangle inside a parent of the given size: the layout's own rule,
// with the parent's whole area as its client area and the siblings laid out before it.
void PlaceAxis(const LLayoutDescriptor& layout, LLayoutDescriptor::Axis axis, double parentSize,
               const std::map<std::string, Rect>& siblings, double& start, double& size)
{
    // Gives the reference frame along this axis. A parent or client reference uses origin 0 and
    // the whole parent size. Any other kind looks up a sibling by name among those placed earlier,
    // and an unknown name yields an empty rect, so both origin and extent become 0.
    const auto frame = [&](int32_t kind, const WString& name, double& origin, double& extent) {
        origin = 0;
        extent = parentSize;
        if (kind == LLayoutDescriptor::kPositionParent || kind == LLayoutDescriptor::kPositionClient) {
            return;
        }
        const auto sibling = siblings.find(name.ToUtf8().GetString());
        const Rect found = sibling == siblings.end() ? Rect{} : sibling->second;
        origin = axis == LLayoutDescriptor::kX ? found.x : found.y;
        extent = axis == LLayoutDescriptor::kX ? found.width : found.height;
    };
    // The anchor point is round(relative × extent) + absolute + origin. For example, relative 0.5,
    // extent 800, absolute -10 and origin 0 give 390.
    const LLayoutDescriptor::PositionSpec position = layout.GetPosition(axis);
    double origin = 0;
    double extent = 0;
    frame(position.reference, position.controlName, origin, extent);
    const double point = Round(double{position.relative} * extent) + position.absolute + origin;
    const LLayoutDescriptor::SizeSpec sizeSpec = layout.GetSize(axis);
    // A self size is the absolute value alone, clamped at 0, and the anchor plays no part in it.
    if (sizeSpec.reference == LLayoutDescriptor::kSizeSelf) {
        size = std::max(0.0, sizeSpec.absolute);
    } else {
        // A size reference of kind 3 names a control, as a position of kind 2 does.
        const int32_t kind = sizeSpec.reference == LLayoutDescriptor::kSizeControl
                                 ? LLayoutDescriptor::kPositionControl
                                 : sizeSpec.reference;
        // This reuses origin and extent for the size's own frame. That is safe because the
        // position's point was already computed from them.
        frame(kind, sizeSpec.controlName, origin, extent);
        const double edge = origin + Round(double{sizeSpec.relative} * extent) + sizeSpec.absolute;
        // The span runs from the anchor point to the far edge. The size is chosen so that the
        // anchor splits the control at that point, with anchor × size before it and (1 − anchor) ×
        // size after it.
        const double span = edge - point;
        const double anchor = position.anchor;
        size = 0;
        // If the edge lies after the point, the part after the anchor covers the span. For
        // example, point 100, edge 400 and anchor 0 give size 300, while anchor 0.5 gives 600, and
        // the control then starts at -200. If the edge lies before the point, the part before the
        // anchor covers it: point 400, edge 100 and anchor 1 give size 300. Any other combination,
        // such as a zero span or anchor 1 with a positive span, leaves the size at 0.
        if (span > 0 && anchor >= 0 && anchor < 1) {
            size = span / (1 - anchor);
        } else if (span < 0 && anchor > 0 && anchor <= 1) {
            size = span / -anchor;
        }
    }
    const LLayoutDescriptor::SizeSpec minimum = layout.GetMinSize(axis);
    // Only a minimum with reference 0 is applied, as an absolute floor; minimums with other
    // references are ignored here.
    if (minimum.reference == 0) {
        size = std::max(size, minimum.absolute);
    }
    // The control starts anchor × size before its anchor point, so anchor 0 starts at the point
    // and anchor 1 ends there.
    start = point - double{position.anchor} * size;
}

// These are the fallbacks used when the app skin has no default font. Style 0 is the plain style
// that a negative style resolves to.
struct FontChoice {
    WString family = u"Arial";
    float size = 10.0f;
    int32_t style = 0;
};

// A field is overridden only where the control's own font sets it: a non-empty family, a positive
// size or a non-negative style. Anything else inherits, and Visit passes the result down to the
// children.
FontChoice Resolve(const LControlDescriptor& control, const FontChoice& inherited)
{
    FontChoice font = inherited;
    const RCPtr<ZQ::LFontDescriptor>& own = control.GetFont();
    if (own) {
        if (!own->GetFamily().IsEmpty())
            font.family = own->GetFamily();
        if (own->GetSize() > 0)
            font.size = own->GetSize();
        if (own->GetStyle() >= 0)
            font.style = own->GetStyle();
    }
    return font;
}

// The longest text of the control's table (its widest case), else a sample of what the class shows.
WString SampleText(const LControlDescriptor& control)
{
    // Controls named in the samples map take their fixed sample text ahead of any string table.
    const std::string name = control.GetControlName().ToUtf8().GetString();
    const std::string className = control.GetClassName().ToUtf8().GetString();
    const std::map<std::string, std::u16string> samples = {
        {"percentCompleteLabel", u"37"},
        {"timeRemainingLabel", u"2 Minutes 5 Seconds Remaining"},
        {"hotKeyLabel", u"Ctrl+O"},
        {"templateMenu", u"File"},
        {"templateItem", u"Select Firmware File"},
        {"toolTip", u"Choose the firmware file to send to the device"},
    };
    const auto sample = samples.find(name);
    if (sample != samples.end()) {
        return WString(sample->second.c_str());
    }
    // The longest text is picked by GetLength, which is a count of characters, not the drawn
    // width. When lengths tie, the first pair found is kept.
    WString longest;
    if (const RCPtr<ZQ::LStringTable>& table = control.GetStringTable()) {
        ZQ::LStringTable::StringPairArray pairs;
        table->GetStringPairs(pairs);
        for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
            const auto& pair = pairs.GetAt(i);
            if (pair.second.GetLength() > longest.GetLength()) {
                longest = pair.second;
            }
        }
    }
    // Only labels and buttons draw text. Every other class draws its looks with an empty label,
    // even if it has a string table.
    return className == "Framework.Label" || className == "Framework.Button" ? longest : WString();
}

// One drawn look. Its width and height are the size it was drawn at, and Compose lays rows out
// from them.
struct Cell {
    std::string look;
    int32_t width = 0;
    int32_t height = 0;
    PixelImage image;
};

class LookSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installs the file-or-resource image loader for the duration of the test. TearDown puts
        // back the previous loader so that later tests keep theirs.
        mPreviousLoader = ZQ::LBitmap::SetImageLoader(&ZQ::LoadFileOrResource);
        ZQ::JsonSkinStorageBackend backend;
        // The base path "::" makes the backend read the descriptor from the program's resources
        // instead of from a folder.
        backend.SetBasePath(WString(u"::"));
        ASSERT_EQ(backend.LoadApplicationDescriptor(mDescriptor, WString(u"Application.dsc")), S_OK);
    }
    void TearDown() override { ZQ::LBitmap::SetImageLoader(mPreviousLoader); }

    // Draws one look alone on a backdrop, the way a control draws it: client, non-client, label.
    PixelImage DrawLook(const ConstRCPtr<ZQ::LLookDescriptor>& descriptor, int32_t width, int32_t height,
                        const WString& text, const FontChoice& font, bool wordWrap)
    {
        // Renders with no window handle into a context that is exactly the cell's size.
        RCPtr<ZQ::LGDIRenderer> renderer(new ZQ::LGDIRenderer);
        RCPtr<ZQ::LRenderContextInfo> context;
        EXPECT_EQ(renderer->InitRenderContextInfo({0, 0, width, height}, Platform::WindowHandle::Null, true,
                                                  context),
                  S_OK);
        // The front surface can only be reached through the GDI context. If the cast fails, the
        // test is marked failed and an empty image becomes the cell.
        RCPtr<ZQ::LGDIRenderContextInfo> gdi(dynamic_cast<ZQ::LGDIRenderContextInfo*>(context.Get()));
        EXPECT_TRUE(gdi);
        if (!gdi) {
            return {};
        }
        // Marks the whole cell as needing to be drawn before RenderStart.
        gdi->GetUpdateRegion().AddRect({0, 0, width, height});
        renderer->RenderStart(context);
        ZQ::ColorF backdrop;
        // The backdrop is filled first so that any transparent pixels of the look show it.
        renderer->FillRect({0, 0, width, height}, ZQ::ColorFromArgb(backdrop, kBackdrop), false);
        const RCPtr<ZQ::LLook> look = ZQ::LLook::Create(descriptor, wordWrap);
        look->SetSize(ZQ::PointL{width, height});
        look->SetLabelFont(ZQ::LFont::GetFont(font.family, font.size, font.style));
        look->SetLabelText(text);
        ZQ::RectList update;
        update.AddRect(ZQ::RectEdges{0, 0, width, height});
        const RCPtr<ZQ::LRenderer> drawing(renderer.Get());
        EXPECT_EQ(look->DrawClient(drawing, update), 0);
        EXPECT_EQ(look->DrawNonClient(drawing, update), 0);
        look->DrawLabelText(drawing, update, ZQ::PointD{});
        // The pixels are copied from the front surface before RenderFinish ends the frame.
        PixelImage image = ZQTest::ImageFromSurface(gdi->GetFrontSurface()->GetSurface());
        renderer->RenderFinish(context);
        return image;
    }

    // The control's looks (each distinct one once), then its children inside its designed size.
    void Visit(const RCPtr<LControlDescriptor>& control, double width, double height,
               const FontChoice& inherited)
    {
        const FontChoice font = Resolve(*control, inherited);
        const RCPtr<ZQ::LSkinDescriptor>& skin = control->GetSkinDescriptor();
        ASSERT_TRUE(skin);
        // The key has the form "class @ skin", the same format the test builds from the raw JSON,
        // so the two sets compare directly. A skin reached a second time returns here, so it is
        // drawn only at the size of the first control that uses it, and its children are not
        // visited again.
        const std::string skinKey = std::string(control->GetClassName().ToUtf8().GetString()) + " @ " +
                                    skin->GetSkinName().ToUtf8().GetString();
        if (!mSkinsDrawn.insert(skinKey).second) {
            return;
        }
        const RCPtr<ZQ::LFontDescriptor>& ownFont = control->GetFont();
        // Word wrap comes only from the control's own font, never from an inherited one.
        const bool wrap = ownFont && ownFont->GetXOverflow() == ZQ::LFontDescriptor::kOverflowWrap;
        const WString text = SampleText(*control);
        const RCPtr<ZQ::LFontText> measure = ZQ::LFontText::Create();
        measure->SetFont(ZQ::LFont::GetFont(font.family, font.size, font.style));
        measure->SetText(text);
        measure->SetWordWrap(wrap);
        if (ownFont && ownFont->GetXOverflow() == ZQ::LFontDescriptor::kOverflowExpand) {
            // A control that grows with its text (the tool tip) is shown at the size its sample takes.
            width = std::max(width, static_cast<double>(measure->MeasureTextWidth()) + 2 * kToolTipInset);
            height = std::max(
                height,
                static_cast<double>(measure->GetTextHeight(static_cast<int32_t>(width))) + kToolTipInset);
        }
        if (control->GetClassName() == WString(u"Framework.Label") && !text.IsEmpty()) {
            // The longest text a label shows fits the label as designed.
            const int32_t textHeight = measure->GetTextHeight(static_cast<int32_t>(width));
            EXPECT_LE(textHeight, height) << control->GetControlName().ToUtf8().GetString();
            mTallestLabelText = std::max(mTallestLabelText, textHeight);
            if (!wrap) {
                EXPECT_LE(measure->MeasureTextWidth(), width)
                    << control->GetControlName().ToUtf8().GetString();
            }
        }
        if (const RCPtr<ZQ::LSkinDescriptor::LookList>& looks = skin->GetLookList()) {
            EXPECT_GT(looks->GetCount(), 0u) << skinKey;
            for (uint32_t i = 0; i < looks->GetCount(); ++i) {
                const auto& look = looks->GetAt(i);
                ASSERT_TRUE(look && look->GetBase()) << skinKey << " look " << i;
                const std::string name = look->GetBase()->GetName().ToUtf8().GetString();
                // A look is keyed by its name together with the skin key, so the same look used by
                // two different skins is drawn once under each.
                if (!mLooksDrawn.insert(name + "@" + skinKey).second) {
                    continue;
                }
                // Rounded to whole pixels with a floor of 1, so a control of zero size still gets
                // a cell to draw into.
                const int32_t w = static_cast<int32_t>(std::max(1.0, Round(width)));
                const int32_t h = static_cast<int32_t>(std::max(1.0, Round(height)));
                mCells.push_back({name, w, h, DrawLook(look, w, h, text, font, wrap)});
            }
        }
        // Siblings are recorded in list order, so a child can refer only to siblings placed before
        // it. A reference to a later sibling finds nothing and gets a zero frame.
        std::map<std::string, Rect> placed;
        if (const RCPtr<ZQ::LSkinDescriptor::SubControlList>& children = skin->GetSubControlList()) {
            for (uint32_t i = 0; i < children->GetCount(); ++i) {
                const RCPtr<LControlDescriptor>& child = children->GetAt(i);
                ASSERT_TRUE(child && child->GetLayout());
                Rect rect;
                // Children are placed in the parent's current width and height, which may have
                // grown when the parent expands with its text.
                PlaceAxis(*child->GetLayout(), LLayoutDescriptor::kX, width, placed, rect.x, rect.width);
                PlaceAxis(*child->GetLayout(), LLayoutDescriptor::kY, height, placed, rect.y, rect.height);
                placed[child->GetControlName().ToUtf8().GetString()] = rect;
                Visit(child, rect.width, rect.height, font);
            }
        }
    }

    // The cells in rows, in the order they were drawn.
    PixelImage Compose() const
    {
        // Pass one assigns each cell its position and yields the sheet height. Pass two copies the
        // pixels.
        PixelImage sheet;
        sheet.width = kSheetWidth;
        std::vector<std::pair<int32_t, int32_t>> places;
        int32_t x = kGap;
        int32_t y = kGap;
        int32_t rowHeight = 0;
        for (const Cell& cell : mCells) {
            // The x > kGap test keeps a cell too wide for the sheet on a row of its own instead of
            // wrapping forever. For example, with x at 700 a cell 200 wide gives 700 + 200 + 8 >
            // 832, so it moves to a new row.
            if (x + cell.width + kGap > kSheetWidth && x > kGap) {
                x = kGap;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            places.emplace_back(x, y);
            x += cell.width + kGap;
            rowHeight = std::max(rowHeight, cell.height);
        }
        sheet.height = y + rowHeight + kGap;
        sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, kSheetColour);
        for (size_t i = 0; i < mCells.size(); ++i) {
            const Cell& cell = mCells[i];
            // Columns are clipped at the sheet's right edge. Rows need no clipping because the
            // sheet height was computed from these same cells.
            for (int32_t row = 0; row < cell.image.height; ++row) {
                for (int32_t column = 0; column < cell.image.width && places[i].first + column < sheet.width;
                     ++column) {
                    sheet.pixels[static_cast<size_t>(places[i].second + row) * sheet.width + places[i].first +
                                 column] = cell.image.At(column, row);
                }
            }
        }
        return sheet;
    }

    ZQ::LBitmap::ImageLoader mPreviousLoader = nullptr;
    ConstRCPtr<ZQ::LApplicationDescriptor> mDescriptor;
    // Keys have the form "class @ skin", one for each control skin visited.
    std::set<std::string> mSkinsDrawn;
    // Keys have the form "look@class @ skin", one for each cell drawn.
    std::set<std::string> mLooksDrawn;
    std::vector<Cell> mCells;
    int32_t mTallestLabelText = 0;
};

TEST_F(LookSheet, EveryLookAtItsDesignedSizeMatchesTheReviewedSheet)
{
    ASSERT_TRUE(mDescriptor);
    ASSERT_EQ(mDescriptor->GetAppSkins().GetCount(), 1u);
    const ConstRCPtr<ZQ::LAppSkin>& skin = mDescriptor->GetAppSkins().GetAt(0);
    FontChoice font;
    if (const ConstRCPtr<ZQ::LFontDescriptor>& skinFont = skin->GetDefaultFont()) {
        font.family = skinFont->GetFamily();
        font.size = skinFont->GetSize();
        // A negative style in the skin's font falls back to 0.
        font.style = std::max(0, skinFont->GetStyle());
    }
    for (uint32_t i = 0; i < skin->GetControls().GetCount(); ++i) {
        const RCPtr<LControlDescriptor>& control = skin->GetControls().GetAt(i);
        ASSERT_TRUE(control && control->GetLayout());
        Rect rect;
        // Top-level controls are placed in an 800 by 630 parent with no siblings. This is the same
        // fixed size the main control is checked to be designed with.
        PlaceAxis(*control->GetLayout(), LLayoutDescriptor::kX, 800, {}, rect.x, rect.width);
        PlaceAxis(*control->GetLayout(), LLayoutDescriptor::kY, 630, {}, rect.y, rect.height);
        Visit(control, rect.width, rect.height, font);
    }
    // The update's success message takes four lines of the lead text: the texts were really measured.
    EXPECT_GT(mTallestLabelText, 60);
    // Every control skin and every look of the document is reached from the app skin's controls.
    const Platform::Resources::Resource* document = Platform::Resources::ResourceTable::Find(
        "ZQJSON", "APPLICATION_DSC");
    ASSERT_NE(document, nullptr);
    const nlohmann::json json = nlohmann::json::parse(document->data, document->data + document->size);
    std::set<std::string> skins;
    for (const nlohmann::json& controlSkin : json.at("controls")) {
        skins.insert(controlSkin.at("class").get<std::string>() + " @ " +
                     controlSkin.at("skin").get<std::string>());
    }
    EXPECT_EQ(mSkinsDrawn, skins);
    std::set<std::string> looks;
    for (const nlohmann::json& look : json.at("looks")) {
        looks.insert(look.at("name").get<std::string>());
    }
    std::set<std::string> drawn;
    // Keeps the part before the first '@' and drops the skin, so a look drawn under several skins
    // counts once.
    for (const std::string& key : mLooksDrawn) {
        drawn.insert(key.substr(0, key.find('@')));
    }
    EXPECT_EQ(drawn, looks);
    const PixelImage sheet = Compose();
    // The sheet is written out for inspection before it is compared with the stored golden, using
    // the helper's tolerances.
    ZQTest::WritePng(sheet, ZQTest::TestImagePath("zq-updater-look-sheet.png"));
    EXPECT_TRUE(
        ZQTest::MatchesGolden(sheet, std::string(ZQ_TEST_GOLDEN_DIR) + "/UpdaterLookSheet.png", 8, 200));
}

}  // namespace
