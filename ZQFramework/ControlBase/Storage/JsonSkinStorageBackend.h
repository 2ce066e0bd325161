// ZQ::JsonSkinStorageBackend: the JSON skin storage: base path, caches, colours and descriptor reading.
#pragma once

#include <map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Skin/NonClientList.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class JsonSkinStorageBackend {
public:
    class ReaderContext;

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
    virtual ~JsonSkinStorageBackend() = default;

    // "::" reads from the program's resources, anything else is a folder. Stored unchanged.
    void SetBasePath(const WString& path) { mBasePath = path; }
    const WString& GetBasePath() const { return mBasePath; }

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
