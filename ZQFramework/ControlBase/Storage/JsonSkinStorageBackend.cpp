// The JSON skin storage: colours, colorizers, the whole-file reader and the document lookups.
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"

#include <stdexcept>
#include <string>

#include "ZQFramework/ControlBase/Storage/JsonRead.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinReaderContext.h"
#include "ZQFramework/ControlBase/Storage/RegularFile.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/File.h"

namespace ZQ {

namespace {

// Scales a channel byte to 0–1 by multiplication, so 255 gives about 1.0 and 128 about 0.502.
constexpr float kChannelScale = 0.003921569f;  // 1/255 as the readers have always used it

// Answers 0–15 for a hexadecimal digit of either case and -1 for any other character, which
// ParseColor uses to stop reading.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

float Channel(uint32_t value, int shift)
{
    // Takes the byte that starts shift bits up: for 0xFF8000, shift 16 gives 0xFF (1.0), shift 8
    // gives 0x80 (about 0.502) and shift 0 gives 0.
    return static_cast<float>((value >> shift) & 0xFFu) * kChannelScale;
}

const WString& ResourceBase()
{
    // The string is allocated once and never destroyed, so the reference stays valid even while
    // other statics are torn down at exit.
    static const WString* base = new WString(u"::");
    return *base;
}

// A name that becomes a path must stay inside the folders it is looked up in.
bool IsSafeFileName(const WString& name)
{
    // Rejecting "/" and "\" and a bare ".." keeps the name a single entry, so the candidate paths
    // built in FindFirst cannot leave the searched folders.
    return !name.IsEmpty() && !(name == u"..") && name.FindOneOf(WString(u"/\\")) < 0;
}

WString FindFirst(const WString& basePath, const WString& fileName,
                  std::initializer_list<const char16_t*> folders)
{
    if (!IsSafeFileName(fileName))
        return WString();
    // For resources, the name is returned without any existence check; loading decides later
    // whether the resource exists.
    if (basePath == ResourceBase())
        return ResourceBase() + fileName;
    // Folders are tried in the order given, and the first existing file wins, so a file directly
    // under the base path hides one of the same name in a sub-folder.
    for (const char16_t* folder : folders) {
        WString candidate = basePath;
        // An empty folder entry means the base path itself, so {u"", u"Images"} tries base/name,
        // then base/Images/name.
        if (*folder)
            candidate += WString(u"/") + WString(folder);
        candidate += WString(u"/") + fileName;
        if (File::Exists(candidate))
            return candidate;
    }
    return WString();
}

const WString& JsonResourceType()
{
    static const WString* type = new WString(u"ZQJSON");
    return *type;
}

// A failed read answers E_FAIL; the reason goes to the debug log so it is not lost.
void LogReadFailure(const WString& source, const char* reason)
{
    // The UTF-8 form of the source and the reason are joined into one line.
    DebugLog::Get().WriteNarrow(std::string("JSON skin storage: ") + source.ToUtf8().GetString() + ": " +
                                reason);
}

// The file name without folders and without its last extension.
WString FileStem(const WString& fileName)
{
    return File::RemoveExtension(File::GetFileName(fileName));
}

}  // namespace

ZQRESULT JsonSkinStorageBackend::LoadApplicationDescriptor(ConstRCPtr<LApplicationDescriptor>& out,
                                                           const WString& fileName)
{
    return ReadApplicationDescriptor(out, *this, fileName);
}

ZQRESULT JsonSkinStorageBackend::ReadApplicationDescriptor(ConstRCPtr<LApplicationDescriptor>& out,
                                                           const JsonSkinStorageBackend& backend,
                                                           const WString& fileName)
{
    const WString path = FindDescriptorFile(backend.GetBasePath(), fileName);
    std::vector<char> bytes;
    // An unsafe or missing name gives an empty path here, and that load failure is the only way it
    // surfaces.
    if (FAILED(LoadFileOrResource(path, JsonResourceType(), bytes))) {
        LogReadFailure(fileName, "the descriptor could not be found or loaded");
        return E_FAIL;
    }
    return ReadApplicationDescriptorFromBytes(out, backend.GetBasePath(), bytes.data(), bytes.size());
}

ZQRESULT JsonSkinStorageBackend::ReadApplicationDescriptorFromBytes(ConstRCPtr<LApplicationDescriptor>& out,
                                                                    const WString& basePath, const char* data,
                                                                    size_t size)
{
    try {
        // Parse errors and every read error from the context are thrown and caught below, so out
        // is assigned only after the whole document has been read.
        const nlohmann::json document = nlohmann::json::parse(data, data + size);
        // A fresh cache per top-level read means control files read here are shared only within
        // this descriptor and are never reused by a later call.
        ControlFileCache cache;
        ReaderContext context(basePath, cache);
        RCPtr<LApplicationDescriptor> descriptor = context.ReadApplicationDescriptor(document);
        out = descriptor;
        return S_OK;
    } catch (const std::exception& error) {
        LogReadFailure(basePath, error.what());
    } catch (...) {
        LogReadFailure(basePath, "unknown error");
    }
    return E_FAIL;
}

ZQRESULT JsonSkinStorageBackend::ReadAppSkinFile(RCPtr<LAppSkin>& out, const WString& basePath,
                                                 const WString& fileName)
{
    const WString path = FindAppSkinFile(basePath, fileName);
    std::vector<char> bytes;
    if (FAILED(LoadFileOrResource(path, JsonResourceType(), bytes)))
        return E_FAIL;
    try {
        const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end());
        ControlFileCache cache;
        ReaderContext context(basePath, cache);
        // Shared objects must be read before the body, because references in the body resolve only
        // against the maps this call fills.
        context.ReadSharedObjects(document);
        // The skin is named after the file's stem, so "Dark.json" yields the skin "Dark".
        RCPtr<LAppSkin> appSkin = context.ReadAppSkinBody(document, FileStem(fileName));
        out = appSkin;
        return S_OK;
    } catch (const std::exception& error) {
        LogReadFailure(path, error.what());
    } catch (...) {
        LogReadFailure(path, "unknown error");
    }
    return E_FAIL;
}

ZQRESULT JsonSkinStorageBackend::ReadControlFile(RCPtr<LSkinDescriptor>& out, const WString& basePath,
                                                 const WString& className, const WString& skinName,
                                                 WStringArray& suffixes, ControlFileCache& fileCache)
{
    const WString path = SkinUtils::FindSkinFiles(className, skinName, suffixes);
    // A path that names nothing existing fails quietly, without a log entry, unlike the failures
    // further down.
    if (path.IsEmpty() || !File::Exists(path))
        return E_FAIL;
    // The file is read once per top-level read; later users get a branch of it.
    auto cached = fileCache.skins.find(path);
    if (cached != fileCache.skins.end()) {
        RCPtr<LSkinDescriptor> branch;
        // A cached file is not parsed again; the caller gets a branch of the cached descriptor and
        // never that descriptor itself.
        cached->second->BranchToSkin(branch, WString(), false);
        // The branch takes the cached descriptor's flag so it keeps the marks set when the file
        // was read.
        branch->SetFlag(cached->second->GetFlag());
        out = branch;
        return S_OK;
    }
    // A file whose controls lead back to itself would be read without end.
    if (!fileCache.filesInProgress.insert(path).second) {
        LogReadFailure(path, "the control file contains itself");
        return E_FAIL;
    }
    ZQRESULT result = E_FAIL;
    try {
        const std::vector<char> bytes = ReadFile(path);
        const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end());
        ReaderContext context(basePath, fileCache);
        context.ReadSharedObjects(document);
        RCPtr<LSkinDescriptor> skin = context.ReadControlFileSkin(document, className, skinName);
        // Only a fully built skin enters the cache, so a failed file is tried again by its next
        // user.
        fileCache.skins.emplace(path, skin);
        out = skin;
        result = S_OK;
    } catch (const std::exception& error) {
        LogReadFailure(path, error.what());
    } catch (...) {
        LogReadFailure(path, "unknown error");
    }
    // The path is released on success and on failure alike, or every later read of it would be
    // taken for a file that contains itself.
    fileCache.filesInProgress.erase(path);
    return result;
}

void JsonSkinStorageBackend::ParseColor(const nlohmann::json& value, float& red, float& green, float& blue,
                                        float& alpha)
{
    // Step one of the colour text: the library's wrong-reference-type error for anything else.
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty() || text[0] != '#')
        JsonRead::ThrowError("color must start with '#'");
    // Channels a length does not set stay 0, so "#FF8000" leaves alpha at 0.
    red = green = blue = alpha = 0.0f;
    // At most eight digits into 32 bits, stopping at the first character that is no digit.
    uint32_t digits = 0;
    // Digits start after the "#" and stop at eight, or at the first non-digit; "#12G456" gathers
    // only 0x12, so as a seven-character text it yields blue 0x12 and red and green 0.
    for (size_t i = 1; i < text.size() && i <= 8; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            break;
        digits = (digits << 4) | static_cast<uint32_t>(digit);
    }
    // The case is chosen by the total length including "#": "#80" (3) gives alpha 128/255, about
    // 0.502.
    switch (text.size()) {
    case 3:
        alpha = Channel(digits, 0);
        break;
    case 7:
        red = Channel(digits, 16);
        green = Channel(digits, 8);
        blue = Channel(digits, 0);
        break;
    case 9:
        red = Channel(digits, 24);
        green = Channel(digits, 16);
        blue = Channel(digits, 8);
        alpha = Channel(digits, 0);
        break;
    default:
        JsonRead::ThrowError("unexpected color length", JsonRead::kColorLengthErrorId);
    }
}

RCPtr<LColorizer> JsonSkinStorageBackend::CreateColorizer(const ColorizerRecord& record)
{
    return LColorizer::CreateAnonymous(record.color, record.fillType, record.gradientEndColor, record.startX,
                                       record.startY, record.endX, record.endY);
}

std::vector<char> JsonSkinStorageBackend::ReadFile(const WString& path)
{
    RegularFile file;
    if (!file.Open(std::string(path.ToUtf8().GetString())))
        throw Exception<std::runtime_error>("failed to read file");
    // The buffer is sized from the file's reported size before everything is read into it; a
    // failed close counts as a failed read too.
    std::vector<char> bytes(file.GetSize());
    if (!file.ReadAll(bytes.data()) || !file.Close())
        throw Exception<std::runtime_error>("failed to read file");
    return bytes;
}

WString JsonSkinStorageBackend::FindDescriptorFile(const WString& basePath, const WString& fileName)
{
    // Descriptors are looked up in base, then base/AppSkins.
    return FindFirst(basePath, fileName, {u"", u"AppSkins"});
}

WString JsonSkinStorageBackend::FindAppSkinFile(const WString& basePath, const WString& fileName)
{
    // Application skin files add base/SharedComponents/Skins after the two descriptor folders.
    return FindFirst(basePath, fileName, {u"", u"AppSkins", u"SharedComponents/Skins"});
}

WString JsonSkinStorageBackend::FindImageFile(const WString& basePath, const WString& fileName)
{
    // Images are looked up in base, then base/Images, then base/SharedComponents/Images.
    return FindFirst(basePath, fileName, {u"", u"Images", u"SharedComponents/Images"});
}

}  // namespace ZQ
