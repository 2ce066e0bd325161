// ZQ::LFontDescriptor: which font a control, app skin or look text uses and how text that does not fit is handled.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// A shareable value: pointer assignment shares it, CreateCopy copies it.
class LFontDescriptor : public virtual LRefCountedObject {
public:
    enum TextOverflow : int32_t {
        kOverflowNotSet = -1,
        kOverflowClip = 0,
        kOverflowExpand = 1,
        kOverflowWrap = 2
    };

    LFontDescriptor() = default;

    static void Create(RCPtr<LFontDescriptor>& out);
    void CreateCopy(RCPtr<LFontDescriptor>& out) const;
    // The process-wide descriptor with the defaults (look texts compare their fonts with it).
    static const RCPtr<LFontDescriptor>& GetDefault();

    // Field by field; sizeIsRelative counts only for a size other than 0 (NaN is never equal).
    bool IsEqual(const LFontDescriptor* other) const;
    // Lexicographic over the fields in the same order; false against null.
    bool Less(const LFontDescriptor* other) const;

    // "family:style:size:sizeIsRelative:decoration:xOverflow:yOverflow", the size as "%.20g".
    WString ToString() const override;

    const WString& GetFamily() const { return mFamily; }
    int32_t GetStyle() const { return mStyle; }
    float GetSize() const { return mSize; }
    bool GetSizeIsRelative() const { return mSizeIsRelative; }
    const WString& GetDecoration() const { return mDecoration; }
    TextOverflow GetXOverflow() const { return mXOverflow; }
    TextOverflow GetYOverflow() const { return mYOverflow; }
    void SetFamily(const WString& family) { mFamily = family; }
    void SetStyle(int32_t style) { mStyle = style; }
    void SetSize(float size) { mSize = size; }
    void SetSizeIsRelative(bool relative) { mSizeIsRelative = relative; }
    void SetDecoration(const WString& decoration) { mDecoration = decoration; }
    void SetXOverflow(TextOverflow overflow) { mXOverflow = overflow; }
    void SetYOverflow(TextOverflow overflow) { mYOverflow = overflow; }

private:
    WString mFamily;
    int32_t mStyle = -1;  // not set
    float mSize = 0.0f;
    bool mSizeIsRelative = false;
    WString mDecoration;
    TextOverflow mXOverflow = kOverflowNotSet;
    TextOverflow mYOverflow = kOverflowNotSet;
};

}  // namespace ZQ
