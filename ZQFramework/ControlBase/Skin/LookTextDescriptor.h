// ZQ::LLookTextDescriptor: where a look's label text goes, the part that paints it and its font.
#pragma once

#include <array>
#include <cstdint>

#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// A shareable value, not interned; base looks compare and order by it.
class LLookTextDescriptor : public virtual LRefCountedObject {
public:
    // The text box: per axis two bounds, each relative to the look's size plus an absolute offset,
    // and the alignment of the text in the box.
    struct TextPlacement {
        float xRelOffset0 = 0.0f;
        int32_t xAbsOffset0 = 0;
        float xRelOffset1 = 0.0f;
        int32_t xAbsOffset1 = 0;
        float xAlignment = 0.0f;
        float yRelOffset0 = 0.0f;
        int32_t yAbsOffset0 = 0;
        float yRelOffset1 = 0.0f;
        int32_t yAbsOffset1 = 0;
        float yAlignment = 0.0f;

        // The 40 bytes of the text form: each field little-endian in order, floats as their bits.
        std::array<uint8_t, 40> ToBytes() const;
    };

    // Keeps a copy of the font, or a new default font when it is null.
    LLookTextDescriptor(const TextPlacement& placement, const ConstRCPtr<LVisualPartDescriptor>& part,
                        const RCPtr<LFontDescriptor>& font);

    // The shared default look text: an all-zero placement, no foreground part, a default font.
    // As a look's text override it means that the look has no label.
    static const ConstRCPtr<LLookTextDescriptor>& GetDefault();

    // Placement (floats with ==), foreground part, font; false against null.
    bool IsEqual(const ConstRCPtr<LLookTextDescriptor>& other) const;
    // Lexicographic over placement, foreground part (null first) and font (null first).
    bool Less(const ConstRCPtr<LLookTextDescriptor>& other) const;

    const TextPlacement& GetPlacement() const { return mPlacement; }
    const ConstRCPtr<LVisualPartDescriptor>& GetPart() const { return mPart; }
    const RCPtr<LFontDescriptor>& GetFont() const { return mFont; }

    // Base64 of the placement bytes, ":" and the part's name; then ":" and the font's text form
    // when the font differs from the default font.
    WString ToString() const override;

private:
    TextPlacement mPlacement;
    ConstRCPtr<LVisualPartDescriptor> mPart;
    RCPtr<LFontDescriptor> mFont;
};

}  // namespace ZQ
