// ZQ::JsonSkinStorageBackend: the JSON skin storage: base path, caches, colours and descriptor reading.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ControlBase/Skin/IJsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Skin/NonClientList.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Reading is whole-or-nothing: every entry point catches every error and answers E_FAIL, leaving
// the caller's pointer as it was. The folder side (single looks, parts, lists, image listings) and
// the JSON writer are not here yet: they find nothing. User-interface thread only; no lock.
class JsonSkinStorageBackend : public IJsonSkinStorageBackend {
public:
    class ReaderContext;
    class DocumentContext;
    // The keys ("<class> @ <skin>") of the control files one save has written.
    using SavedControlSet = std::set<WString>;
    // Folder kinds of SaveAppSkinFile.
    static constexpr int32_t kAppSkinsFolder = 0;
    static constexpr int32_t kSharedSkinsFolder = 1;

    // What one top-level read (the descriptor, or one application skin file) shares between the
    // documents it reads: the control files already read, by path; the files being read (a file
    // that contains itself fails instead of recursing); the nesting depth of control records.
    struct ControlFileCache {
        std::map<WString, RCPtr<LSkinDescriptor>> skins;
        std::set<WString> filesInProgress;
        int32_t depth = 0;
    };

    // What a colorizer record holds before the colorizer is made.
    struct ColorizerRecord {
        WString name;
        IColorizer::FillType fillType = IColorizer::Solid;
        ColorF color;
        ColorF gradientEndColor;
        float startX = 0.0f;
        float startY = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
    };

    JsonSkinStorageBackend() = default;
    JsonSkinStorageBackend(const JsonSkinStorageBackend&) = delete;
    JsonSkinStorageBackend& operator=(const JsonSkinStorageBackend&) = delete;
    ~JsonSkinStorageBackend() override = default;

    // "::" reads from the program's resources, anything else is a folder. Stored unchanged.
    void SetBasePath(const WString& path) override { mBasePath = path; }
    const WString& GetBasePath() const { return mBasePath; }

    // Reads the descriptor document of that name under the base path. S_OK, or E_FAIL with out
    // unchanged.
    ZQRESULT LoadApplicationDescriptor(ConstRCPtr<LApplicationDescriptor>& out,
                                       const WString& fileName) override;
    static ZQRESULT ReadApplicationDescriptor(ConstRCPtr<LApplicationDescriptor>& out,
                                              const JsonSkinStorageBackend& backend, const WString& fileName);
    // The same read over a document's bytes already in memory; image, application skin and control
    // file lookups still go through the base path.
    static ZQRESULT ReadApplicationDescriptorFromBytes(ConstRCPtr<LApplicationDescriptor>& out,
                                                       const WString& basePath, const char* data,
                                                       size_t size);
    // An application skin file (its skin is named after the file's stem). S_OK, or E_FAIL with out
    // unchanged.
    static ZQRESULT ReadAppSkinFile(RCPtr<LAppSkin>& out, const WString& basePath, const WString& fileName);
    // The skin of a control kept in a file of its own, found in the skin project. S_OK, or E_FAIL
    // (no such file, or it cannot be read or built, or it contains itself) with out unchanged.
    static ZQRESULT ReadControlFile(RCPtr<LSkinDescriptor>& out, const WString& basePath,
                                    const WString& className, const WString& skinName, WStringArray& suffixes,
                                    ControlFileCache& fileCache);

    // Writes the descriptor as JSON to base/AppSkins/fileName, the application skin
    // "Framework.Skinning" to base/SharedComponents/Skins, and with includeExternal every control
    // skin kept in a file of its own to base/AppSkins/<class>/<skin>.skn. S_OK, or E_FAIL when
    // anything failed: files already complete stay, no file is left half written.
    static ZQRESULT SaveApplication(const ConstRCPtr<LApplicationDescriptor>& descriptor,
                                    const JsonSkinStorageBackend& backend, const WString& fileName,
                                    bool includeExternal);
    static ZQRESULT SaveAppSkinFile(const ConstRCPtr<LAppSkin>& appSkin, const WString& basePath,
                                    int32_t folderKind, bool includeExternal, SavedControlSet& saved);
    static ZQRESULT SaveControlFile(const ConstRCPtr<LSkinDescriptor>& skin, const WString& className,
                                    const WString& basePath, SavedControlSet& saved);
    // Writes the bytes to a new file beside path and renames it over path; raises a runtime error
    // "failed to write file" (nothing left behind) when that fails.
    static void WriteFile(const WString& path, const char* bytes, size_t count);
    // The document text: one tab per level, UTF-8 unescaped, strict UTF-8, no final newline.
    static std::string Serialize(const nlohmann::ordered_json& document);
    // Each of < > : " / \ | ? * becomes "#".
    static WString MakeSafeSkinName(const WString& name);

    // The folder side: single parts, looks and non-client lists in the skin project's shared
    // folders, cached by name the first time their file is read; listings and image paths.
    // A file that exists but cannot be read or built raises the JSON library's or a runtime error.
    void LoadLook(ConstRCPtr<LLookDescriptorBase>& out, const WString& name) override;
    void LoadNonClientList(RCPtr<LNonClientList>& out, const WString& name) override;
    void LoadPart(RCPtr<LVisualPartDescriptor>& out, const WString& name) override;
    void GetLookNames(WStringArray& names) override;
    void GetNonClientListNames(WStringArray& names) override;
    void GetPartNames(WStringArray& names) override;
    void GetImageFileNames(WStringArray& names) override;
    void ResolveImagePath(WString& path, const WString& imageName) override;

    // The names of the regular files of folder whose extension (with its dot, case-sensitive) is
    // extension, in listing order; empty when the folder is missing or cannot be listed.
    static WStringArray ListFiles(const WString& folder, const WString& extension, bool keepExtension);

    // A colour text "#" with 2 (alpha), 6 (red, green, blue; alpha 0) or 8 (red, green, blue, alpha)
    // hexadecimal digits into channels of 0 to 1. Digits are read up to the first other character.
    // Raises the library's errors: a value that is no string, "color must start with '#'" (1000),
    // "unexpected color length" (399).
    static void ParseColor(const nlohmann::json& value, float& red, float& green, float& blue, float& alpha);
    // The unnamed shared colorizer of the record (an equal registered one when there is one).
    static RCPtr<LColorizer> CreateColorizer(const ColorizerRecord& record);

    // The bytes of the file at path (never a resource). Raises a runtime error "failed to read file"
    // when it cannot be opened or read, is not a regular file (a folder, FIFO or device, refused at
    // once), or is larger than 64 MiB.
    static std::vector<char> ReadFile(const WString& path);

    // Where a document, an application skin file or an image lies: with the base path "::" the
    // resource reference "::" and the name, else the first existing candidate (base/name, then the
    // sub-folders of the lookup), else "". A name that is absolute, holds a separator or is ".."
    // is never found.
    static WString FindDescriptorFile(const WString& basePath, const WString& fileName);
    static WString FindAppSkinFile(const WString& basePath, const WString& fileName);
    static WString FindImageFile(const WString& basePath, const WString& fileName);

private:
    WString mBasePath;
    // Filled only by the folder side.
    std::map<WString, RCPtr<LVisualPartDescriptor>> mPartCache;
    std::map<WString, RCPtr<LNonClientList>> mNonClientListCache;
    std::map<WString, ConstRCPtr<LLookDescriptorBase>> mLookCache;
};

}  // namespace ZQ
