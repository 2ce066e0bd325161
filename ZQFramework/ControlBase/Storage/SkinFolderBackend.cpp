// The JSON skin storage's folder side: single part, look and non-client list files, listings, image paths.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonRead.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"

namespace ZQ {

using namespace JsonRead;

namespace {

namespace fs = std::filesystem;

// What a part file holds before the part is built; the image and mask sources keep the file names
// as written.
struct PartRecord {
    // Width and height are required; they size the image and mask rectangles and, for a color
    // part, the part itself.
    int32_t width = 0;
    int32_t height = 0;
    ResizeType resize = ResizeType::Stretch;
    // nullopt when "imageFile" is absent; the name is still unresolved here.
    std::optional<LVisualPartDescriptor::ImageSource> image;
    std::optional<JsonSkinStorageBackend::ColorizerRecord> colorizer;
    std::optional<float> alphaModifier;
    std::optional<LVisualPartDescriptor::ImageSource> mask;
};

// Names of the client part, non-client list and text part as written; LoadLook loads each one
// afterwards.
struct LookRecord {
    WString clientPartName;
    DockingInfo clientDocking;
    std::optional<WString> nonClientListName;
    std::optional<LLookTextDescriptor::TextPlacement> text;
    // Set only when "text" is present, together with text.
    WString textPartName;
};

struct DockedPartRecord {
    WString partName;
    DockingInfo docking;
};

// The arguments to parse are no callback, exceptions allowed and comments not ignored. Malformed
// JSON, or JSON with comments, throws out of the Load methods.
Json ParseFile(const WString& path)
{
    const std::vector<char> bytes = JsonSkinStorageBackend::ReadFile(path);
    return Json::parse(bytes.begin(), bytes.end(), nullptr, true, false);
}

// An absent file key gives nullopt. A present but empty name throws emptyText. When the file is
// named, the x and y keys are required, and the rect is {x, y, width, height}, using the part's
// own size: imageLocX 10, imageLocY 20 on a 16x8 part gives {10, 20, 16, 8}.
std::optional<LVisualPartDescriptor::ImageSource> ReadImageSource(const Json& record, const char* fileKey,
                                                                  const char* xKey, const char* yKey,
                                                                  const char* emptyText, int32_t width,
                                                                  int32_t height)
{
    const Json* file = Optional(record, fileKey);
    if (!file)
        return std::nullopt;
    LVisualPartDescriptor::ImageSource source;
    source.fileName = ToWString(*file);
    if (source.fileName.IsEmpty())
        ThrowError(emptyText);
    source.rect = RectL{ToInt32(Required(record, xKey)), ToInt32(Required(record, yKey)), width, height};
    return source;
}

JsonSkinStorageBackend::ColorizerRecord ReadInlineColorizer(const Json& record)
{
    JsonSkinStorageBackend::ColorizerRecord colorizer;
    // Only "solid", "linearGradient" and "radialGradient" are accepted; any other text throws and
    // names the type.
    const std::string& type = ToText(Required(record, "type"));
    if (type == "solid")
        colorizer.fillType = IColorizer::Solid;
    else if (type == "linearGradient")
        colorizer.fillType = IColorizer::LinearGradient;
    else if (type == "radialGradient")
        colorizer.fillType = IColorizer::RadialGradient;
    else
        ThrowError("unexpected color type: " + type);
    ColorF& color = colorizer.color;
    JsonSkinStorageBackend::ParseColor(Required(record, "color"), color.red, color.green, color.blue,
                                       color.alpha);
    // For a solid fill every gradient key is ignored, even when present.
    if (colorizer.fillType != IColorizer::Solid) {
        if (const Json* end = Optional(record, "gradientEndColor")) {
            ColorF& endColor = colorizer.gradientEndColor;
            JsonSkinStorageBackend::ParseColor(*end, endColor.red, endColor.green, endColor.blue,
                                               endColor.alpha);
        }
        // Member pointers let one loop read the four optional floats; a missing key leaves that
        // field at the ColorizerRecord default.
        const std::pair<const char*, float JsonSkinStorageBackend::ColorizerRecord::*> points[] = {
            {"gradientStartX", &JsonSkinStorageBackend::ColorizerRecord::startX},
            {"gradientStartY", &JsonSkinStorageBackend::ColorizerRecord::startY},
            {"gradientEndX", &JsonSkinStorageBackend::ColorizerRecord::endX},
            {"gradientEndY", &JsonSkinStorageBackend::ColorizerRecord::endY}};
        for (const auto& [key, field] : points) {
            if (const Json* value = Optional(record, key))
                colorizer.*field = ToFloat(*value);
        }
    }
    return colorizer;
}

PartRecord ReadPartRecord(const Json& document)
{
    PartRecord part;
    // Keys are checked in order: width, height, resize, image, colorizer, alpha, mask. The first
    // missing or bad one throws.
    part.width = ToInt32(Required(document, "width"));
    part.height = ToInt32(Required(document, "height"));
    const std::string& resize = ToText(Required(document, "resize"));
    if (resize == "stretch")
        part.resize = ResizeType::Stretch;
    else if (resize == "tile")
        part.resize = ResizeType::Tile;
    else if (resize == "center")
        part.resize = ResizeType::Center;
    else
        ThrowError("unexpected resize type: " + resize);
    part.image = ReadImageSource(document, "imageFile", "imageLocX", "imageLocY",
                                 "'imageFile' is defined but empty", part.width, part.height);
    if (const Json* colorizer = Optional(document, "colorizer")) {
        // A non-object colorizer throws a type_error with nlohmann's code 302 and message form,
        // like the library's own conversion errors.
        if (!colorizer->is_object())
            throw Json::type_error::create(
                302, std::string("type must be object, but is ") + colorizer->type_name(), colorizer);
        part.colorizer = ReadInlineColorizer(*colorizer);
    }
    // At least one of image or colorizer must exist; a mask alone is not enough.
    if (!part.image && !part.colorizer)
        ThrowError("neither colorizer nor imageFile is defined");
    // When absent, LoadPart uses 1.0.
    if (const Json* alpha = Optional(document, "colorizerAlphaMod"))
        part.alphaModifier = ToFloat(*alpha);
    part.mask = ReadImageSource(document, "maskFile", "maskLocX", "maskLocY",
                                "'maskFile' is defined but empty", part.width, part.height);
    return part;
}

LookRecord ReadLookRecord(const Json& document)
{
    LookRecord look;
    const Json& client = Required(document, "clientPart");
    look.clientPartName = ToWString(Required(client, "name"));
    // The client part is always docked on all four edges, and all four offsets are required.
    look.clientDocking.flags = kDockLeft | kDockTop | kDockRight | kDockBottom;
    look.clientDocking.leftOffset = ToInt32(Required(client, "offsetLeft"));
    look.clientDocking.topOffset = ToInt32(Required(client, "offsetTop"));
    look.clientDocking.rightOffset = ToInt32(Required(client, "offsetRight"));
    look.clientDocking.bottomOffset = ToInt32(Required(client, "offsetBottom"));
    if (const Json* list = Optional(document, "nonClientList"))
        look.nonClientListName = ToWString(*list);
    if (const Json* text = Optional(document, "text")) {
        // The placement is read before "part", so a bad placement throws before a missing part
        // name is noticed.
        const LLookTextDescriptor::TextPlacement placement = ReadTextPlacement(*text);
        look.textPartName = ToWString(Required(*text, "part"));
        look.text = placement;
    }
    return look;
}

std::vector<DockedPartRecord> ReadNonClientListRecord(const Json& document)
{
    const Json& parts = Required(document, "parts");
    // A non-array "parts" throws type_error 302. Each entry needs "name"; every other key is
    // optional.
    if (!parts.is_array())
        throw Json::type_error::create(302, std::string("type must be array, but is ") + parts.type_name(),
                                       &parts);
    std::vector<DockedPartRecord> records;
    for (const Json& entry : parts) {
        DockedPartRecord record;
        record.partName = ToWString(Required(entry, "name"));
        // Each offset present sets its edge flag. For example,
        // {"name":"top","offsetLeft":0,"offsetTop":0,"offsetRight":0,"height":20} gives
        // Left|Top|Right with 0 offsets, hasHeight with 20, and no width.
        const std::pair<const char*, std::pair<uint32_t, int32_t DockingInfo::*>> offsets[] = {
            {"offsetLeft", {kDockLeft, &DockingInfo::leftOffset}},
            {"offsetTop", {kDockTop, &DockingInfo::topOffset}},
            {"offsetRight", {kDockRight, &DockingInfo::rightOffset}},
            {"offsetBottom", {kDockBottom, &DockingInfo::bottomOffset}}};
        for (const auto& [key, edge] : offsets) {
            if (const Json* value = Optional(entry, key)) {
                record.docking.flags |= edge.first;
                record.docking.*edge.second = ToInt32(*value);
            }
        }
        // A width or height of zero or less counts as absent, so hasWidth and hasHeight stay
        // false.
        if (const Json* value = Optional(entry, "width"); value && ToInt32(*value) > 0) {
            record.docking.hasWidth = true;
            record.docking.width = ToInt32(*value);
        }
        if (const Json* value = Optional(entry, "height"); value && ToInt32(*value) > 0) {
            record.docking.hasHeight = true;
            record.docking.height = ToInt32(*value);
        }
        records.push_back(record);
    }
    return records;
}

// Part images lie in the base folder's "Images"; a name that would leave it gives no image.
LVisualPartDescriptor::ImageSource ResolvePartImagePath(
    const WString& basePath, const std::optional<LVisualPartDescriptor::ImageSource>& source)
{
    // An empty fileName makes LoadPart build a color part instead of an image part.
    if (!source)
        return LVisualPartDescriptor::ImageSource();
    LVisualPartDescriptor::ImageSource resolved = *source;
    // A name with a slash, backslash, "." or ".." is dropped the same way as a missing one.
    if (!SkinUtils::IsPlainFileName(resolved.fileName))
        return LVisualPartDescriptor::ImageSource();
    // A base path of exactly "::" is prefixed directly ("::" + "a.png" gives "::a.png"). Any other
    // base gets "/Images/": "/s" + "a.png" gives "/s/Images/a.png".
    if (basePath == u"::")
        resolved.fileName = basePath + resolved.fileName;
    else
        resolved.fileName = basePath + WString(u"/Images/") + resolved.fileName;
    return resolved;
}

bool PathExists(const WString& path)
{
    // The error_code overload never throws; any error reads as absent.
    std::error_code error;
    const bool exists = fs::exists(fs::path(PathBytes::Encode(path)), error);
    return exists && !error;
}

}  // namespace

void JsonSkinStorageBackend::LoadPart(RCPtr<LVisualPartDescriptor>& out, const WString& name)
{
    // out is null on every early return. The path is empty without a root, for a name that is not
    // plain, or for a missing file.
    out = nullptr;
    const WString path = SkinUtils::GetPartFilePath(name);
    if (path.IsEmpty())
        return;
    // The cache is checked only after the file is found. A cached part whose file has since been
    // deleted therefore gives null, and an edited file keeps its cached part.
    if (auto cached = mPartCache.find(name); cached != mPartCache.end()) {
        out = cached->second;
        return;
    }
    // Format errors throw from here; nothing is cached and out stays null.
    const PartRecord record = ReadPartRecord(ParseFile(path));
    RCPtr<LColorizer> colorizer;
    if (record.colorizer)
        colorizer = CreateColorizer(*record.colorizer);
    const LVisualPartDescriptor::ImageSource image = ResolvePartImagePath(mBasePath, record.image);
    const LVisualPartDescriptor::ImageSource mask = ResolvePartImagePath(mBasePath, record.mask);
    const float alpha = record.alphaModifier.value_or(1.0f);
    RCPtr<LVisualPartDescriptor> part;
    // When the image is absent or unresolvable, a color part is built from the record's width and
    // height. Otherwise an image part is built, and its size comes from the image rect.
    if (image.fileName.IsEmpty())
        part = LVisualPartDescriptor::CreateNamedColorPart(
            name, colorizer, SizeL{record.width, record.height}, record.resize, alpha, mask);
    else
        part = LVisualPartDescriptor::CreateNamedImagePart(name, image, record.resize, colorizer, alpha,
                                                           mask);
    // Parts are cached by name, and LoadNonClientList and LoadLook share this cache through
    // LoadPart.
    mPartCache.emplace(name, part);
    out = part;
}

void JsonSkinStorageBackend::LoadNonClientList(RCPtr<LNonClientList>& out, const WString& name)
{
    // Same path, cache and throw rules as LoadPart.
    out = nullptr;
    const WString path = SkinUtils::GetNonClientListFilePath(name);
    if (path.IsEmpty())
        return;
    if (auto cached = mNonClientListCache.find(name); cached != mNonClientListCache.end()) {
        out = cached->second;
        return;
    }
    const std::vector<DockedPartRecord> records = ReadNonClientListRecord(ParseFile(path));
    LNonClientList::DockedParts dockedParts;
    for (const DockedPartRecord& record : records) {
        RCPtr<LVisualPartDescriptor> part;
        LoadPart(part, record.partName);
        // The skin model cannot order or draw a docked part without a part: a missing part file
        // leaves its entry out.
        if (part)
            dockedParts.push_back(LDockedPart::Create(part, record.docking));
    }
    // The list is built and cached even when entries were dropped, even down to none.
    RCPtr<LNonClientList> list = LNonClientList::CreateNamed(name, dockedParts);
    mNonClientListCache.emplace(name, list);
    out = list;
}

void JsonSkinStorageBackend::LoadLook(ConstRCPtr<LLookDescriptorBase>& out, const WString& name)
{
    // Same path, cache and throw rules as LoadPart.
    out = nullptr;
    const WString path = SkinUtils::GetLookFilePath(name);
    if (path.IsEmpty())
        return;
    if (auto cached = mLookCache.find(name); cached != mLookCache.end()) {
        out = cached->second;
        return;
    }
    const LookRecord record = ReadLookRecord(ParseFile(path));
    ConstRCPtr<LLookDescriptorBase> look;
    RCPtr<LVisualPartDescriptor> clientPart;
    // Parts load in a fixed order: client, list, text. Once one is missing, complete turns false
    // and the later loads are skipped.
    LoadPart(clientPart, record.clientPartName);
    // A look cannot be made without its client part: a missing part file gives the null look.
    bool complete = static_cast<bool>(clientPart);
    ConstRCPtr<LDockedPart> client;
    if (complete)
        client = LDockedPart::Create(clientPart, record.clientDocking);
    RCPtr<LNonClientList> list;
    if (complete && record.nonClientListName) {
        LoadNonClientList(list, *record.nonClientListName);
        // A named list that cannot be loaded makes the look incomplete; an unnamed list stays null
        // and does not.
        complete = static_cast<bool>(list);
    }
    ConstRCPtr<LLookTextDescriptor> text;
    if (complete && record.text) {
        RCPtr<LVisualPartDescriptor> foreground;
        LoadPart(foreground, record.textPartName);
        if (foreground)
            text = ConstRCPtr<LLookTextDescriptor>(
                new LLookTextDescriptor(*record.text, foreground, nullptr));
        else
            complete = false;
    }
    // When incomplete, look stays null, and that null is cached under the name. Later calls return
    // null without reading the file again.
    if (complete)
        LLookDescriptorBase::CreateNamed(look, name, client, list, text);
    mLookCache.emplace(name, look);
    out = look;
}

WStringArray JsonSkinStorageBackend::ListFiles(const WString& folder, const WString& extension,
                                               bool keepExtension)
{
    WStringArray names;
    // An empty folder, a missing folder or a filesystem error all give an empty array; an error
    // met partway through discards names already found.
    if (folder.IsEmpty())
        return names;
    const std::string wanted = PathBytes::Encode(extension);
    try {
        const fs::path root(PathBytes::Encode(folder));
        if (!fs::exists(root))
            return names;
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            const fs::path fileName = entry.path().filename();
            // The extension is compared byte for byte, so "a.VPT" is not listed for ".vpt".
            // "Button.vpt" gives "Button", or "Button.vpt" when keepExtension is set.
            if (fileName.extension().string() != wanted)
                continue;
            const fs::path shown = keepExtension ? fileName : fileName.stem();
            names.AddItem(PathBytes::Decode(shown.string()));
        }
    } catch (const fs::filesystem_error&) {
        // A folder that is a file, a loop of links or an unreadable folder holds nothing to offer.
        names.SetCount(0);
    }
    return names;
}

void JsonSkinStorageBackend::GetPartNames(WStringArray& names)
{
    // Without a root, the folder would sit at the machine root, so nothing is listed.
    names = SkinUtils::HasSkinFolder() ? ListFiles(SkinUtils::GetSharedPartsFolder(), WString(u".vpt"), false)
                                       : WStringArray();
}

void JsonSkinStorageBackend::GetLookNames(WStringArray& names)
{
    names = SkinUtils::HasSkinFolder() ? ListFiles(SkinUtils::GetSharedLooksFolder(), WString(u".lkd"), false)
                                       : WStringArray();
}

void JsonSkinStorageBackend::GetNonClientListNames(WStringArray& names)
{
    names = SkinUtils::HasSkinFolder()
                ? ListFiles(SkinUtils::GetSharedNonClientListsFolder(), WString(u".ncl"), false)
                : WStringArray();
}

void JsonSkinStorageBackend::GetImageFileNames(WStringArray& names)
{
    names.SetCount(0);
    if (!SkinUtils::HasSkinFolder())
        return;
    // Names from the app and shared Images folders are merged through std::set. The result is
    // sorted, holds each name once and keeps ".png".
    std::set<WString> unique;
    for (const WString& folder : {SkinUtils::GetImagesFolder(), SkinUtils::GetSharedImagesFolder()}) {
        const WStringArray found = ListFiles(folder, WString(u".png"), true);
        for (uint32_t i = 0; i < found.GetCount(); ++i)
            unique.insert(found.GetAt(i));
    }
    for (const WString& name : unique)
        names.AddItem(name);
}

void JsonSkinStorageBackend::ResolveImagePath(WString& path, const WString& imageName)
{
    path = WString();
    // Only plain names are looked up, so the result cannot leave either Images folder.
    if (!SkinUtils::HasSkinFolder() || !SkinUtils::IsPlainFileName(imageName))
        return;
    // The app Images folder is tried first, so its file wins over a shared one of the same name.
    // When neither exists, path stays empty.
    for (const WString& folder : {SkinUtils::GetImagesFolder(), SkinUtils::GetSharedImagesFolder()}) {
        const WString candidate = folder + WString(u"/") + imageName;
        if (PathExists(candidate)) {
            path = candidate;
            return;
        }
    }
}

}  // namespace ZQ
