// ZQ::LFontFileInfo: per font family, the file (and face in it) of each of the 4 styles, found by
// scanning the font folders; and the face ids the FreeType cache asks for faces by.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LFont;

// A face id is the family's index × 4 + the style (0 regular, 1 bold, 2 italic, 3 bold italic).
// The process-wide list of families and the font-to-family map are filled by a scan and emptied
// by the next one and by Clear. UI thread only.
class LFontFileInfo : public virtual LRefCountedObject {
public:
    static constexpr int32_t kStyleCount = 4;

    explicit LFontFileInfo(int32_t index) : mIndex(index) {}

    // Rebuilds the list from the "*.ttf" and "*.ttc" files (any letter case) under fontconfig's
    // font folders, recursively.
    static void ScanSystemFonts();
    // Rebuilds the list from the files under the given folders, recursively.
    static void ScanFolders(const std::vector<WString>& folders);
    // Adds the names of one file to the list (for scans and checks).
    static void RegisterFile(const WString& path);
    // Empties the list and the map.
    static void Clear();

    // The face id of the font. A family is matched ignoring case, then through fontconfig's
    // substitute for the face, then the default font's family; raises "Runtime Error" when no
    // file serves the font. An empty style path is filled from the family's other styles.
    static int32_t GetFileID(const RCPtr<LFont>& font);
    // The path and the face within it of a face id; empty and 0 for an id out of range.
    static WString GetFacePath(uint32_t faceId);
    static int32_t GetFaceIndex(uint32_t faceId);
    // The family name of the default font: fontconfig's match for "sans-serif".
    static WString GetDefaultFaceName();

    static int32_t GetCount();
    static RCPtr<LFontFileInfo> GetAt(int32_t index);

    const WString& GetFamilyName() const { return mFamilyName; }
    const WString& GetPath(int32_t style) const { return mPaths[style & 3]; }
    int32_t GetFaceIndexOf(int32_t style) const { return mFaceIndices[style & 3]; }
    int32_t GetIndex() const { return mIndex; }

private:
    static RCPtr<LFontFileInfo> FindFamily(const WString& family);
    void SetPath(int32_t style, const WString& path, int32_t faceIndex);

    WString mFamilyName;
    WString mPaths[kStyleCount];
    int32_t mFaceIndices[kStyleCount] = {0, 0, 0, 0};
    int32_t mIndex;
};

}  // namespace ZQ
