// Redrawing the skin art gives the committed files again (fonts pinned), every picture the descriptor
// cuts from a PNG lies inside the embedded file, and the art keeps the design's rules.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Platform/Resources/ResourceTable.h"
#include "SkinArtBook.h"
#include "SkinDescriptorWriter.h"
#include "ZQFramework/Utilities/Graphics/PngCodec.h"

namespace {

using Json = nlohmann::json;
using Pixels = ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>>;

// Reads the whole committed file from the ZQ_SKIN_RESOURCES directory. A file that cannot be
// opened yields an empty vector, which Decode then reports as a failed decode.
std::vector<uint8_t> ReadCommitted(const std::string& fileName)
{
    std::ifstream in(std::string(ZQ_SKIN_RESOURCES) + "/" + fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses a non-fatal EXPECT so the decoder's problem text is recorded, then returns the null buffer.
// Callers ASSERT_TRUE on the result to stop.
Pixels Decode(const std::vector<uint8_t>& bytes)
{
    std::string problem;
    Pixels pixels = ZQ::DecodePng(bytes.data(), bytes.size(), &problem);
    EXPECT_TRUE(pixels) << problem;
    return pixels;
}

// The largest absolute difference over the four 8-bit channels. For example, 0xFF102030 against
// 0xFF10203A gives 10.
int32_t ChannelDifference(uint32_t a, uint32_t b)
{
    int32_t largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        largest = std::max(largest, std::abs(static_cast<int32_t>((a >> shift) & 0xFF) -
                                             static_cast<int32_t>((b >> shift) & 0xFF)));
    }
    return largest;
}

// The number of pixels whose channels differ by more than the tolerance; -1 for different sizes.
int64_t PixelsApart(const ZQ::LPixelBuffer<uint32_t>& a, const ZQ::LPixelBuffer<uint32_t>& b,
                    int32_t tolerance)
{
    // -1 keeps a size mismatch apart from zero differing pixels, so callers can report sizes
    // separately.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return -1;
    }
    int64_t apart = 0;
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            if (ChannelDifference(*a.GetPixel(x, y), *b.GetPixel(x, y)) > tolerance) {
                ++apart;
            }
        }
    }
    return apart;
}

// The resource name of a file, as the manifest step makes it.
std::string ResourceName(std::string fileName)
{
    // Dots and spaces become underscores and the rest is upper-cased: "Application.dsc" becomes
    // "APPLICATION_DSC", the name looked up below.
    std::transform(fileName.begin(), fileName.end(), fileName.begin(), [](char c) {
        return c == '.' || c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return fileName;
}

Json CommittedDescriptor()
{
    const std::vector<uint8_t> bytes = ReadCommitted("Application.dsc");
    // Malformed JSON makes parse throw, which fails the calling test.
    return Json::parse(bytes.begin(), bytes.end());
}

TEST(SkinArtTest, RedrawnImagesMatchTheCommittedPngs)
{
    const SkinArt::SkinArtBook art;
    const std::vector<SkinArt::ArtImage> images = art.RenderImages();
    // The book must draw exactly six files. Each is compared with its committed PNG, allowing 8
    // steps per channel.
    ASSERT_EQ(images.size(), 6u);
    for (const SkinArt::ArtImage& image : images) {
        SCOPED_TRACE(image.fileName);
        const Pixels committed = Decode(ReadCommitted(image.fileName));
        ASSERT_TRUE(committed);
        const int64_t apart = PixelsApart(*image.pixels, *committed, 8);
        ASSERT_GE(apart, 0) << "sizes differ: drawn " << image.pixels->GetWidth() << " x "
                            << image.pixels->GetHeight() << ", committed " << committed->GetWidth() << " x "
                            << committed->GetHeight();
        // Text edges may move by a shade between font builds; shapes and colours may not.
        const int64_t area = int64_t{committed->GetWidth()} * committed->GetHeight();
        // At most one pixel in 500 may differ: a 200 x 100 image (area 20000) allows 40 differing
        // pixels.
        EXPECT_LE(apart * 500, area) << apart << " pixels differ; run the skin-art-resources target";
    }
}

TEST(SkinArtTest, RewrittenDescriptorMatchesTheCommittedFile)
{
    const SkinArt::SkinArtBook art;
    SkinArt::SkinDescriptorWriter writer(art);
    const std::vector<uint8_t> committed = ReadCommitted("Application.dsc");
    // A byte-for-byte comparison of the writer's text with the committed descriptor.
    EXPECT_EQ(writer.Write(), std::string(committed.begin(), committed.end()))
        << "run the skin-art-resources target";
}

TEST(SkinArtTest, DescriptorAndEveryImageItCutsFromAreEmbedded)
{
    using Platform::Resources::ResourceTable;
    const Platform::Resources::Resource* descriptor = ResourceTable::Find("ZQJSON", "APPLICATION_DSC");
    ASSERT_NE(descriptor, nullptr);
    const std::vector<uint8_t> committed = ReadCommitted("Application.dsc");
    // The four-argument std::equal also checks that both lengths match, so a truncated or longer
    // embedded copy fails.
    EXPECT_TRUE(std::equal(committed.begin(), committed.end(), descriptor->data,
                           descriptor->data + descriptor->size));

    const Json document = Json::parse(descriptor->data, descriptor->data + descriptor->size);
    int32_t imageParts = 0;
    for (const Json& part : document.at("parts")) {
        // Parts without an imageFile draw no picture from a PNG and are skipped.
        if (!part.contains("imageFile")) {
            continue;
        }
        ++imageParts;
        const std::string file = part.at("imageFile");
        SCOPED_TRACE(part.at("name").get<std::string>() + " in " + file);
        // Each image is looked up under the name the manifest step derives from its file name.
        const Platform::Resources::Resource* image = ResourceTable::Find("GDIPLUS", ResourceName(file));
        ASSERT_NE(image, nullptr);
        std::string problem;
        const Pixels pixels = ZQ::DecodePng(image->data, image->size, &problem);
        ASSERT_TRUE(pixels) << problem;
        const int32_t x = part.at("imageLocX");
        const int32_t y = part.at("imageLocY");
        const int32_t width = part.at("width");
        const int32_t height = part.at("height");
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_GE(width, 1);
        EXPECT_GE(height, 1);
        // The cut rectangle must end inside the decoded PNG: x + width may equal the image width
        // but not exceed it.
        EXPECT_LE(x + width, pixels->GetWidth());
        EXPECT_LE(y + height, pixels->GetHeight());
    }
    // More than 40 image parts must be found, so an emptied or cut-down descriptor cannot pass the
    // loop trivially.
    EXPECT_GT(imageParts, 40);

    // And the art files themselves, cursors and icon included.
    for (const SkinArt::ArtImage& image : SkinArt::SkinArtBook().RenderImages()) {
        // Every file the art book draws must be embedded, including those no part cuts from.
        EXPECT_NE(ResourceTable::Find("GDIPLUS", ResourceName(image.fileName)), nullptr) << image.fileName;
    }
}

TEST(SkinArtTest, PngsAreStraightRgbaWithoutTimeOrTextChunks)
{
    for (const SkinArt::ArtImage& image : SkinArt::SkinArtBook().RenderImages()) {
        SCOPED_TRACE(image.fileName);
        const std::vector<uint8_t> bytes = ReadCommitted(image.fileName);
        // 33 bytes hold the 8-byte signature plus the IHDR chunk (4 length, 4 type, 13 data, 4
        // CRC). Offset 25 is IHDR's colour type, where 6 means RGBA.
        ASSERT_GT(bytes.size(), 33u);
        EXPECT_EQ(bytes[25], 6) << "colour type RGBA";
        std::set<std::string> chunks;
        // The walk starts after the signature. It stops once fewer than 8 bytes remain for a
        // chunk's length and type.
        for (size_t at = 8; at + 8 <= bytes.size();) {
            const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                                    (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
            chunks.insert(std::string(bytes.begin() + at + 4, bytes.begin() + at + 8));
            // Each chunk takes a 4-byte length, a 4-byte type, its data and a 4-byte CRC, hence 12
            // plus the length.
            at += 12 + length;
        }
        // tIME stores a modification time and the three text chunks store free text; none may
        // appear in the committed files.
        for (const char* stamped : {"tIME", "tEXt", "zTXt", "iTXt"}) {
            EXPECT_EQ(chunks.count(stamped), 0u) << stamped;
        }
    }
    // Straight alpha: the antialiased corners of the accent button keep the accent's own colour.
    const SkinArt::SkinArtBook art;
    // The accent button sprite is checked pixel by pixel inside its own rectangle on the sheet.
    const SkinArt::SpriteRect button = art.Sprite("Button.Primary.Normal");
    const Pixels sheet = Decode(ReadCommitted(button.fileName));
    ASSERT_TRUE(sheet);
    int32_t partlyCovered = 0;
    for (int32_t y = button.y; y < button.y + button.height; ++y) {
        for (int32_t x = button.x; x < button.x + button.width; ++x) {
            const uint32_t pixel = *sheet->GetPixel(x, y);
            // Alpha sits in the top byte, as the 0xFF000000 mask below also assumes.
            const uint32_t alpha = pixel >> 24;
            if (alpha == 0) {
                continue;
            }
            partlyCovered += alpha < 255 ? 1 : 0;
            // Faint pixels carry their colour with the precision of Cairo's premultiplied bytes.
            const int32_t tolerance = 2 + static_cast<int32_t>(255 / alpha);
            // Forcing alpha to 0xFF compares only the colour channels with the accent value
            // 0xFF2563EB.
            EXPECT_LE(ChannelDifference(pixel | 0xFF000000u, 0xFF2563EBu), tolerance) << x << ", " << y;
        }
    }
    // More than four partly covered pixels shows there were antialiased edges to check, not only
    // opaque ones.
    EXPECT_GT(partlyCovered, 4);
}

TEST(SkinArtTest, DropCursorsAreThirtyTwoSquareWithTheArrowTipAtTheHotSpot)
{
    for (const char* file :
         {SkinArt::SkinArtBook::kDropMoveCursorFile, SkinArt::SkinArtBook::kDropCopyCursorFile}) {
        SCOPED_TRACE(file);
        const Pixels cursor = Decode(ReadCommitted(file));
        ASSERT_TRUE(cursor);
        // Each drop cursor must decode to 32 x 32 pixels.
        ASSERT_EQ(cursor->GetWidth(), 32);
        ASSERT_EQ(cursor->GetHeight(), 32);
        // The pixel at (16, 8) must be at least half opaque.
        EXPECT_GE(*cursor->GetPixel(16, 8) >> 24, 128u) << "the hot spot lies on the arrow";
        // The tip is the arrow's top: nothing above it but the outline's antialiasing.
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                EXPECT_EQ(*cursor->GetPixel(x, y) >> 24, 0u) << x << ", " << y;
            }
        }
    }
}

TEST(SkinArtTest, EveryButtonStateLooksDifferentFromTheOthers)
{
    const SkinArt::SkinArtBook art;
    for (const char* style : {"Primary", "Secondary"}) {
        std::vector<Pixels> states;
        // Each state of the style is cut from its sheet into its own buffer, so PixelsApart
        // compares equal sizes.
        for (const char* state : SkinArt::kButtonStates) {
            const SkinArt::SpriteRect place = art.Sprite(std::string("Button.") + style + "." + state);
            const Pixels sheet = Decode(ReadCommitted(place.fileName));
            ASSERT_TRUE(sheet);
            Pixels sprite(new ZQ::LPixelBuffer<uint32_t>(place.width, place.height));
            for (int32_t y = 0; y < place.height; ++y) {
                for (int32_t x = 0; x < place.width; ++x) {
                    *sprite->GetWriteablePixel(x, y) = *sheet->GetPixel(place.x + x, place.y + y);
                }
            }
            states.push_back(sprite);
        }
        // Every unordered pair of states is compared once.
        for (size_t a = 0; a < states.size(); ++a) {
            for (size_t b = a + 1; b < states.size(); ++b) {
                // At least a tenth of the picture changes visibly between any two states.
                const int64_t apart = PixelsApart(*states[a], *states[b], 12);
                // More than a tenth must differ by over 12: for a 120 x 40 sprite (4800 pixels),
                // at least 481 pixels.
                EXPECT_GT(apart * 10, int64_t{states[a]->GetWidth()} * states[a]->GetHeight())
                    << style << " " << SkinArt::kButtonStates[a] << " and " << SkinArt::kButtonStates[b];
            }
        }
    }
}

TEST(SkinArtTest, MainScreenKeepsTheDesignRules)
{
    const Json document = CommittedDescriptor();
    const Json* mainSkin = nullptr;
    // If several controls have the main class, the last one is the one checked.
    for (const Json& skin : document.at("controls")) {
        if (skin.at("class") == "FirmwareUpdater.MainControl") {
            mainSkin = &skin;
        }
    }
    ASSERT_NE(mainSkin, nullptr);
    std::vector<std::string> accented;
    for (const Json& child : mainSkin->at("subControls")) {
        const std::string name = child.at("name");
        SCOPED_TRACE(name);
        const Json& x = child.at("layout").at("xPlacement");
        const Json& y = child.at("layout").at("yPlacement");
        // The 8 px grid: every edge, but for the bands that end at the window's bottom edge.
        EXPECT_EQ(x.at("position").at("absOffset").get<int32_t>() % 8, 0);
        // Positions on both axes and widths must be multiples of 8.
        EXPECT_EQ(y.at("position").at("absOffset").get<int32_t>() % 8, 0);
        EXPECT_EQ(x.at("size").at("absOffset").get<int32_t>() % 8, 0);
        const int32_t bottom = y.at("position").at("absOffset").get<int32_t>() +
                               y.at("size").at("absOffset").get<int32_t>();
        // A child whose bottom edge is the window height may have any height; all others keep
        // heights on the grid.
        if (bottom != SkinArt::Design::kWindowHeight) {
            EXPECT_EQ(y.at("size").at("absOffset").get<int32_t>() % 8, 0);
        }
        // The names of children using the primary button skin are collected and must be exactly
        // the update button.
        if (child.at("skin") == "Tarvex.Button.Primary") {
            accented.push_back(name);
        }
    }
    // One accent: the update button alone.
    EXPECT_EQ(accented, std::vector<std::string>{"buttonUpdateFirmware"});
}

// Every font the document sets, skins and controls at any depth.
void CollectFontSizes(const Json& value, std::vector<double>& sizes)
{
    // Walks objects and arrays recursively. Every object that has a font with a size contributes
    // that size, including nested ones.
    if (value.is_object()) {
        if (value.contains("font") && value.at("font").contains("size")) {
            sizes.push_back(value.at("font").at("size").get<double>());
        }
        for (const auto& item : value.items()) {
            CollectFontSizes(item.value(), sizes);
        }
    } else if (value.is_array()) {
        for (const Json& item : value) {
            CollectFontSizes(item, sizes);
        }
    }
}

TEST(SkinArtTest, EveryTextIsSetAtTenPointsOrMore)
{
    std::vector<double> sizes;
    CollectFontSizes(CommittedDescriptor(), sizes);
    // More than ten sizes must be found, so an empty walk cannot pass. Each size must be at least
    // 10.
    ASSERT_GT(sizes.size(), 10u);
    for (double size : sizes) {
        EXPECT_GE(size, 10.0);
    }
}

}  // namespace
