// The JSON descriptor reader: a document's shared objects, the application and its skins.
#include "ZQFramework/ControlBase/Storage/JsonSkinReaderContext.h"

#include <string>

#include "ZQFramework/ControlBase/Storage/JsonRead.h"
#include "ZQFramework/Utilities/Storage/SkinProjectNames.h"

namespace ZQ {

using namespace JsonRead;

namespace {

// A name starting with '*' is never offered to the named Create calls. Such objects are made
// anonymous but are still stored in the maps under that name.
bool IsIdentityName(const WString& name)
{
    return name.GetString()[0] == u'*';
}

// An absent name yields a default-constructed value, a null pointer for these maps, which callers
// test.
template <class Map>
typename Map::mapped_type FindIn(const Map& map, const WString& name)
{
    auto found = map.find(name);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

}  // namespace

// Only a pointer to the cache is kept, so the cache must outlive this context.
JsonSkinStorageBackend::ReaderContext::ReaderContext(const WString& basePath,
                                                     ControlFileCache& controlFileCache)
    : mBasePath(basePath), mControlFileCache(&controlFileCache)
{
}

// The order of the sections is required: parts look up colorizers, lists and looks look up parts,
// and looks look up lists. Control entries are only indexed here, by pointer into the document, so
// the document must outlive later GetControlSkin calls.
void JsonSkinStorageBackend::ReaderContext::ReadSharedObjects(const Json& document)
{
    mColorizers.clear();
    mParts.clear();
    mNonClientLists.clear();
    mLooks.clear();
    mControlSkinIndex.clear();
    if (const Json* colorizers = Optional(document, "colorizers")) {
        for (const Json& record : ExpectArray(*colorizers))
            ReadColorizer(record);
    }
    if (const Json* parts = Optional(document, "parts")) {
        for (const Json& record : ExpectArray(*parts))
            ReadPart(record);
    }
    if (const Json* lists = Optional(document, "nonClientLists")) {
        for (const Json& record : ExpectArray(*lists))
            ReadNonClientList(record);
    }
    if (const Json* looks = Optional(document, "looks")) {
        for (const Json& record : ExpectArray(*looks))
            ReadLook(record);
    }
    if (const Json* controls = Optional(document, "controls")) {
        for (const Json& entry : ExpectArray(*controls)) {
            WString key = MakeControlSkinKey(ToWString(Required(entry, "class")),
                                             ToWString(Required(entry, "skin")));
            // emplace keeps the first entry when two entries share class and skin.
            mControlSkinIndex.emplace(key, &entry);
        }
    }
}

// The type must be one of three exact words, and "color" is always required. Gradient fields are
// read only for gradient types, and each one is optional, so an absent field keeps the record's
// default.
JsonSkinStorageBackend::ColorizerRecord JsonSkinStorageBackend::ReaderContext::ReadColorizerRecord(
    const Json& record) const
{
    ColorizerRecord colorizer;
    colorizer.name = ToWString(Required(record, "name"));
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
    ParseColor(Required(record, "color"), color.red, color.green, color.blue, color.alpha);
    if (colorizer.fillType != IColorizer::Solid) {
        if (const Json* end = Optional(record, "gradientEndColor")) {
            ColorF& endColor = colorizer.gradientEndColor;
            ParseColor(*end, endColor.red, endColor.green, endColor.blue, endColor.alpha);
        }
        if (const Json* value = Optional(record, "gradientStartX"))
            colorizer.startX = ToFloat(*value);
        if (const Json* value = Optional(record, "gradientStartY"))
            colorizer.startY = ToFloat(*value);
        if (const Json* value = Optional(record, "gradientEndX"))
            colorizer.endX = ToFloat(*value);
        if (const Json* value = Optional(record, "gradientEndY"))
            colorizer.endY = ToFloat(*value);
    }
    return colorizer;
}

// A named creation may return null, in which case an anonymous colorizer is made. The map keeps
// the first colorizer of a name, so later lookups see that one, while this call returns the newly
// made one.
RCPtr<LColorizer> JsonSkinStorageBackend::ReaderContext::ReadColorizer(const Json& record)
{
    const ColorizerRecord r = ReadColorizerRecord(record);
    RCPtr<LColorizer> colorizer;
    if (!IsIdentityName(r.name))
        colorizer = LColorizer::CreateNamed(r.name, r.color, r.fillType, r.gradientEndColor, r.startX,
                                            r.startY, r.endX, r.endY);
    if (!colorizer)
        colorizer = CreateColorizer(r);
    mColorizers.emplace(r.name, colorizer);
    return colorizer;
}

// An absent file key returns a source with an empty fileName, which ReadPart takes as "no image".
// When the key is present, the file must be non-empty, must resolve under the base path, and the
// location keys become required. The rectangle's size comes from the part.
LVisualPartDescriptor::ImageSource JsonSkinStorageBackend::ReaderContext::ReadImageSource(
    const Json& record, const char* fileKey, const char* xKey, const char* yKey, const char* emptyText,
    const char* missingText, int32_t width, int32_t height) const
{
    LVisualPartDescriptor::ImageSource source;
    const Json* file = Optional(record, fileKey);
    if (!file)
        return source;
    WString name = ToWString(*file);
    if (name.IsEmpty())
        ThrowError(emptyText);
    source.fileName = FindImageFile(mBasePath, name);
    if (source.fileName.IsEmpty())
        ThrowError(missingText);
    source.rect = RectL{ToInt32(Required(record, xKey)), ToInt32(Required(record, yKey)), width, height};
    return source;
}

// "resize" must be one of three words. A named colorizer must already exist, and the part needs a
// colorizer, an image file or both. Alpha defaults to 1.0, and the mask is optional.
RCPtr<LVisualPartDescriptor> JsonSkinStorageBackend::ReaderContext::ReadPart(const Json& record)
{
    const WString name = ToWString(Required(record, "name"));
    const int32_t width = ToInt32(Required(record, "width"));
    const int32_t height = ToInt32(Required(record, "height"));
    const std::string& resizeText = ToText(Required(record, "resize"));
    ResizeType resize = ResizeType::Stretch;
    if (resizeText == "stretch")
        resize = ResizeType::Stretch;
    else if (resizeText == "tile")
        resize = ResizeType::Tile;
    else if (resizeText == "center")
        resize = ResizeType::Center;
    else
        ThrowError("unexpected resize type: " + resizeText);
    const LVisualPartDescriptor::ImageSource image = ReadImageSource(
        record, "imageFile", "imageLocX", "imageLocY", "'imageFile' is defined but empty",
        "image file could not be found", width, height);
    RCPtr<LColorizer> colorizer;
    if (const Json* colorizerName = Optional(record, "colorizer")) {
        auto found = mColorizers.find(ToWString(*colorizerName));
        if (found == mColorizers.end())
            ThrowError("colorizer not found");
        colorizer = found->second;
    }
    const bool hasImage = !image.fileName.IsEmpty();
    if (!colorizer && !hasImage)
        ThrowError("neither 'colorizer' nor 'imageFile' is defined");
    float alpha = 1.0f;
    if (const Json* value = Optional(record, "colorizerAlphaMod"))
        alpha = ToFloat(*value);
    const LVisualPartDescriptor::ImageSource mask = ReadImageSource(
        record, "maskFile", "maskLocX", "maskLocY", "'maskFile' is defined but empty",
        "mask file could not be found", width, height);

    RCPtr<LVisualPartDescriptor> part;
    const bool named = !IsIdentityName(name);
    // With an image the colorizer is optional. Without one, a color part of width by height is
    // made from the colorizer.
    if (hasImage) {
        if (named)
            part = LVisualPartDescriptor::CreateNamedImagePart(name, image, resize, colorizer, alpha, mask);
        if (!part)
            part = LVisualPartDescriptor::CreateAnonymousImagePart(image, resize, colorizer, alpha, mask);
    } else {
        const SizeL size{width, height};
        if (named)
            part = LVisualPartDescriptor::CreateNamedColorPart(name, colorizer, size, resize, alpha, mask);
        if (!part)
            part = LVisualPartDescriptor::CreateAnonymousColorPart(colorizer, size, resize, alpha, mask);
    }
    // The first part of a name is kept for later lookups.
    mParts.emplace(name, part);
    return part;
}

// Each offset key present sets its edge flag and offset. For example, offsetLeft 4 and
// offsetBottom 2 give kDockLeft|kDockBottom with those two offsets. A width or height below 1,
// such as 0, is ignored.
ConstRCPtr<LDockedPart> JsonSkinStorageBackend::ReaderContext::ReadDockedPart(const Json& record) const
{
    RCPtr<LVisualPartDescriptor> part = FindPart(ToWString(Required(record, "name")));
    if (!part)
        ThrowError("part not found");
    DockingInfo docking;
    // Each row pairs a JSON key with its edge flag and the DockingInfo member it fills.
    const struct {
        const char* key;
        uint32_t edge;
        int32_t DockingInfo::*offset;
    } offsets[] = {{"offsetLeft", kDockLeft, &DockingInfo::leftOffset},
                   {"offsetTop", kDockTop, &DockingInfo::topOffset},
                   {"offsetRight", kDockRight, &DockingInfo::rightOffset},
                   {"offsetBottom", kDockBottom, &DockingInfo::bottomOffset}};
    for (const auto& offset : offsets) {
        if (const Json* value = Optional(record, offset.key)) {
            docking.flags |= offset.edge;
            docking.*offset.offset = ToInt32(*value);
        }
    }
    if (const Json* value = Optional(record, "width")) {
        const int32_t width = ToInt32(*value);
        if (width >= 1) {
            docking.hasWidth = true;
            docking.width = width;
        }
    }
    if (const Json* value = Optional(record, "height")) {
        const int32_t height = ToInt32(*value);
        if (height >= 1) {
            docking.hasHeight = true;
            docking.height = height;
        }
    }
    return LDockedPart::Create(part, docking);
}

// Every docked part must name a part read earlier in "parts". The first list of a name is kept in
// the map.
RCPtr<LNonClientList> JsonSkinStorageBackend::ReaderContext::ReadNonClientList(const Json& record)
{
    const WString name = ToWString(Required(record, "name"));
    LNonClientList::DockedParts dockedParts;
    for (const Json& docked : ExpectArray(Required(record, "parts")))
        dockedParts.push_back(ReadDockedPart(docked));
    RCPtr<LNonClientList> list;
    if (!IsIdentityName(name))
        list = LNonClientList::CreateNamed(name, dockedParts);
    if (!list)
        list = LNonClientList::CreateAnonymous(dockedParts);
    mNonClientLists.emplace(name, list);
    return list;
}

// The client part is docked on all four edges with four required offsets. A non-client list is
// optional but must exist when named. The optional text needs its placement and a known foreground
// part.
ConstRCPtr<LLookDescriptor> JsonSkinStorageBackend::ReaderContext::ReadLook(const Json& record)
{
    const WString name = ToWString(Required(record, "name"));

    const Json& client = Required(record, "clientPart");
    RCPtr<LVisualPartDescriptor> clientPart = FindPart(ToWString(Required(client, "name")));
    if (!clientPart)
        ThrowError("part not found");
    DockingInfo docking;
    docking.flags = kDockLeft | kDockTop | kDockRight | kDockBottom;
    docking.leftOffset = ToInt32(Required(client, "offsetLeft"));
    docking.topOffset = ToInt32(Required(client, "offsetTop"));
    docking.rightOffset = ToInt32(Required(client, "offsetRight"));
    docking.bottomOffset = ToInt32(Required(client, "offsetBottom"));
    ConstRCPtr<LDockedPart> dockedClient = LDockedPart::Create(clientPart, docking);

    RCPtr<LNonClientList> list;
    if (const Json* listName = Optional(record, "nonClientList")) {
        list = FindNonClientList(ToWString(*listName));
        if (!list)
            ThrowError("non-client list not found");
    }

    ConstRCPtr<LLookTextDescriptor> text;
    if (const Json* textRecord = Optional(record, "text")) {
        const LLookTextDescriptor::TextPlacement placement = ReadTextPlacement(*textRecord);
        RCPtr<LVisualPartDescriptor> foreground = FindPart(ToWString(Required(*textRecord, "part")));
        if (!foreground)
            ThrowError("text foreground client part not found");
        text = ConstRCPtr<LLookTextDescriptor>(new LLookTextDescriptor(placement, foreground, nullptr));
    }

    ConstRCPtr<LLookDescriptorBase> base;
    // A named creation may give null, in which case an anonymous base is made.
    if (!IsIdentityName(name))
        LLookDescriptorBase::CreateNamed(base, name, dockedClient, list, text);
    if (!base)
        LLookDescriptorBase::CreateAnonymous(base, dockedClient, list, text);
    ConstRCPtr<LLookDescriptor> look;
    LLookDescriptor::Create(look, base);
    mLooks.emplace(name, look);
    return look;
}

// Shared objects are read first because skins refer to them. The framework skin file is appended
// only when no listed skin has its name, and a failed read of it is ignored.
RCPtr<LApplicationDescriptor> JsonSkinStorageBackend::ReaderContext::ReadApplicationDescriptor(
    const Json& document)
{
    ReadSharedObjects(document);
    // value() raises the library's error for a document that is no object.
    const WString name(document.value("name", std::string("Application")).c_str());
    // Checked, not kept: the descriptor offers the languages its string tables carry.
    if (const Json* locales = Optional(document, "locales"))
        (void)ReadLocales(*locales);
    LApplicationDescriptor::AppSkinList appSkins;
    if (const Json* skins = Optional(document, "skins")) {
        for (const Json& record : ExpectArray(*skins)) {
            // A skin whose file cannot be read is left out rather than listed empty.
            RCPtr<LAppSkin> appSkin = ReadAppSkin(record);
            if (appSkin)
                appSkins.AddItem(appSkin);
        }
    }
    bool hasFrameworkSkin = false;
    // Compares every listed skin's name with the framework skin's name.
    for (const RCPtr<LAppSkin>& appSkin : appSkins)
        hasFrameworkSkin = hasFrameworkSkin || appSkin->GetName().GetName() == gFrameworkSkinName;
    if (!hasFrameworkSkin) {
        // Its absence is no error: only the skin editor needs it.
        RCPtr<LAppSkin> frameworkSkin;
        if (SUCCEEDED(ReadAppSkinFile(frameworkSkin, mBasePath, gFrameworkSkinName + WString(u".appskin"))))
            appSkins.AddItem(frameworkSkin);
    }
    RCPtr<LApplicationDescriptor> descriptor;
    LApplicationDescriptor::Create(descriptor, name, appSkins);
    return descriptor;
}

// Any of the four body keys makes the skin inline. Otherwise {"name":"Dark"} reads "Dark.appskin"
// from the base path, and a failed read leaves null, which the caller skips.
RCPtr<LAppSkin> JsonSkinStorageBackend::ReaderContext::ReadAppSkin(const Json& record)
{
    const WString name = ToWString(Required(record, "name"));
    const bool inlineSkin = record.contains("suffixes") || record.contains("font") ||
                            record.contains("stringTable") || record.contains("subControls");
    if (inlineSkin)
        return ReadAppSkinBody(record, name);
    RCPtr<LAppSkin> appSkin;
    (void)ReadAppSkinFile(appSkin, mBasePath, name + WString(u".appskin"));
    return appSkin;
}

// Only family, size and style are read for an app skin's font, fewer keys than ReadControlFont
// reads.
RCPtr<LAppSkin> JsonSkinStorageBackend::ReaderContext::ReadAppSkinBody(const Json& record,
                                                                       const WString& skinName)
{
    // Read and checked; the skin's name carries no suffixes, as it always has.
    if (const Json* suffixes = Optional(record, "suffixes")) {
        // Each suffix must be a string.
        for (const Json& suffix : *suffixes)
            (void)ToWString(suffix);
    }
    RCPtr<LFontDescriptor> font;
    LFontDescriptor::Create(font);
    if (const Json* fontRecord = Optional(record, "font")) {
        if (const Json* value = Optional(*fontRecord, "family"))
            font->SetFamily(ToWString(*value));
        if (const Json* value = Optional(*fontRecord, "size"))
            font->SetSize(ToFloat(*value));
        if (const Json* value = Optional(*fontRecord, "style"))
            font->SetStyle(ToInt32(*value));
    }
    RCPtr<LStringTable> stringTable;
    if (const Json* table = Optional(record, "stringTable"))
        stringTable = ReadStringTable(*table);
    LAppSkin::ControlList controls;
    if (const Json* subControls = Optional(record, "subControls"))
        controls = ReadControlDescriptors(*subControls, nullptr);
    RCPtr<LAppSkin> appSkin;
    LAppSkin::Create(appSkin, AppSkinName(skinName, WStringArray()), font, stringTable, controls);
    return appSkin;
}

// Each element must be a JSON number, so a bool is refused. The value saturates to 32 bits and is
// then cast, so -1 becomes 4294967295.
Array<uint32_t> JsonSkinStorageBackend::ReaderContext::ReadLocales(const Json& value)
{
    Array<uint32_t> locales;
    // Iterating a single value visits it once, and null not at all.
    for (const Json& element : value) {
        if (!element.is_number())
            throw Json::type_error::create(
                302, std::string("type must be number, but is ") + element.type_name(), &element);
        locales.AddItem(static_cast<uint32_t>(ToInt32(element)));
    }
    return locales;
}

// For example, class "Button" with skin "Flat" gives "Button @ Flat".
WString JsonSkinStorageBackend::ReaderContext::MakeControlSkinKey(const WString& className,
                                                                  const WString& skinName)
{
    return className + WString(u" @ ") + skinName;
}

RCPtr<LColorizer> JsonSkinStorageBackend::ReaderContext::FindColorizer(const WString& name) const
{
    return FindIn(mColorizers, name);
}

RCPtr<LVisualPartDescriptor> JsonSkinStorageBackend::ReaderContext::FindPart(const WString& name) const
{
    return FindIn(mParts, name);
}

RCPtr<LNonClientList> JsonSkinStorageBackend::ReaderContext::FindNonClientList(const WString& name) const
{
    return FindIn(mNonClientLists, name);
}

ConstRCPtr<LLookDescriptor> JsonSkinStorageBackend::ReaderContext::FindLook(const WString& name) const
{
    return FindIn(mLooks, name);
}

}  // namespace ZQ
