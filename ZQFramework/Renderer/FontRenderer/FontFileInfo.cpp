// The font scan: folders, files, names registered per family and style; faces for fonts.
#include "ZQFramework/Renderer/FontRenderer/FontFileInfo.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/FontRenderer/TrueTypeNameReader.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/RCPtrMap.h"

namespace ZQ {

using FontFileList = RCPtrArray<LFontFileInfo, 1, 0>;
using FontFileMap = RCPtrMap<LFont, LFontFileInfo, 8>;

template class RCPtrArray<LFontFileInfo, 1, 0>;

namespace {

// Immortal: emptied by scans, never destroyed, so a late release at exit stays safe.
FontFileList& List()
{
    static FontFileList* const list = new FontFileList;
    return *list;
}

FontFileMap& Map()
{
    static FontFileMap* const map = new FontFileMap;
    return *map;
}

// Gives the name reader random access to one file. The size is 0 when the file system cannot give
// it.
class FileSource : public TrueTypeNameReader::Source {
public:
    explicit FileSource(const std::string& path) : mStream(path, std::ios::binary)
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        mSize = error ? 0 : static_cast<uint64_t>(size);
    }
    bool IsOpen() const { return mStream.is_open(); }
    uint64_t GetSize() const override { return mSize; }
    bool ReadAt(uint64_t offset, std::span<uint8_t> out) override
    {
        // Clears the eof and fail bits that a previous short read may have left, since a stream
        // with failbit set ignores the seek and read that follow.
        mStream.clear();
        mStream.seekg(static_cast<std::streamoff>(offset));
        mStream.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
        return static_cast<size_t>(mStream.gcount()) == out.size();
    }

private:
    std::ifstream mStream;
    uint64_t mSize = 0;
};

// Turns a subfamily name into LFont style bits, bold 1 and italic 2. Any other name becomes 0, so
// it lands in the regular slot.
int32_t StyleOfSubfamily(const WString& subfamily)
{
    if (subfamily == u"bold")
        return 1;
    if (subfamily == u"italic")
        return 2;
    if (subfamily == u"bold italic")
        return 3;
    return 0;
}

bool IsFontFile(const std::filesystem::path& path)
{
    // Only ASCII capitals are lowered, which covers both extensions in any letter case, such as
    // ".TTF" or ".Ttc".
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == ".ttf" || extension == ".ttc";
}

// Every font file under the folders, the ".ttf" ones first, each group in path order.
std::vector<std::string> ListFontFiles(const std::vector<std::string>& folders)
{
    // Sets sort the paths and drop duplicates, so the registering order follows the path strings,
    // not the folder walk.
    std::set<std::string> ttf;
    std::set<std::string> ttc;
    for (const std::string& folder : folders) {
        std::error_code error;
        // An error ends that folder's walk only; subfolders that deny access are skipped.
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file(error) || !IsFontFile(it->path()))
                continue;
            std::string extension = it->path().extension().string();
            (extension.size() == 4 && (extension[3] == 'c' || extension[3] == 'C') ? ttc : ttf)
                .insert(it->path().string());
        }
    }
    // Collections come after single files. Where both give the same family and style, the
    // collection's path is registered later and replaces the other.
    std::vector<std::string> files(ttf.begin(), ttf.end());
    files.insert(files.end(), ttc.begin(), ttc.end());
    return files;
}

// Fontconfig's family for a face name: its substitute ("Arial" gives "Liberation Sans").
WString SubstituteFamily(const WString& face)
{
    WString family;
    // Only the family goes in; the configuration and default substitutions fill in the rest, as
    // fontconfig requires before FcFontMatch. The result is empty on any failure.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.ToUtf8().GetString()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
        family = WString(reinterpret_cast<const char*>(name));
    // name points into match, so it was copied into family before match is destroyed.
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

}  // namespace

void LFontFileInfo::Clear()
{
    // Face ids handed out before this stop naming their files: GetFacePath returns an empty path
    // for them until a scan refills the list.
    Map().Clear();
    (void)List().SetCount(0);
}

void LFontFileInfo::ScanSystemFonts()
{
    std::vector<WString> folders;
    if (FcStrList* dirs = FcConfigGetFontDirs(nullptr)) {
        while (FcChar8* dir = FcStrListNext(dirs))
            folders.push_back(WString(reinterpret_cast<const char*>(dir)));
        FcStrListDone(dirs);
    }
    ScanFolders(folders);
}

void LFontFileInfo::ScanFolders(const std::vector<WString>& folders)
{
    Clear();
    std::vector<std::string> narrow;
    for (const WString& folder : folders)
        narrow.emplace_back(folder.ToUtf8().GetString());
    for (const std::string& file : ListFontFiles(narrow))
        RegisterFile(WString(file.c_str()));
}

void LFontFileInfo::RegisterFile(const WString& path)
{
    FileSource source(path.ToUtf8().GetString());
    if (!source.IsOpen())
        return;
    for (const TrueTypeNameReader::Name& name : TrueTypeNameReader::Read(source)) {
        FontFileList& list = List();
        RCPtr<LFontFileInfo> info;
        // Searched newest first. The first family with an equal name receives this face, so
        // several faces of a .ttc, or several files, share one entry.
        for (uint32_t i = list.GetCount(); i-- > 0;) {
            if (list.GetAt(i)->mFamilyName == name.family) {
                info = list.GetAt(i);
                break;
            }
        }
        if (!info) {
            // mIndex is the list position at insertion. The list only grows until the next Clear,
            // so GetAt(mIndex) keeps returning this entry and its face ids stay valid.
            info = RCPtr<LFontFileInfo>(new LFontFileInfo(static_cast<int32_t>(list.GetCount())));
            info->mFamilyName = name.family;
            (void)list.AddItem(info);
        }
        info->SetPath(StyleOfSubfamily(name.subfamily), path, name.faceIndex);
    }
}

void LFontFileInfo::SetPath(int32_t style, const WString& path, int32_t faceIndex)
{
    // Masking keeps underline (4) and strikeout (8) out of the slot: style 5, bold and underline,
    // uses slot 1.
    mPaths[style & 3] = path;
    mFaceIndices[style & 3] = faceIndex;
}

RCPtr<LFontFileInfo> LFontFileInfo::FindFamily(const WString& family)
{
    if (family.IsEmpty())
        return RCPtr<LFontFileInfo>();
    const FontFileList& list = List();
    for (uint32_t i = list.GetCount(); i-- > 0;) {
        if (list.GetAt(i)->mFamilyName.Compare(family, false) == 0)
            return list.GetAt(i);
    }
    return RCPtr<LFontFileInfo>();
}

WString LFontFileInfo::GetDefaultFaceName()
{
    return SubstituteFamily(u"sans-serif");
}

int32_t LFontFileInfo::GetFileID(const RCPtr<LFont>& font)
{
    if (!font)
        ZQ_THROW_RUNTIME_ERROR();
    const ConstRCPtr<LFont> key(font);
    // The family found on a font's first lookup is kept in the map, so the fallback chain and
    // fontconfig run once per font until the next Clear.
    RCPtr<LFontFileInfo> info = Map().Find(key);
    if (!info) {
        info = FindFamily(font->GetFaceName());
        if (!info)
            info = FindFamily(SubstituteFamily(font->GetFaceName()));
        if (!info)
            info = FindFamily(GetDefaultFaceName());
        if (!info)
            ZQ_THROW_RUNTIME_ERROR();
        (void)Map().Set(key, info);
    }
    // Row s lists the slots tried when slot s is empty. A family with only regular and italic,
    // asked for bold, walks 1, 3, 0 and takes regular.
    static constexpr int32_t kOrder[kStyleCount][kStyleCount] = {
        {0, 1, 2, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}, {3, 1, 2, 0}};
    const int32_t style = font->GetStyle() & 3;
    if (info->mPaths[style].IsEmpty()) {
        int32_t from = kOrder[style][kStyleCount - 1];
        for (int32_t candidate : kOrder[style]) {
            if (!info->mPaths[candidate].IsEmpty()) {
                from = candidate;
                break;
            }
        }
        // The borrowed path is written into the empty slot, so later calls for this style skip the
        // search and the face id names a real file.
        info->SetPath(style, info->mPaths[from], info->mFaceIndices[from]);
    }
    // Family 2 asked for italic gives 2 * 4 + 2 = 10, which GetFacePath splits back into list
    // entry 2, slot 2.
    return info->mIndex * 4 + style;
}

WString LFontFileInfo::GetFacePath(uint32_t faceId)
{
    const uint32_t index = faceId / 4;
    const FontFileList& list = List();
    // faceId % 4 is always a valid slot, so only the family index needs the range check.
    return index < list.GetCount() ? list.GetAt(index)->mPaths[faceId % 4] : WString();
}

int32_t LFontFileInfo::GetFaceIndex(uint32_t faceId)
{
    const uint32_t index = faceId / 4;
    const FontFileList& list = List();
    return index < list.GetCount() ? list.GetAt(index)->mFaceIndices[faceId % 4] : 0;
}

int32_t LFontFileInfo::GetCount()
{
    return static_cast<int32_t>(List().GetCount());
}

RCPtr<LFontFileInfo> LFontFileInfo::GetAt(int32_t index)
{
    const FontFileList& list = List();
    return index >= 0 && static_cast<uint32_t>(index) < list.GetCount()
               ? list.GetAt(static_cast<uint32_t>(index))
               : RCPtr<LFontFileInfo>();
}

}  // namespace ZQ
