// The XML skin storage: expat over the string-table and skins documents, building the skin model.
#include "ZQFramework/ControlBase/Storage/XmlSkinStorageBackend.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <expat.h>

#include "ZQFramework/ControlBase/Skin/ControlIdentifier.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/Utilities/Storage/ClassicLocale.h"

namespace ZQ {

namespace {

// Returns a pointer into the map, or null when the attribute is absent. Value instead returns an
// empty text, so for its callers an absent attribute and an empty one look the same.
const WString* Find(const XmlSkinStorageBackend::Attributes& attributes, const char16_t* name)
{
    auto found = attributes.find(WString(name));
    return found == attributes.end() ? nullptr : &found->second;
}

WString Value(const XmlSkinStorageBackend::Attributes& attributes, const char16_t* name)
{
    const WString* value = Find(attributes, name);
    return value ? *value : WString();
}

std::string Narrow(const WString& text)
{
    // Number parsers work on the UTF-8 bytes, so non-ASCII characters never count as digits.
    return std::string(text.ToUtf8().GetString());
}

// Returns 0 to 15 for a hexadecimal digit in either case, and -1 for anything else.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// atoi: leading white space, a sign, digits up to the first other character; saturated.
int32_t LeadingDecimal(const std::string& text)
{
    size_t i = 0;
    // The same white-space set as C isspace: space and '\t' through '\r'.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// How a layout reference text reads for a position, a size and a limit.
void ReadPositionReference(const WString& text, LLayoutDescriptor::PositionSpec& spec)
{
    // Matching is exact and case-sensitive. "Parent" and "Screen" mean the same, as do "Client"
    // and "Active Window". Any other text is taken as a control name.
    if (text == u"Parent" || text == u"Screen") {
        spec.reference = LLayoutDescriptor::kPositionParent;
    } else if (text == u"Client" || text == u"Active Window") {
        spec.reference = LLayoutDescriptor::kPositionClient;
    } else {
        spec.reference = LLayoutDescriptor::kPositionControl;
        spec.controlName = text;
    }
}

void ReadSizeReference(const WString& text, LLayoutDescriptor::SizeSpec& spec)
{
    if (text == u"Parent" || text == u"Screen") {
        spec.reference = LLayoutDescriptor::kSizeParent;
    } else if (text == u"Client" || text == u"Active Window") {
        spec.reference = LLayoutDescriptor::kSizeClient;
    } else if (text == u"Self") {
        spec.reference = LLayoutDescriptor::kSizeSelf;
    } else {
        spec.reference = LLayoutDescriptor::kSizeControl;
        spec.controlName = text;
    }
}

// A limit takes reference 0 for "Self" and 1 for a named control.
void ReadLimitReference(const WString& text, LLayoutDescriptor::SizeSpec& spec)
{
    if (text == u"Self") {
        spec.reference = 0;
    } else {
        spec.reference = 1;
        spec.controlName = text;
    }
}

// Frees the parser however the parse ends.
struct ParserHolder {
    XML_Parser parser;
    // Frees the parser on every return path of Parse, including the early E_FAIL after the parser
    // was created.
    ~ParserHolder()
    {
        if (parser)
            XML_ParserFree(parser);
    }
};

}  // namespace

void XmlSkinStorageBackend::OnStartElement(void* userData, const char* name, const char** attributes)
{
    auto& backend = *static_cast<XmlSkinStorageBackend*>(userData);
    // Exceptions are kept from passing through expat's C frames. A failing handler marks the parse
    // as failed and stops the parser, which Parse then reports as E_FAIL.
    try {
        Attributes map;
        for (const char** attribute = attributes; attribute[0] && attribute[1]; attribute += 2)
            map.emplace(WString(attribute[0]), WString(attribute[1]));  // the first value of a name stays
        backend.XMLStartElement(WString(name), map);
    } catch (...) {
        backend.mElementFailed = true;
        (void)XML_StopParser(static_cast<XML_Parser>(backend.mParser), XML_FALSE);
    }
}

void XmlSkinStorageBackend::OnEndElement(void* userData, const char* name)
{
    auto& backend = *static_cast<XmlSkinStorageBackend*>(userData);
    try {
        backend.XMLEndElement(WString(name));
    } catch (...) {
        backend.mElementFailed = true;
        (void)XML_StopParser(static_cast<XML_Parser>(backend.mParser), XML_FALSE);
    }
}

void XmlSkinStorageBackend::OnCharacterData(void* userData, const char* text, int length)
{
    auto& backend = *static_cast<XmlSkinStorageBackend*>(userData);
    try {
        // The piece is copied into a null-terminated string because expat's data is not
        // terminated.
        backend.XMLCharacterData(WString(std::string(text, static_cast<size_t>(length)).c_str()));
    } catch (...) {
        backend.mElementFailed = true;
        (void)XML_StopParser(static_cast<XML_Parser>(backend.mParser), XML_FALSE);
    }
}

XmlSkinStorageBackend::XmlSkinStorageBackend(const WString& applicationName)
    : mApplicationName(applicationName)
{
}

XmlSkinStorageBackend::~XmlSkinStorageBackend() = default;

void XmlSkinStorageBackend::SetBasePath(const WString& path)
{
    mBasePath = path;
    // "::" is kept as given, and any other non-empty path gets a trailing slash. For example,
    // "skins" becomes "skins/", "skins/" stays as it is, and an empty path stays empty.
    if (!(path == u"::") && !path.IsEmpty() && path.GetString()[path.GetLength() - 1] != u'/')
        mBasePath += WString(u"/");
}

bool XmlSkinStorageBackend::ParseFlag(const WString& text)
{
    // Only the exact text "True" is true; "true" and "1" read as false.
    return text == u"True";
}

int32_t XmlSkinStorageBackend::ParseInteger(const WString& text)
{
    const std::string narrow = Narrow(text);
    // A lowercase "0x" prefix reads at most four hex digits (positions 2 to 5), so the result is
    // never negative. For example, "0x1234567" gives 0x1234 = 4660. Without the prefix the text
    // reads like atoi.
    if (narrow.size() >= 2 && narrow[0] == '0' && narrow[1] == 'x') {
        int32_t value = 0;
        for (size_t i = 2; i < narrow.size() && i < 6 && HexDigit(narrow[i]) >= 0; ++i)
            value = value * 16 + HexDigit(narrow[i]);
        return value;
    }
    return LeadingDecimal(narrow);
}

int32_t XmlSkinStorageBackend::ParseDecimal(const WString& text)
{
    return LeadingDecimal(Narrow(text));
}

float XmlSkinStorageBackend::ParseReal(const WString& text)
{
    const std::string narrow = Narrow(text);
    // Hexadecimal numbers are no reals here: "0x10" reads as 0.
    const size_t start = narrow.find_first_not_of(" \t\n\v\f\r+-");
    if (start != std::string::npos && narrow.compare(start, 2, "0x") == 0)
        return 0.0f;
    if (start != std::string::npos && narrow.compare(start, 2, "0X") == 0)
        return 0.0f;
    // The classic locale makes '.' the decimal point whatever the user locale is. Text with no
    // number reads as 0.
    const double value = strtod_l(narrow.c_str(), nullptr, ClassicLocale());
    if (std::isnan(value))
        return 0.0f;
    // Infinities and values beyond the float range are clamped to plus or minus FLT_MAX.
    return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

ColorF XmlSkinStorageBackend::ParseColour(const WString& text)
{
    std::string digits = Narrow(text);
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    ColorF color{0.0f, 0.0f, 0.0f, 0.0f};
    // Eight digits are AARRGGBB and six are RRGGBB with alpha left at 0. Two digits set only
    // alpha. For example, "0x80FF0000" gives alpha 128/255 (about 0.502) and red 1. Any other
    // length, or any non-hex digit, gives all zero.
    if (digits.size() != 8 && digits.size() != 6 && digits.size() != 2)
        return color;
    uint32_t value = 0;
    for (char c : digits) {
        if (HexDigit(c) < 0)
            return color;
        value = value * 16 + static_cast<uint32_t>(HexDigit(c));
    }
    auto channel = [&](int shift) { return static_cast<float>((value >> shift) & 0xFFu) / 255.0f; };
    if (digits.size() == 2) {
        color.alpha = channel(0);
    } else {
        color.red = channel(16);
        color.green = channel(8);
        color.blue = channel(0);
        if (digits.size() == 8)
            color.alpha = channel(24);
    }
    return color;
}

int32_t XmlSkinStorageBackend::ParseLocaleNumber(const WString& text)
{
    std::string narrow = Narrow(text);
    bool negative = false;
    if (!narrow.empty() && narrow[0] == '-') {
        negative = true;
        narrow = narrow.substr(1);
    }
    int base = 10;
    // The prefix counts only when something follows it. "0x" alone is read in base 10 as the
    // single digit 0, stopping at 'x'.
    if (narrow.size() > 2 && narrow[0] == '0' && (narrow[1] == 'x' || narrow[1] == 'X')) {
        base = 16;
        narrow = narrow.substr(2);
    }
    int64_t value = 0;
    size_t digits = 0;
    for (char c : narrow) {
        const int digit = HexDigit(c);
        // Reading stops at the first character that is not a digit of the base. For example,
        // "0x409z" gives 1033.
        if (digit < 0 || digit >= base)
            break;
        value = value * base + digit;
        ++digits;
        // Leaving early keeps the int64 from overflowing. INT32_MAX + 1 is still allowed so that a
        // negative sign can reach INT32_MIN.
        if (value > int64_t{INT32_MAX} + 1)
            return 0;
    }
    // Text with no digits, or a value out of the int32 range, gives 0 rather than a clamped value.
    if (digits == 0)
        return 0;
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int32_t>(value);
}

ZQRESULT XmlSkinStorageBackend::Parse(const char* buffer, size_t length)
{
    // The first start element, the document root, is ignored by XMLStartElement.
    mSkipRoot = true;
    ParserHolder holder{XML_ParserCreate(nullptr)};
    if (!holder.parser)
        return E_FAIL;
    XML_SetUserData(holder.parser, this);
    XML_SetElementHandler(holder.parser, &OnStartElement, &OnEndElement);
    XML_SetCharacterDataHandler(holder.parser, &OnCharacterData);
    // An oversized buffer fails without setting mLastErrorText or mLastErrorLine.
    if (length > static_cast<size_t>(INT_MAX))
        return E_FAIL;
    // mParser is set only while XML_Parse runs, so the handlers can stop the parser. It is cleared
    // before holder frees the parser.
    mParser = holder.parser;
    mElementFailed = false;
    const XML_Status status = XML_Parse(holder.parser, buffer, static_cast<int>(length), XML_TRUE);
    mParser = nullptr;
    // An element that failed the document leaves the last parser error as it was.
    if (mElementFailed)
        return E_FAIL;
    if (status != XML_STATUS_OK) {
        // expat's message and line are kept for the caller only when the parser itself failed.
        mLastErrorText = WString(XML_ErrorString(XML_GetErrorCode(holder.parser)));
        mLastErrorLine = static_cast<int32_t>(XML_GetCurrentLineNumber(holder.parser));
        return E_FAIL;
    }
    return S_OK;
}

ZQRESULT XmlSkinStorageBackend::LoadStringTables(const WString& applicationStrings,
                                                 const WString& frameworkStrings)
{
    // Application strings are loaded first, and their failure stops before the framework strings.
    const ZQRESULT result = LoadStringTableDocument(applicationStrings);
    if (result < 0)
        return result;
    return LoadStringTableDocument(frameworkStrings);
}

ZQRESULT XmlSkinStorageBackend::LoadStringTableDocument(const WString& source)
{
    std::vector<char> bytes;
    const ZQRESULT loaded = LoadFileOrResource(source, WString(u"ZQXML"), bytes);
    if (loaded < 0)
        return loaded;
    return LoadStringTableBytes(bytes.data(), bytes.size());
}

ZQRESULT XmlSkinStorageBackend::LoadStringTableBytes(const char* buffer, size_t length)
{
    // Resets the string-table state. mCurrentLcid is -1 until a Locale element sets it.
    mStringTableMode = true;
    mInCreateParam = false;
    mCurrentLcid = -1;
    mInLocale = false;
    const ZQRESULT result = Parse(buffer, length);
    // mCurrentText points into mStringEntries and is dropped once the parse ends. The tables are
    // rebuilt even after a failed parse, so a partial document still updates the tables it
    // touched.
    mCurrentText = nullptr;
    mInLocale = false;
    RebuildStringTables();
    return result;
}

ZQRESULT XmlSkinStorageBackend::Load(const WString& skinsSource)
{
    // LoadSkinsBytes clears the image list again, so that call also starts empty when it is made
    // directly.
    mImageFileNames.clear();
    std::vector<char> bytes;
    const ZQRESULT loaded = LoadFileOrResource(skinsSource, WString(u"ZQXML"), bytes);
    if (loaded < 0)
        return loaded;
    return LoadSkinsBytes(bytes.data(), bytes.size());
}

ZQRESULT XmlSkinStorageBackend::LoadSkinsBytes(const char* buffer, size_t length)
{
    // Turns any exception raised outside the handlers into E_FAIL.
    try {
        mImageFileNames.clear();
        mStringTableMode = false;
        mInCreateParam = false;
        mInLooks = false;
        mCurrentControl = nullptr;
        const ZQRESULT result = Parse(buffer, length);
        // mCurrentSkinIndex is reset to 0 after each load, whether it succeeded or not.
        mCurrentSkinIndex = 0;
        return result;
    } catch (...) {
        return E_FAIL;
    }
}

void XmlSkinStorageBackend::RebuildStringTables()
{
    // Only tables marked as changed get a new LStringTable, built from their entry map. The entry
    // maps themselves are kept for later documents.
    for (const StringTableKey& key : mChangedTables) {
        ConstRCPtr<LStringTable> table;
        LStringTable::Create(table, mStringEntries[key]);
        mStringTables[key] = table;
    }
    mChangedTables.clear();
}

void XmlSkinStorageBackend::GetImageFileNames(WStringArray& names)
{
    // Replaces the array's contents with every recorded name, in the set's order.
    names.SetCount(0);
    for (const WString& name : mImageFileNames)
        names.AddItem(name);
}

void XmlSkinStorageBackend::ResolveImagePath(WString& path, const WString& imageName)
{
    path = WString();
    // A rejected name yields an empty path, which RecordImageFile uses to leave it out of the
    // image list.
    if (!SkinUtils::IsPlainFileName(imageName))
        return;
    if (SkinUtils::HasSkinFolder()) {
        JsonSkinStorageBackend().ResolveImagePath(path, imageName);
        return;
    }
    // A base starting with "::", an empty base and a base ending in '/' take the name directly.
    // Any other base gets a '/' first.
    if (mBasePath.StartsWith(WString(u"::")) || mBasePath.IsEmpty() ||
        mBasePath.GetString()[mBasePath.GetLength() - 1] == u'/')
        path = mBasePath + imageName;
    else
        path = mBasePath + WString(u"/") + imageName;
}

WString XmlSkinStorageBackend::RecordImageFile(const WString& name)
{
    // Names are lower-cased unless a skin folder is present. The recorded name, not the resolved
    // path, goes into the image list.
    const WString recorded = SkinUtils::HasSkinFolder() ? name : name.ToLower();
    WString path;
    ResolveImagePath(path, recorded);
    // A name that would leave the skin folder is no image of the skin.
    if (!path.IsEmpty())
        mImageFileNames.insert(recorded);
    return path;
}

void XmlSkinStorageBackend::XMLCharacterData(const WString& text)
{
    // In string-table mode, text goes only into the current Locale's text. In skin mode, it is
    // collected only inside a CreateParam.
    if (mStringTableMode) {
        if (mInLocale && mCurrentText)
            *mCurrentText += text;
        return;
    }
    // Collected whole: the parser splits values at line breaks and references.
    if (mInCreateParam && mCurrentCreateParams)
        mCreateParamText += text;
}

void XmlSkinStorageBackend::StartStringTableElement(const WString& name, const Attributes& attributes)
{
    if (name == u"StringTable") {
        WStringArray fields;
        // "A|B" gives the key (A, B). A missing part becomes an empty text, and parts after the
        // second are ignored.
        Value(attributes, u"ID").SplitInto(fields, WString(u"|"));
        const WString first = fields.GetCount() > 0 ? fields.GetAt(0) : WString();
        const WString second = fields.GetCount() > 1 ? fields.GetAt(1) : WString();
        mCurrentStringTable = StringTableKey(first, second);
        mHasStringTable = true;
        // A new table gets an empty entry map and is marked changed, so it is built even if it has
        // no Locale.
        if (mStringTables.find(mCurrentStringTable) == mStringTables.end()) {
            mStringEntries[mCurrentStringTable];
            mChangedTables.insert(mCurrentStringTable);
        }
    } else if (name == u"String") {
        // The ID is kept for the Locale elements that follow. A String without an ID leaves the
        // previous ID in place.
        if (const WString* id = Find(attributes, u"ID"))
            mCurrentId = *id;
    } else if (name == u"Locale") {
        // A "Locale" before any "StringTable" has no table to go into.
        if (!mHasStringTable)
            return;
        const WString* lcid = Find(attributes, u"LCID");
        // An absent LCID is 0. ParseLocaleNumber also gives 0 for bad text, while "-1" becomes key
        // 4294967295 after the uint32 cast.
        mCurrentLcid = lcid ? ParseLocaleNumber(*lcid) : 0;
        LStringTable::EntryMap& entries = mStringEntries[mCurrentStringTable];
        // Seeds the entry map from the table already built, so that the rebuild below keeps its
        // strings alongside the new one.
        if (entries.empty() && mStringTables.count(mCurrentStringTable) != 0) {
            entries = mStringTables[mCurrentStringTable]->GetEntries();  // a table of an earlier document
        }
        // Character data for this Locale is appended through this pointer until the next end
        // element.
        mCurrentText = &entries[mCurrentId].texts[static_cast<uint32_t>(mCurrentLcid)];
        mChangedTables.insert(mCurrentStringTable);
        mInLocale = true;
    }
}

void XmlSkinStorageBackend::XMLStartElement(const WString& name, const Attributes& attributes)
{
    // The document's root element is passed over in both modes.
    if (mSkipRoot) {
        mSkipRoot = false;
        return;
    }
    if (name == u"Application") {
        mApplicationName = Value(attributes, u"Name");
        return;
    }
    if (mStringTableMode) {
        StartStringTableElement(name, attributes);
        return;
    }
    if (name == u"Skin") {
        StartSkin(attributes);
    } else if (name == u"FontLocale") {
        // The LCID is read with ParseInteger, so a "0x" form keeps at most four hex digits.
        if (const WString* lcid = Find(attributes, u"LCID"))
            mFontLocale = ParseInteger(*lcid);
    } else if (name == u"FontXLat") {
        // Applies only when the last FontLocale equals the LCID left in mCurrentLcid by the last
        // Locale of a string-table load (-1 if none was read).
        if (mFontLocale != mCurrentLcid)
            return;
        const WString from = Value(attributes, u"Name");
        const WString to = Value(attributes, u"XLat");
        // emplace keeps the first translation given for a name. A current control whose font
        // already uses that family is switched at once.
        mFontTranslations.emplace(from, to);
        if (mCurrentControl && mCurrentControl->GetFont() && mCurrentControl->GetFont()->GetFamily() == from)
            mCurrentControl->GetFont()->SetFamily(to);
    } else if (name == u"SubControl") {
        StartSubControl(attributes);
    } else if (name == u"CreateParamList") {
        // Each list starts with an empty table, which End attaches to the current control.
        LCreateParamTable::Create(mCurrentCreateParams, LCreateParamTable::ParamMap());
    } else if (name == u"CreateParam") {
        // A CreateParam without an ID collects no text and sets nothing.
        if (const WString* id = Find(attributes, u"ID")) {
            mCurrentId = *id;
            mCreateParamType = Value(attributes, u"Type");
            mCreateParamText = WString();
            mInCreateParam = true;
        }
    } else if (name == u"LookList") {
        StartLookList(attributes);
    } else if (name == u"LookLists") {
        // With no current control, the lists that follow attach to no control's skin.
        mCurrentControl = nullptr;
    } else if (name == u"Looks") {
        mInLooks = true;
    } else if (name == u"Look") {
        // Inside Looks, a Look defines a look. Elsewhere it fills one slot of the current look
        // list with a look defined earlier.
        if (mInLooks) {
            StartLookDefinition(attributes);
            return;
        }
        const WString* lookName = Find(attributes, u"Name");
        const WString* index = Find(attributes, u"Index");
        if (!mCurrentLookList || !lookName || !index)
            return;
        const int32_t slot = ParseDecimal(*index);
        auto look = mLooks.find(*lookName);
        // The slot must lie within both the declared NumLooks and the list's count. An unknown
        // look name is ignored.
        if (look == mLooks.end() || slot < 0 || slot >= mCurrentLookListSize ||
            static_cast<uint32_t>(slot) >= mCurrentLookList->GetCount())
            return;
        // The list holds RCPtr<LLookDescriptor> while mLooks stores ConstRCPtr, hence the
        // const_cast.
        mCurrentLookList->GetAt(static_cast<uint32_t>(slot)) = RCPtr<LLookDescriptor>(
            const_cast<LLookDescriptor*>(look->second.Get()));
    } else if (name == u"ClientPart") {
        StartClientPart(attributes);
    } else if (name == u"TextProperties") {
        StartTextProperties(attributes);
    } else if (name == u"NonClientParts") {
        // Without a Name attribute, the previous list name is kept. The collected parts always
        // start empty.
        if (const WString* listName = Find(attributes, u"Name"))
            mNonClientListName = *listName;
        mNonClientParts.clear();
    } else if (name == u"NonClientPart") {
        StartNonClientPart(attributes);
    } else if (name == u"Part") {
        StartPart(attributes);
    } else if (name == u"Colorizer") {
        StartColorizer(attributes);
    }
}

void XmlSkinStorageBackend::StartSkin(const Attributes& attributes)
{
    const WString skinName = Value(attributes, u"Name");
    // With no current control, a Skin starts a new top-level skin. Inside a SubControl, it gives
    // that control its skin descriptor (branch below).
    if (!mCurrentControl) {
        RCPtr<LSkinDescriptor> skin;
        LSkinDescriptor::Create(skin, skinName, WString(), WString(), WString(), WString());
        RCPtr<LControlDescriptor> root;
        LControlDescriptor::Create(root, WString(), WString(), RCPtr<LControlDescriptor>());
        // The root stands for the skin: it is identified by the skin's name (the control factory
        // names the app skin after it). A skin without a name leaves it without identity.
        RCPtr<LControlIdentifier> identity;
        LControlIdentifier::GetIdentifier(identity, WString(), skinName, skinName);
        if (identity)
            (void)root->SetIdentifier(identity);
        mCurrentControl = root;
        // The index lets End recognize this root and clear the current control.
        mCurrentSkinIndex = mSkins.AddItem(root);
        if (const RCPtr<LFontDescriptor>& font = root->GetFont()) {
            if (const WString* family = Find(attributes, u"FontName"))
                font->SetFamily(*family);
            if (const WString* size = Find(attributes, u"FontSize"))
                font->SetSize(ParseReal(*size));
            if (const WString* style = Find(attributes, u"FontStyle"))
                font->SetStyle(ParseInteger(*style));
        }
        // Translations are cleared for each top-level skin, so FontXLat entries apply only within
        // one skin.
        mFontTranslations.clear();
        (void)root->SetSkinDescriptor(skin);
        return;
    }
    // A nested skin descriptor is created with the control's class name.
    RCPtr<LSkinDescriptor> skin;
    LSkinDescriptor::Create(skin, skinName, mCurrentControl->GetClassName(), WString(), WString(), WString());
    RCPtr<LFontDescriptor> font = mCurrentControl->GetFont();
    if (!font) {
        LFontDescriptor::Create(font);
        mCurrentControl->SetFont(font);
    }
    // The pending font comes from the enclosing SubControl's attributes. Its family goes through
    // the FontXLat map when a translation exists.
    auto translated = mFontTranslations.find(mPendingFont.family);
    font->SetFamily(translated == mFontTranslations.end() ? mPendingFont.family : translated->second);
    font->SetSize(mPendingFont.size);
    font->SetStyle(mPendingFont.style);
    font->SetSizeIsRelative(mPendingFont.sizeIsRelative);
    mCurrentControl->SetFontInheritsFromParent(mPendingFont.inheritsFromParent);
    // The LookList attribute names a list defined earlier; an unknown name sets none.
    if (const WString* listName = Find(attributes, u"LookList")) {
        auto list = mLookLists.find(*listName);
        if (list != mLookLists.end())
            skin->SetLookList(list->second.first);
    }
    (void)mCurrentControl->SetSkinDescriptor(skin);
}

void XmlSkinStorageBackend::StartSubControl(const Attributes& attributes)
{
    const WString* className = Find(attributes, u"Class");
    const WString* controlName = Find(attributes, u"Name");
    // A missing Class or Name throws, which the element handler turns into a stopped parse and
    // E_FAIL.
    if (!className || !controlName)
        throw std::runtime_error("Bad Subcontrol Element");
    // Without a current control there is nothing to add it to.
    if (!mCurrentControl)
        return;
    // The nesting limit also throws and fails the whole document.
    if (mControlStack.GetCount() >= kMaxSubControlDepth)
        throw std::runtime_error("SubControl nesting too deep");
    RCPtr<LControlDescriptor> child;
    LControlDescriptor::Create(child, *className, *controlName, mCurrentControl);
    (void)mCurrentControl->AddSubControl(child);
    // The parent is pushed and the child becomes current until its SubControl ends.
    mControlStack.AddItem(mCurrentControl);
    mCurrentControl = child;

    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    if (const WString* v = Find(attributes, u"ClipToParent"))
        layout->SetClip(ParseFlag(*v));
    if (const WString* v = Find(attributes, u"Z_Order"))
        layout->SetZOrder(ParseDecimal(*v));
    if (const WString* v = Find(attributes, u"LayoutOrder"))
        layout->SetLayoutOrder(ParseInteger(*v));
    // TabStop and IsVisible are read only for a child whose identity skin name is non-empty.
    if (!child->GetIdentitySkinName().IsEmpty()) {
        if (const WString* v = Find(attributes, u"TabStop"))
            layout->SetTabStop(ParseDecimal(*v));
        if (const WString* v = Find(attributes, u"IsVisible"))
            layout->SetVisible(ParseFlag(*v));
    }
    // Attribute names for each axis. The default absolute sizes are 16 across and 40 down, used
    // when SizeAbs is absent.
    const struct {
        LLayoutDescriptor::Axis axis;
        const char16_t* anchor;
        const char16_t* docked;
        const char16_t* positionTo;
        const char16_t* positionRel;
        const char16_t* positionAbs;
        const char16_t* sizeTo;
        const char16_t* sizeRel;
        const char16_t* sizeAbs;
        const char16_t* minTo;
        const char16_t* minRel;
        const char16_t* minAbs;
        const char16_t* maxTo;
        const char16_t* maxRel;
        const char16_t* maxAbs;
        double defaultSize;
    } axes[] = {
        {LLayoutDescriptor::kX, u"XPlacementAnchor", u"XIsDocked", u"XPositionToControl", u"XPositionRel",
         u"XPositionAbs", u"XSizeToControl", u"XSizeRel", u"XSizeAbs", u"XMinSizeToControl", u"XMinSizeRel",
         u"XMinSizeAbs", u"XMaxSizeToControl", u"XMaxSizeRel", u"XMaxSizeAbs", 16.0},
        {LLayoutDescriptor::kY, u"YPlacementAnchor", u"YIsDocked", u"YPositionToControl", u"YPositionRel",
         u"YPositionAbs", u"YSizeToControl", u"YSizeRel", u"YSizeAbs", u"YMinSizeToControl", u"YMinSizeRel",
         u"YMinSizeAbs", u"YMaxSizeToControl", u"YMaxSizeRel", u"YMaxSizeAbs", 40.0}};
    for (const auto& a : axes) {
        LLayoutDescriptor::PositionSpec position = layout->GetPosition(a.axis);
        if (const WString* v = Find(attributes, a.anchor))
            position.anchor = ParseReal(*v);
        if (const WString* v = Find(attributes, a.docked))
            position.docked = ParseFlag(*v);
        if (const WString* v = Find(attributes, a.positionTo))
            ReadPositionReference(*v, position);
        if (const WString* v = Find(attributes, a.positionRel))
            position.relative = ParseReal(*v);
        if (const WString* v = Find(attributes, a.positionAbs))
            position.absolute = ParseDecimal(*v);
        layout->SetPosition(a.axis, position);

        LLayoutDescriptor::SizeSpec size = layout->GetSize(a.axis);
        // The default replaces whatever absolute size the new layout held before any attribute is
        // read.
        size.absolute = a.defaultSize;
        if (const WString* v = Find(attributes, a.sizeTo))
            ReadSizeReference(*v, size);
        if (const WString* v = Find(attributes, a.sizeRel))
            size.relative = ParseReal(*v);
        if (const WString* v = Find(attributes, a.sizeAbs))
            size.absolute = ParseDecimal(*v);
        layout->SetSize(a.axis, size);

        // The minimum and maximum limits use the same three-attribute pattern, read into
        // GetMinSize or GetMaxSize and written back.
        const std::pair<const char16_t*, std::pair<const char16_t*, const char16_t*>> limits[] = {
            {a.minTo, {a.minRel, a.minAbs}}, {a.maxTo, {a.maxRel, a.maxAbs}}};
        for (int i = 0; i < 2; ++i) {
            LLayoutDescriptor::SizeSpec limit = i == 0 ? layout->GetMinSize(a.axis)
                                                       : layout->GetMaxSize(a.axis);
            if (const WString* v = Find(attributes, limits[i].first))
                ReadLimitReference(*v, limit);
            if (const WString* v = Find(attributes, limits[i].second.first))
                limit.relative = ParseReal(*v);
            if (const WString* v = Find(attributes, limits[i].second.second))
                limit.absolute = ParseDecimal(*v);
            if (i == 0)
                layout->SetMinSize(a.axis, limit);
            else
                layout->SetMaxSize(a.axis, limit);
        }
    }
    (void)child->SetLayoutDescriptor(layout);

    // Text attributes apply only when the child has a font. Unknown overflow values are ignored,
    // and Y has no Wrap.
    if (const RCPtr<LFontDescriptor>& font = child->GetFont()) {
        if (const WString* v = Find(attributes, u"TextDecoration"))
            font->SetDecoration(*v);
        if (const WString* v = Find(attributes, u"TextOverflowXType")) {
            if (*v == u"Clip")
                font->SetXOverflow(LFontDescriptor::kOverflowClip);
            else if (*v == u"Expand")
                font->SetXOverflow(LFontDescriptor::kOverflowExpand);
            else if (*v == u"Wrap")
                font->SetXOverflow(LFontDescriptor::kOverflowWrap);
        }
        if (const WString* v = Find(attributes, u"TextOverflowYType")) {
            if (*v == u"Clip")
                font->SetYOverflow(LFontDescriptor::kOverflowClip);
            else if (*v == u"Expand")
                font->SetYOverflow(LFontDescriptor::kOverflowExpand);
        }
    }
    // Reset for each SubControl and used by a Skin element nested inside it. Without FontSize,
    // sizeIsRelative becomes false even if the attribute said True.
    mPendingFont = PendingFont();
    if (const WString* v = Find(attributes, u"FontInheritsFromParent"))
        mPendingFont.inheritsFromParent = ParseFlag(*v);
    if (const WString* v = Find(attributes, u"FontSizeIsRelative"))
        mPendingFont.sizeIsRelative = ParseFlag(*v);
    mPendingFont.family = Value(attributes, u"FontName");
    if (const WString* v = Find(attributes, u"FontSize"))
        mPendingFont.size = ParseReal(*v);
    else
        mPendingFont.sizeIsRelative = false;
    if (const WString* v = Find(attributes, u"FontStyle"))
        mPendingFont.style = ParseInteger(*v);
}

void XmlSkinStorageBackend::StartLookDefinition(const Attributes& attributes)
{
    const WString* name = Find(attributes, u"Name");
    // A Look without a Name leaves any definition in progress untouched. A named one first clears
    // the parts of the previous definition.
    if (!name)
        return;
    mInLookDefinition = false;
    mLookClientPart = nullptr;
    mLookNonClientList = nullptr;
    mLookText = nullptr;
    // An empty name defines nothing, and its parts are ignored because mInLookDefinition stays
    // false.
    if (name->IsEmpty())
        return;
    ConstRCPtr<LLookDescriptorBase> registered;
    LLookDescriptorBase::Find(registered, *name, false);
    // A look already registered is reused, and this document's parts for it are ignored.
    if (registered) {
        // Defined before (by an earlier document): the registered look serves this document too.
        if (mLooks.find(*name) == mLooks.end()) {
            ConstRCPtr<LLookDescriptor> look;
            LLookDescriptor::Create(look, registered);
            mLooks.emplace(*name, look);
        }
        return;
    }
    mInLookDefinition = true;
    mLookName = *name;
}

void XmlSkinStorageBackend::EndLookDefinition()
{
    // End runs for every </Look>, including list-slot Looks; the guard ignores those.
    if (!mInLookDefinition)
        return;
    mInLookDefinition = false;
    // The skin model cannot hold a look without its client part: such a definition makes none.
    ConstRCPtr<LLookDescriptorBase> base;
    LLookDescriptorBase::CreateNamed(base, mLookName, mLookClientPart, mLookNonClientList, mLookText);
    if (!base)
        return;
    ConstRCPtr<LLookDescriptor> look;
    LLookDescriptor::Create(look, base);
    mLooks.emplace(mLookName, look);
}

void XmlSkinStorageBackend::StartLookList(const Attributes& attributes)
{
    const WString* name = Find(attributes, u"Name");
    const WString* count = Find(attributes, u"NumLooks");
    // The current list is cleared first, so slot elements that follow a failed or reused list are
    // ignored.
    mCurrentLookList = nullptr;
    mCurrentLookListSize = 0;
    if (!name || !count)
        return;
    auto stored = mLookLists.find(*name);
    // A list with a known name is reused at its first size, and its slots are not refilled.
    // NumLooks outside 0 to kMaxLookListSlots creates no list.
    if (stored == mLookLists.end()) {
        const int32_t slots = ParseInteger(*count);
        if (slots < 0 || slots > kMaxLookListSlots)
            return;
        RCPtr<LookList> list(new LookList(static_cast<uint32_t>(slots), static_cast<uint32_t>(slots)));
        stored = mLookLists.emplace(*name, std::make_pair(list, slots)).first;
        mCurrentLookList = list;
        mCurrentLookListSize = slots;
    }
    // Both a new and a reused list go to the current control's skin descriptor, when there is one.
    if (mCurrentControl && mCurrentControl->GetSkinDescriptor())
        mCurrentControl->GetSkinDescriptor()->SetLookList(stored->second.first);
}

void XmlSkinStorageBackend::StartPart(const Attributes& attributes)
{
    const WString* name = Find(attributes, u"Name");
    const WString* width = Find(attributes, u"Width");
    const WString* height = Find(attributes, u"Height");
    const WString* resizeText = Find(attributes, u"ResizeType");
    // All four attributes are required. Any ResizeType other than Tile or Center means Stretch.
    if (!name || !width || !height || !resizeText)
        return;
    const int32_t w = ParseInteger(*width);
    const int32_t h = ParseInteger(*height);
    ResizeType resize = ResizeType::Stretch;
    if (*resizeText == u"Tile")
        resize = ResizeType::Tile;
    else if (*resizeText == u"Center")
        resize = ResizeType::Center;
    LVisualPartDescriptor::ImageSource image;
    const WString* imageFile = Find(attributes, u"ImageFile");
    const WString* imageX = Find(attributes, u"ImageLocX");
    const WString* imageY = Find(attributes, u"ImageLocY");
    // The image rectangle starts at ImageLoc and has the part's width and height.
    if (imageFile && !imageFile->IsEmpty() && imageX && imageY) {
        image.fileName = RecordImageFile(*imageFile);
        image.rect = RectL{ParseInteger(*imageX), ParseInteger(*imageY), w, h};
    }
    LVisualPartDescriptor::ImageSource mask;
    const WString* maskFile = Find(attributes, u"ColorizerMaskFile");
    const WString* maskX = Find(attributes, u"MaskLocX");
    const WString* maskY = Find(attributes, u"MaskLocY");
    if (maskFile && maskX && maskY) {
        // A mask with an empty file name keeps its rectangle but has no file.
        mask.fileName = maskFile->IsEmpty() ? WString() : RecordImageFile(*maskFile);
        mask.rect = RectL{ParseInteger(*maskX), ParseInteger(*maskY), w, h};
    }
    RCPtr<LColorizer> colorizer;
    if (const WString* colorizerName = Find(attributes, u"ColorizerName")) {
        auto found = mColorizers.find(*colorizerName);
        if (found != mColorizers.end())
            colorizer = found->second;
    }
    const WString* alphaText = Find(attributes, u"ColorizerAlphaMod");
    // Alpha defaults to 1 when ColorizerAlphaMod is absent.
    const float alpha = alphaText ? ParseReal(*alphaText) : 1.0f;
    RCPtr<LVisualPartDescriptor> part;
    // If the image name was rejected (empty path), the part falls back to a colour part when a
    // colorizer was named. With neither, no part is made.
    if (!image.fileName.IsEmpty())
        part = LVisualPartDescriptor::CreateNamedImagePart(*name, image, resize, colorizer, alpha, mask);
    else if (colorizer)
        part = LVisualPartDescriptor::CreateNamedColorPart(*name, colorizer, SizeL{w, h}, resize, alpha,
                                                           mask);
    if (part)
        mParts.emplace(*name, part);
}

void XmlSkinStorageBackend::StartColorizer(const Attributes& attributes)
{
    const WString* name = Find(attributes, u"Name");
    const WString* type = Find(attributes, u"ColorType");
    const WString* colorText = Find(attributes, u"Color");
    if (!name || !type || !colorText)
        return;
    IColorizer::FillType fill = IColorizer::Solid;
    if (*type == u"LinearGradient")
        fill = IColorizer::LinearGradient;
    else if (*type == u"RadialGradient")
        fill = IColorizer::RadialGradient;
    ColorF end{0.0f, 0.0f, 0.0f, 0.0f};
    float points[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // A gradient needs GradientEndColor and all four coordinates, or it falls back to solid. Any
    // unknown ColorType is solid.
    if (fill != IColorizer::Solid) {
        const WString* endColor = Find(attributes, u"GradientEndColor");
        const WString* coordinates[4] = {
            Find(attributes, u"GradientStartX"), Find(attributes, u"GradientStartY"),
            Find(attributes, u"GradientEndX"), Find(attributes, u"GradientEndY")};
        const bool complete = endColor && std::all_of(std::begin(coordinates), std::end(coordinates),
                                                      [](const WString* value) { return value != nullptr; });
        if (complete) {
            end = ParseColour(*endColor);
            for (int i = 0; i < 4; ++i)
                points[i] = ParseReal(*coordinates[i]);
        } else {
            fill = IColorizer::Solid;
        }
    }
    RCPtr<LColorizer> colorizer = LColorizer::CreateNamed(*name, ParseColour(*colorText), fill, end,
                                                          points[0], points[1], points[2], points[3]);
    if (colorizer)
        mColorizers.emplace(*name, colorizer);
}

void XmlSkinStorageBackend::StartClientPart(const Attributes& attributes)
{
    const WString* name = Find(attributes, u"Name");
    const WString* offsets[4] = {Find(attributes, u"OffsetLeft"), Find(attributes, u"OffsetTop"),
                                 Find(attributes, u"OffsetRight"), Find(attributes, u"OffsetBottom")};
    // Read only inside a look definition and only with all four offsets. It uses a part defined
    // earlier, docked to all four edges.
    if (!mInLookDefinition || !name || !offsets[0] || !offsets[1] || !offsets[2] || !offsets[3])
        return;
    auto part = mParts.find(*name);
    if (part == mParts.end())
        return;
    DockingInfo docking;
    docking.flags = kDockLeft | kDockTop | kDockRight | kDockBottom;
    docking.leftOffset = ParseInteger(*offsets[0]);
    docking.topOffset = ParseInteger(*offsets[1]);
    docking.rightOffset = ParseInteger(*offsets[2]);
    docking.bottomOffset = ParseInteger(*offsets[3]);
    mLookClientPart = LDockedPart::Create(part->second, docking);
}

void XmlSkinStorageBackend::StartTextProperties(const Attributes& attributes)
{
    if (!mInLookDefinition)
        return;
    // All eleven attributes are required. The alignments are read as reals and the absolute
    // offsets as integers.
    const char16_t* const names[] = {u"TextLeftRel",   u"TextLeftAbs", u"TextRightRel",      u"TextRightAbs",
                                     u"TextHAlign",    u"TextTopRel",  u"TextTopAbs",        u"TextBottomRel",
                                     u"TextBottomAbs", u"TextVAlign",  u"TextForegroundPart"};
    const WString* values[11];
    for (int i = 0; i < 11; ++i) {
        values[i] = Find(attributes, names[i]);
        if (!values[i])
            return;
    }
    auto part = mParts.find(*values[10]);
    if (part == mParts.end())
        return;
    LLookTextDescriptor::TextPlacement placement;
    placement.xRelOffset0 = ParseReal(*values[0]);
    placement.xAbsOffset0 = ParseInteger(*values[1]);
    placement.xRelOffset1 = ParseReal(*values[2]);
    placement.xAbsOffset1 = ParseInteger(*values[3]);
    placement.xAlignment = ParseReal(*values[4]);
    placement.yRelOffset0 = ParseReal(*values[5]);
    placement.yAbsOffset0 = ParseInteger(*values[6]);
    placement.yRelOffset1 = ParseReal(*values[7]);
    placement.yAbsOffset1 = ParseInteger(*values[8]);
    placement.yAlignment = ParseReal(*values[9]);
    mLookText = ConstRCPtr<LLookTextDescriptor>(new LLookTextDescriptor(placement, part->second, nullptr));
}

void XmlSkinStorageBackend::StartNonClientPart(const Attributes& attributes)
{
    const WString* name = Find(attributes, u"Name");
    // Only edges that have an offset attribute are docked. Width and height count only when
    // positive.
    if (!name)
        return;
    auto part = mParts.find(*name);
    if (part == mParts.end())
        return;
    DockingInfo docking;
    const std::pair<const char16_t*, std::pair<uint32_t, int32_t DockingInfo::*>> offsets[] = {
        {u"OffsetLeft", {kDockLeft, &DockingInfo::leftOffset}},
        {u"OffsetTop", {kDockTop, &DockingInfo::topOffset}},
        {u"OffsetRight", {kDockRight, &DockingInfo::rightOffset}},
        {u"OffsetBottom", {kDockBottom, &DockingInfo::bottomOffset}}};
    for (const auto& [key, edge] : offsets) {
        if (const WString* value = Find(attributes, key)) {
            docking.flags |= edge.first;
            docking.*edge.second = ParseInteger(*value);
        }
    }
    if (const WString* width = Find(attributes, u"Width")) {
        docking.width = ParseInteger(*width);
        docking.hasWidth = docking.width > 0;
    }
    if (const WString* height = Find(attributes, u"Height")) {
        docking.height = ParseInteger(*height);
        docking.hasHeight = docking.height > 0;
    }
    // Parts are collected for the enclosing NonClientParts, which builds its list only inside a
    // look definition.
    mNonClientParts.push_back(LDockedPart::Create(part->second, docking));
}

void XmlSkinStorageBackend::EndCreateParam()
{
    // A parameter with empty text is not set. When ParseParamType fails, the type stays kString.
    if (mInCreateParam && mCurrentCreateParams && !mCreateParamText.IsEmpty()) {
        // An absent or unknown type is a text.
        LCreateParamTable::ParamType type = LCreateParamTable::kString;
        (void)LCreateParamTable::ParseParamType(mCreateParamType, type);
        (void)mCurrentCreateParams->SetParam(mCurrentId.GetString(), mCreateParamText, type);
    }
    mInCreateParam = false;
    mCreateParamText = WString();
}

void XmlSkinStorageBackend::XMLEndElement(const WString& name)
{
    if (mStringTableMode) {
        // In string-table mode, any end element, not only Locale, ends text collection.
        mInLocale = false;
        return;
    }
    // At this point the current control is the child that is ending. Its own subcontrols are
    // stable-sorted, so entries that compare equal keep their document order, and then the parent
    // is restored.
    if (name == u"SubControl") {
        if (mCurrentControl && mCurrentControl->GetSkinDescriptor()) {
            const RCPtr<LSkinDescriptor>& skin = mCurrentControl->GetSkinDescriptor();
            const RCPtr<LSkinDescriptor::SubControlList>& list = skin->GetSubControlList();
            if (list && list->GetCount() >= 2) {
                std::vector<RCPtr<LControlDescriptor>> sorted;
                for (uint32_t i = 0; i < list->GetCount(); ++i)
                    sorted.push_back(list->GetAt(i));
                std::stable_sort(sorted.begin(), sorted.end(),
                                 [](const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b) {
                                     return LControlDescriptor::SubControlLess(a, b);
                                 });
                RCPtrArray<LControlDescriptor, 1, 0> ordered;
                for (const RCPtr<LControlDescriptor>& child : sorted)
                    ordered.AddItem(child);
                (void)skin->SetSubControls(ordered);
            }
        }
        if (mControlStack.GetCount() > 0) {
            RCPtr<LControlDescriptor> saved;
            (void)mControlStack.RemoveItem(mControlStack.GetCount() - 1, saved);
            mCurrentControl = saved;
        } else {
            mCurrentControl = nullptr;
        }
    } else if (name == u"Skin") {
        // Only the top-level root recorded by StartSkin is released. A Skin nested in a SubControl
        // leaves the current control as it is.
        if (mCurrentControl && mCurrentSkinIndex >= 0 &&
            static_cast<uint32_t>(mCurrentSkinIndex) < mSkins.GetCount() &&
            mSkins.GetAt(static_cast<uint32_t>(mCurrentSkinIndex)).Get() == mCurrentControl.Get())
            mCurrentControl = nullptr;
    } else if (name == u"CreateParamList") {
        if (mCurrentControl)
            mCurrentControl->SetCreateParams(mCurrentCreateParams);
    } else if (name == u"CreateParam") {
        EndCreateParam();
    } else if (name == u"Looks") {
        mInLooks = false;
    } else if (name == u"Look") {
        EndLookDefinition();
    } else if (name == u"NonClientParts") {
        // A list is built only inside a look definition. If the named list cannot be created, an
        // anonymous one holds the same parts.
        if (!mInLookDefinition)
            return;
        RCPtr<LNonClientList> list = LNonClientList::CreateNamed(mNonClientListName, mNonClientParts);
        if (!list)
            list = LNonClientList::CreateAnonymous(mNonClientParts);
        mLookNonClientList = list;
    }
}

}  // namespace ZQ
