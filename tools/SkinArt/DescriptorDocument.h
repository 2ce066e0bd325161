// Builds an application descriptor document (JSON) record by record: shared colorizers, parts,
// non-client lists and looks under unique names, control skins, controls and their layouts.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ArtColor.h"
#include "SpriteSheet.h"

namespace SkinArt {

using Json = nlohmann::ordered_json;

// A docked part's placement: an offset given for an edge docks the part to it; a width or height
// of 0 keeps the part's own size.
struct Docking {
    std::optional<int32_t> left;
    std::optional<int32_t> top;
    std::optional<int32_t> right;
    std::optional<int32_t> bottom;
    int32_t width = 0;
    int32_t height = 0;
};

// An edge left free in Dock.
inline constexpr std::nullopt_t kFree = std::nullopt;

// A docking by its four offsets (kFree for an edge the part is not docked to) and fixed size.
inline Docking Dock(std::optional<int32_t> left = kFree, std::optional<int32_t> top = kFree,
                    std::optional<int32_t> right = kFree, std::optional<int32_t> bottom = kFree,
                    int32_t width = 0, int32_t height = 0)
{
    return Docking{left, top, right, bottom, width, height};
}

// The client area of a look, as offsets from its edges (right and bottom are usually negative).
struct ClientInset {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Where a look sets its label: the box from the relative and absolute starts to the ends, the
// alignments inside it and the part whose colour the text takes.
struct TextPlacement {
    std::string part;
    float xAlignment = 0.0f;
    float yAlignment = 0.5f;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One axis of a layout. The position is the point at anchor × size of the control; the size is
// either "self" (absolute) or the far edge of a reference.
struct AxisPlacement {
    float anchor = 0.0f;
    std::string reference = "client";
    float relOffset = 0.0f;
    double absOffset = 0.0;
    std::string sizeReference = "self";
    float sizeRelOffset = 0.0f;
    double sizeAbsOffset = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;

    // At a fixed place and size inside the parent's client area.
    static AxisPlacement Fixed(double position, double size);
    // Ending offset pixels before the far edge of the client area, of a fixed size.
    static AxisPlacement FromEnd(double offset, double size);
    // Centred in the client area.
    static AxisPlacement Centred(double size);
    // From the start offset to endOffset pixels before the client area's far edge.
    static AxisPlacement Stretched(double start, double endOffset);
};

struct Layout {
    AxisPlacement x;
    AxisPlacement y;
    int32_t zOrder = 0;
    int32_t layoutOrder = 0;
    int32_t tabStop = 0;
    bool visible = true;
    bool clip = true;
};

struct FontSpec {
    std::string family;
    float size = 0.0f;
    int32_t style = -1;
    std::string xOverflow;
    std::string yOverflow;
};

using StringEntries = std::vector<std::pair<std::string, std::string>>;

class DescriptorDocument {
public:
    // Shared objects; a name defined again with the same record is accepted once, with another
    // record it raises std::logic_error (the reader would silently keep the first one).
    void AddColorizer(const std::string& name, const ArtColor& color);
    void AddColorPart(const std::string& name, const std::string& colorizer, int32_t width, int32_t height,
                      const std::string& resize);
    void AddImagePart(const std::string& name, const SpriteRect& place, const std::string& resize);
    void AddNonClientList(const std::string& name, const std::vector<std::pair<std::string, Docking>>& parts);
    void AddLook(const std::string& name, const std::string& clientPart, const ClientInset& inset,
                 const std::string& nonClientList, const std::optional<TextPlacement>& text);

    // A control skin; null names in the look list leave a slot empty.
    void AddControlSkin(const std::string& className, const std::string& skin,
                        const std::vector<std::optional<std::string>>& lookList, const Json& subControls);

    // A control record.
    static Json Control(const std::string& name, const std::string& className, const std::string& skin,
                        const Layout& layout, const std::optional<FontSpec>& font = std::nullopt,
                        const StringEntries& strings = {});
    static Json StringTable(const StringEntries& strings);
    static Json FontRecord(const FontSpec& font);

    bool HasPart(const std::string& name) const { return mNames.count("part " + name) != 0; }
    bool HasLook(const std::string& name) const { return mNames.count("look " + name) != 0; }

    // The whole document with these application skins, one TAB per level.
    std::string Write(const std::string& applicationName, const Json& skins) const;

private:
    void Add(Json& array, const std::string& kind, const std::string& name, Json record);

    Json mColorizers = Json::array();
    Json mParts = Json::array();
    Json mNonClientLists = Json::array();
    Json mLooks = Json::array();
    Json mControls = Json::array();
    std::map<std::string, Json> mNames;
};

}  // namespace SkinArt
