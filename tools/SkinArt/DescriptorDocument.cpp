// The records of the application descriptor document in the form its reader takes them.
#include "DescriptorDocument.h"

#include <cmath>
#include <stdexcept>

namespace SkinArt {

namespace {

// Whole numbers are written as integers, so the document reads as it was designed.
Json Number(double value)
{
    // Whole values within a billion are written as integers and all others as doubles. For
    // example, 26.0 becomes 26, -8.0 becomes -8 and 0.5 stays 0.5. NaN fails the equality test and
    // infinity fails the bound, so both stay doubles.
    if (std::nearbyint(value) == value && std::fabs(value) < 1e9) {
        return static_cast<int64_t>(value);
    }
    return value;
}

// A minimum or maximum size measured against the control itself, with only an absolute offset. A
// value of 0 is written as 0.
Json Limit(double value)
{
    return Json{{"reference", "self"}, {"relOffset", 0}, {"absOffset", Number(value)}};
}

// The position group always has docked set to false. The size group takes its own reference, and
// the minimum and maximum go through Limit.
Json Placement(const AxisPlacement& axis)
{
    return Json{{"position",
                 {{"anchor", Number(axis.anchor)},
                  {"docked", false},
                  {"reference", axis.reference},
                  {"relOffset", Number(axis.relOffset)},
                  {"absOffset", Number(axis.absOffset)}}},
                {"size",
                 {{"reference", axis.sizeReference},
                  {"relOffset", Number(axis.sizeRelOffset)},
                  {"absOffset", Number(axis.sizeAbsOffset)}}},
                {"minSize", Limit(axis.minimum)},
                {"maxSize", Limit(axis.maximum)}};
}

}  // namespace

// The defaults are anchor 0, reference "client" and relative offset 0, so the control's start sits
// absOffset pixels from the client start. The size stays an absolute "self" size.
AxisPlacement AxisPlacement::Fixed(double position, double size)
{
    AxisPlacement axis;
    axis.absOffset = position;
    axis.sizeAbsOffset = size;
    return axis;
}

// Anchor 1 ties the control's far edge to relative offset 1, which is the client's far edge, and
// the negative absolute offset pulls that edge back. For example, an offset of 24 and a size of
// 120 in an 800 px client place the control from 656 to 776.
AxisPlacement AxisPlacement::FromEnd(double offset, double size)
{
    AxisPlacement axis;
    axis.anchor = 1.0f;
    axis.relOffset = 1.0f;
    axis.absOffset = -offset;
    axis.sizeAbsOffset = size;
    return axis;
}

// The control's midpoint (anchor 0.5) sits at the client's midpoint (relative offset 0.5) with no
// absolute offset, whatever its size.
AxisPlacement AxisPlacement::Centred(double size)
{
    AxisPlacement axis;
    axis.anchor = 0.5f;
    axis.relOffset = 0.5f;
    axis.sizeAbsOffset = size;
    return axis;
}

// The far edge is the client's far edge minus endOffset. For example, a start of 24 and an
// endOffset of 24 in an 800 px client span 24 to 776, and the control grows with the client.
AxisPlacement AxisPlacement::Stretched(double start, double endOffset)
{
    AxisPlacement axis;
    axis.absOffset = start;
    axis.sizeReference = "client";
    axis.sizeRelOffset = 1.0f;
    axis.sizeAbsOffset = -endOffset;
    return axis;
}

// The key joins kind and name, so a part and a look may share a name. A repeat with an equal
// record returns without appending, so the document holds it once. mNames keeps a copy for that
// comparison before the record is moved into the array.
void DescriptorDocument::Add(Json& array, const std::string& kind, const std::string& name, Json record)
{
    const std::string key = kind + " " + name;
    const auto known = mNames.find(key);
    if (known != mNames.end()) {
        if (known->second != record) {
            throw std::logic_error("descriptor: " + key + " defined twice with different content");
        }
        return;
    }
    mNames[key] = record;
    array.push_back(std::move(record));
}

// A solid colorizer whose colour is written as "#RRGGBBAA".
void DescriptorDocument::AddColorizer(const std::string& name, const ArtColor& color)
{
    Add(mColorizers, "colorizer", name, Json{{"name", name}, {"type", "solid"}, {"color", color.ToHex()}});
}

// The part is stored under "part " plus its name, so HasPart and later lists and looks can find
// it.
void DescriptorDocument::AddColorPart(const std::string& name, const std::string& colorizer, int32_t width,
                                      int32_t height, const std::string& resize)
{
    Add(mParts, "part", name,
        Json{{"name", name},
             {"width", width},
             {"height", height},
             {"resize", resize},
             {"colorizer", colorizer}});
}

// Width and height come from the sprite rectangle, together with the sheet's file name and the
// sprite's place in it.
void DescriptorDocument::AddImagePart(const std::string& name, const SpriteRect& place,
                                      const std::string& resize)
{
    Add(mParts, "part", name,
        Json{{"name", name},
             {"width", place.width},
             {"height", place.height},
             {"resize", resize},
             {"imageFile", place.fileName},
             {"imageLocX", place.x},
             {"imageLocY", place.y}});
}

// Every part must already be added, so parts have to come before the lists that dock them. An edge
// offset is written only when it is set, and a width or height only when it is positive.
void DescriptorDocument::AddNonClientList(const std::string& name,
                                          const std::vector<std::pair<std::string, Docking>>& parts)
{
    Json docked = Json::array();
    for (const auto& [part, docking] : parts) {
        if (!HasPart(part)) {
            throw std::logic_error("descriptor: non-client list " + name + " names the unknown part " + part);
        }
        Json record{{"name", part}};
        if (docking.left)
            record["offsetLeft"] = *docking.left;
        if (docking.top)
            record["offsetTop"] = *docking.top;
        if (docking.right)
            record["offsetRight"] = *docking.right;
        if (docking.bottom)
            record["offsetBottom"] = *docking.bottom;
        if (docking.width > 0)
            record["width"] = docking.width;
        if (docking.height > 0)
            record["height"] = docking.height;
        docked.push_back(std::move(record));
    }
    Add(mNonClientLists, "non-client list", name, Json{{"name", name}, {"parts", std::move(docked)}});
}

void DescriptorDocument::AddLook(const std::string& name, const std::string& clientPart,
                                 const ClientInset& inset, const std::string& nonClientList,
                                 const std::optional<TextPlacement>& text)
{
    // The client part must already exist, so a look is added after its parts.
    if (!HasPart(clientPart)) {
        throw std::logic_error("descriptor: look " + name + " names the unknown part " + clientPart);
    }
    Json record{{"name", name},
                {"clientPart",
                 {{"name", clientPart},
                  {"offsetLeft", inset.left},
                  {"offsetTop", inset.top},
                  {"offsetRight", inset.right},
                  {"offsetBottom", inset.bottom}}}};
    // An empty name means the look has no non-client list. Otherwise the list must already be
    // added; it is looked up by its "non-client list" key directly.
    if (!nonClientList.empty()) {
        if (mNames.count("non-client list " + nonClientList) == 0) {
            throw std::logic_error("descriptor: look " + name + " names the unknown list " + nonClientList);
        }
        record["nonClientList"] = nonClientList;
    }
    // Relative offsets [0, 1] start the text box at the client's start and end it at the far edge,
    // and the absolute left/top and right/bottom offsets are added to those. For example, left 8
    // and right -8 inset the box 8 px on each side.
    if (text) {
        if (!HasPart(text->part)) {
            throw std::logic_error("descriptor: look " + name +
                                   " takes its text colour from the unknown part " + text->part);
        }
        record["text"] = Json{{"xAlignment", Number(text->xAlignment)},
                              {"yAlignment", Number(text->yAlignment)},
                              {"xRelOffset", Json::array({0, 1})},
                              {"yRelOffset", Json::array({0, 1})},
                              {"xAbsOffset", Json::array({text->left, text->right})},
                              {"yAbsOffset", Json::array({text->top, text->bottom})},
                              {"part", text->part}};
    }
    Add(mLooks, "look", name, std::move(record));
}

void DescriptorDocument::AddControlSkin(const std::string& className, const std::string& skin,
                                        const std::vector<std::optional<std::string>>& lookList,
                                        const Json& subControls)
{
    // An empty entry becomes JSON null, which keeps the positions of the slots that follow. Every
    // named look must already exist.
    Json looks = Json::array();
    for (const auto& look : lookList) {
        if (!look) {
            looks.push_back(nullptr);
            continue;
        }
        if (!HasLook(*look)) {
            throw std::logic_error("descriptor: control skin " + className + " @ " + skin +
                                   " names the unknown look " + *look);
        }
        looks.push_back(*look);
    }
    Json record{{"class", className}, {"skin", skin}, {"lookList", std::move(looks)}};
    // A null or empty subControls value leaves the key out.
    if (!subControls.empty()) {
        record["subControls"] = subControls;
    }
    Add(mControls, "control skin", className + " @ " + skin, std::move(record));
}

// Each entry gets a single string under lcid 9, the one locale that Write lists. The entries keep
// their input order.
Json DescriptorDocument::StringTable(const StringEntries& strings)
{
    Json table = Json::array();
    for (const auto& [id, text] : strings) {
        table.push_back(Json{{"id", id}, {"strings", Json::array({Json{{"lcid", 9}, {"text", text}}})}});
    }
    return table;
}

// Empty strings, a size of 0 or below and a negative style (-1 by default) leave their keys out.
// Only inheritsFromParent is always written.
Json DescriptorDocument::FontRecord(const FontSpec& font)
{
    Json record{{"inheritsFromParent", true}};
    if (!font.family.empty())
        record["family"] = font.family;
    if (font.size > 0)
        record["size"] = Number(font.size);
    if (font.style >= 0)
        record["style"] = font.style;
    if (!font.xOverflow.empty())
        record["xOverflow"] = font.xOverflow;
    if (!font.yOverflow.empty())
        record["yOverflow"] = font.yOverflow;
    return record;
}

// Builds and returns the record without registering a name or adding anything to this document.
// The string table and font appear only when they are given, and layoutOrder is written as
// "lOrder".
Json DescriptorDocument::Control(const std::string& name, const std::string& className,
                                 const std::string& skin, const Layout& layout,
                                 const std::optional<FontSpec>& font, const StringEntries& strings)
{
    Json record{{"name", name}, {"class", className}, {"skin", skin}};
    if (!strings.empty()) {
        record["stringTable"] = StringTable(strings);
    }
    if (font) {
        record["font"] = FontRecord(*font);
    }
    record["layout"] = Json{{"clip", layout.clip},
                            {"zOrder", layout.zOrder},
                            {"lOrder", layout.layoutOrder},
                            {"tabStop", layout.tabStop},
                            {"visible", layout.visible},
                            {"xPlacement", Placement(layout.x)},
                            {"yPlacement", Placement(layout.y)}};
    return record;
}

// ordered_json keeps insertion order, so the keys and the five arrays come out in this fixed
// order. dump(1, '\t') indents one TAB per level, and a newline ends the text.
std::string DescriptorDocument::Write(const std::string& applicationName, const Json& skins) const
{
    const Json document{{"version", 1},
                        {"name", applicationName},
                        {"locales", Json::array({9})},
                        {"colorizers", mColorizers},
                        {"parts", mParts},
                        {"nonClientLists", mNonClientLists},
                        {"looks", mLooks},
                        {"controls", mControls},
                        {"skins", skins}};
    return document.dump(1, '\t') + "\n";
}

}  // namespace SkinArt
