// The JSON skin storage: colours, colorizers, the whole-file reader and the document lookups.
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"

#include <stdexcept>
#include <string>

#include "ZQFramework/ControlBase/Storage/JsonRead.h"
#include "ZQFramework/ControlBase/Storage/RegularFile.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Storage/File.h"

namespace ZQ {

namespace {

constexpr float kChannelScale = 0.003921569f;  // 1/255 as the readers have always used it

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
    return static_cast<float>((value >> shift) & 0xFFu) * kChannelScale;
}

const WString& ResourceBase()
{
    static const WString* base = new WString(u"::");
    return *base;
}

// A name that becomes a path must stay inside the folders it is looked up in.
bool IsSafeFileName(const WString& name)
{
    return !name.IsEmpty() && !(name == u"..") && name.FindOneOf(WString(u"/\\")) < 0;
}

WString FindFirst(const WString& basePath, const WString& fileName,
                  std::initializer_list<const char16_t*> folders)
{
    if (!IsSafeFileName(fileName))
        return WString();
    if (basePath == ResourceBase())
        return ResourceBase() + fileName;
    for (const char16_t* folder : folders) {
        WString candidate = basePath;
        if (*folder)
            candidate += WString(u"/") + WString(folder);
        candidate += WString(u"/") + fileName;
        if (File::Exists(candidate))
            return candidate;
    }
    return WString();
}

}  // namespace

void JsonSkinStorageBackend::ParseColor(const nlohmann::json& value, float& red, float& green, float& blue,
                                        float& alpha)
{
    const std::string& text = JsonRead::ToText(value);
    if (text.empty() || text[0] != '#')
        JsonRead::ThrowError("color must start with '#'");
    red = green = blue = alpha = 0.0f;
    // At most eight digits into 32 bits, stopping at the first character that is no digit.
    uint32_t digits = 0;
    for (size_t i = 1; i < text.size() && i <= 8; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            break;
        digits = (digits << 4) | static_cast<uint32_t>(digit);
    }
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
    std::vector<char> bytes(file.GetSize());
    if (!file.ReadAll(bytes.data()) || !file.Close())
        throw Exception<std::runtime_error>("failed to read file");
    return bytes;
}

WString JsonSkinStorageBackend::FindDescriptorFile(const WString& basePath, const WString& fileName)
{
    return FindFirst(basePath, fileName, {u"", u"AppSkins"});
}

WString JsonSkinStorageBackend::FindAppSkinFile(const WString& basePath, const WString& fileName)
{
    return FindFirst(basePath, fileName, {u"", u"AppSkins", u"SharedComponents/Skins"});
}

WString JsonSkinStorageBackend::FindImageFile(const WString& basePath, const WString& fileName)
{
    return FindFirst(basePath, fileName, {u"", u"Images", u"SharedComponents/Images"});
}

}  // namespace ZQ
