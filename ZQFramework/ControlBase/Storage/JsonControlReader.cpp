// The JSON descriptor reader's control side: control records, control skins and files, layouts, texts.
#include <algorithm>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Storage/JsonRead.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinReaderContext.h"

namespace ZQ {

using namespace JsonRead;

namespace {

// Control records nest through control skins; deeper than this is refused as a broken skin.
constexpr int32_t kMaxControlNesting = 64;

class NestingGuard {
public:
    explicit NestingGuard(int32_t& depth) : mDepth(depth)
    {
        if (++mDepth > kMaxControlNesting) {
            --mDepth;
            ThrowError("failed to load control skin");
        }
    }
    ~NestingGuard() { --mDepth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int32_t& mDepth;
};

// Numbers first, the reference last, as the records have always been read.
LLayoutDescriptor::PositionSpec ReadPosition(const Json& record)
{
    LLayoutDescriptor::PositionSpec spec;
    spec.anchor = ToFloat(Required(record, "anchor"));
    spec.docked = ToBool(Required(record, "docked"));
    spec.relative = ToFloat(Required(record, "relOffset"));
    spec.absolute = static_cast<double>(ToInt32(Required(record, "absOffset")));
    LLayoutDescriptor::ParsePositionReference(ToWString(Required(record, "reference")), spec);
    return spec;
}

LLayoutDescriptor::SizeSpec ReadSize(const Json& record, bool limit)
{
    LLayoutDescriptor::SizeSpec spec;
    spec.relative = ToFloat(Required(record, "relOffset"));
    spec.absolute = static_cast<double>(ToInt32(Required(record, "absOffset")));
    const WString reference = ToWString(Required(record, "reference"));
    if (limit)
        LLayoutDescriptor::ParseLimitReference(reference, spec);
    else
        LLayoutDescriptor::ParseSizeReference(reference, spec);
    return spec;
}

LFontDescriptor::TextOverflow ReadOverflow(const Json& value)
{
    const std::string& text = ToText(value);
    if (text == "clip")
        return LFontDescriptor::kOverflowClip;
    if (text == "expand")
        return LFontDescriptor::kOverflowExpand;
    if (text == "wrap")
        return LFontDescriptor::kOverflowWrap;
    ThrowError("unexpected text overflow type value");
}

}  // namespace

RCPtr<LLayoutDescriptor> JsonSkinStorageBackend::ReaderContext::ReadLayout(const Json& record)
{
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->SetClip(ToBool(Required(record, "clip")));
    layout->SetZOrder(ToInt32(Required(record, "zOrder")));
    layout->SetTabStop(ToInt32(Required(record, "tabStop")));
    layout->SetVisible(ToBool(Required(record, "visible")));
    layout->SetLayoutOrder(ToInt32(Required(record, "lOrder")));
    const char* placementKeys[] = {"xPlacement", "yPlacement"};
    const LLayoutDescriptor::Axis axes[] = {LLayoutDescriptor::kX, LLayoutDescriptor::kY};
    for (int i = 0; i < 2; ++i) {
        const Json& placement = Required(record, placementKeys[i]);
        const LLayoutDescriptor::PositionSpec position = ReadPosition(Required(placement, "position"));
        const LLayoutDescriptor::SizeSpec size = ReadSize(Required(placement, "size"), false);
        const LLayoutDescriptor::SizeSpec minSize = ReadSize(Required(placement, "minSize"), true);
        const LLayoutDescriptor::SizeSpec maxSize = ReadSize(Required(placement, "maxSize"), true);
        layout->SetPosition(axes[i], position);
        layout->SetSize(axes[i], size);
        layout->SetMinSize(axes[i], minSize);
        layout->SetMaxSize(axes[i], maxSize);
    }
    return layout;
}

RCPtr<LFontDescriptor> JsonSkinStorageBackend::ReaderContext::ReadControlFont(const Json& record,
                                                                              bool& inheritsFromParent)
{
    RCPtr<LFontDescriptor> font;
    LFontDescriptor::Create(font);
    inheritsFromParent = true;
    const Json* fontRecord = Optional(record, "font");
    if (!fontRecord)
        return font;
    LFontDescriptor::Create(font);
    if (const Json* value = Optional(*fontRecord, "sizeIsRelative"))
        font->SetSizeIsRelative(ToBool(*value));
    if (const Json* value = Optional(*fontRecord, "family"))
        font->SetFamily(ToWString(*value));
    if (const Json* value = Optional(*fontRecord, "size"))
        font->SetSize(ToFloat(*value));
    if (const Json* value = Optional(*fontRecord, "style"))
        font->SetStyle(ToInt32(*value));
    if (const Json* value = Optional(*fontRecord, "xOverflow"))
        font->SetXOverflow(ReadOverflow(*value));
    if (const Json* value = Optional(*fontRecord, "yOverflow"))
        font->SetYOverflow(ReadOverflow(*value));
    if (const Json* value = Optional(*fontRecord, "inheritsFromParent"))
        inheritsFromParent = ToBool(*value);
    return font;
}

}  // namespace ZQ
