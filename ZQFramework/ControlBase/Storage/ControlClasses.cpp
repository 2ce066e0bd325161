// The classes file of the skin project: reading, ordering, deriving records and rewriting it.
#include "ZQFramework/ControlBase/Storage/ControlClasses.h"

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Storage/CodeFile.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/Utilities/Storage/File.h"

namespace ZQ::SkinUtils {

namespace {

// Copies with the explicit length, so bytes after an embedded NUL are kept; the length is cast to
// uint32_t.
NString ToNarrow(const std::string& text)
{
    NString narrow;
    narrow.Assign(text.c_str(), static_cast<uint32_t>(text.size()));
    return narrow;
}

std::string ToBytes(const NString& text)
{
    return std::string(text.GetString(), text.GetLength());
}

// Tested in this order; the first word found in the name decides.
struct BaseClassRule {
    const char16_t* word;
    const char* baseClassName;
};
// Order matters where words overlap: "DialogPanel" gets LDialog, and "TabControlView" gets
// LScrollView because View is tested before TabControl. A name with none of these words keeps
// LControl.
constexpr BaseClassRule kBaseClassRules[] = {
    {u"Dialog", "LDialog"}, {u"Panel", "LPanel"}, {u"View", "LScrollView"}, {u"TabControl", "LTabControl"}};

}  // namespace

const WString& GetControlClassesFileName()
{
    static const WString* name = new WString(u"Application.classes");
    return *name;
}

// The list is emptied before the root check, so each E_FAIL return leaves it empty.
ZQRESULT ReadControlClassesJson(ControlClassInfoArray& classes)
{
    (void)classes.Clear();
    // Without a root the file would be sought at the top of the file system.
    if (!HasSkinFolder())
        return E_FAIL;
    const std::string path = CodeFilePath(GetAppSkinsFolder(), GetControlClassesFileName());
    std::string bytes;
    const CodeInput read = ReadCodeInput(path, kMaxCodeInputSize, bytes);
    if (read == CodeInput::kMissing)
        return E_FAIL;
    // Oversize is raised as a JSON parse_error (id 101, at byte limit + 1), so callers handle it
    // like malformed JSON; no byte of the file is parsed.
    if (read == CodeInput::kTooLarge)
        throw nlohmann::json::parse_error::create(
            101, kMaxCodeInputSize + 1, "the classes file " + path + " is larger than 1 MiB", nullptr);
    ParseControlClassesJson(bytes, classes);
    return S_OK;
}

void ParseControlClassesJson(std::string_view bytes, ControlClassInfoArray& classes)
{
    const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end());
    // A document that is no object, or one without "classes", yields no records and no error.
    if (!document.is_object())
        return;
    const auto entries = document.find("classes");
    if (entries == document.end())
        return;
    // An array gives its elements, an object its values by key, any other value itself (and then
    // fails as an entry that is no object), null nothing.
    for (const nlohmann::json& entry : *entries) {
        ControlClassInfo record;
        // at throws when a key is missing and get<std::string> throws when the value is no string,
        // so a bad entry ends the loop with the earlier records already added.
        record.name = ToNarrow(entry.at("Name").get<std::string>());
        record.className = ToNarrow(entry.at("C++ Class").get<std::string>());
        record.baseClassName = ToNarrow(entry.at("C++ Base Class").get<std::string>());
        (void)classes.AddItem(record);
    }
}

std::string FormatControlClassesJson(const ControlClassInfoArray& classes)
{
    // The indentation is fixed and there is no trailing newline; an empty list gives the opening
    // lines, a blank line and " ]" and "}".
    std::string text = "{\n \"version\": 1,\n \"classes\":\n [\n";
    for (uint32_t i = 0; i < classes.GetCount(); ++i) {
        const ControlClassInfo& record = classes.GetAt(i);
        if (i > 0)
            text += ",\n";
        text += "  {\n   \"Name\": \"" + EscapeJsonString(ToBytes(record.name)) + "\",\n";
        text += "   \"C++ Class\": \"" + EscapeJsonString(ToBytes(record.className)) + "\",\n";
        text += "   \"C++ Base Class\": \"" + EscapeJsonString(ToBytes(record.baseClassName)) + "\"\n  }";
    }
    text += "\n ]\n}";
    return text;
}

ZQRESULT WriteControlClassesJson()
{
    if (!HasSkinFolder())
        return E_FAIL;
    ControlClassInfoArray known;
    (void)ReadControlClassesJson(known);  // a missing file is a first export
    WStringArray names;
    (void)LControlDescriptor::GetAllClassNames(names);
    // Classes already in the file keep their file order at the front, and new names follow in
    // descriptor order.
    OrderControlClassNames(known, names);

    const WString frameworkPrefix(u"Framework.");
    ControlClassInfoArray records;
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        const WString& name = names.GetAt(i);
        // Names starting with "Framework." are never written to the classes file.
        if (name.StartsWith(frameworkPrefix))
            continue;
        ControlClassInfo record;
        FindControlBaseClasses(name, known, record);
        (void)records.AddItem(record);
    }
    const WString folder = GetAppSkinsFolder();
    (void)File::CreateDirectoryPath(folder);
    return ReplaceCodeFile(CodeFilePath(folder, GetControlClassesFileName()),
                           FormatControlClassesJson(records));
}

// Example: records B, A and names A, C, B. B moves to the front, giving B, A, C; then A is already
// at next, so the result is B, A, C. Each search starts at next, so a repeated record name only
// matches a later duplicate in names.
void OrderControlClassNames(const ControlClassInfoArray& classes, WStringArray& names)
{
    uint32_t next = 0;
    for (uint32_t r = 0; r < classes.GetCount(); ++r) {
        const WString name(classes.GetAt(r).name.GetString());
        for (uint32_t k = next; k < names.GetCount(); ++k) {
            if (!(names.GetAt(k) == name))
                continue;
            if (k != next) {
                WString moved;
                (void)names.RemoveItem(k, moved);
                (void)names.InsertItem(next, moved);
            }
            ++next;
            break;
        }
    }
}

void FindControlBaseClasses(const WString& controlClassName, const ControlClassInfoArray& knownClasses,
                            ControlClassInfo& result)
{
    result.name = controlClassName.ToUtf8();
    result.className = NString();
    result.baseClassName = NString();
    for (uint32_t i = 0; i < knownClasses.GetCount(); ++i) {
        const ControlClassInfo& known = knownClasses.GetAt(i);
        // The first record of the name wins and its values are copied even when className is
        // empty; in that case the derivation below replaces both.
        if (known.name == result.name) {
            result.className = known.className;
            result.baseClassName = known.baseClassName;
            break;
        }
    }
    if (!result.className.IsEmpty())
        return;
    // Example: "My Panel" gives className "LMy_Panel" and, from the rules, base class LPanel; the
    // leading "L" means no "_" is ever put in front here.
    result.className = MakeValidCppIdentifier(NString("L") + result.name);
    result.baseClassName = NString("LControl");
    for (const BaseClassRule& rule : kBaseClassRules) {
        if (controlClassName.Find(WString(rule.word)) >= 0) {
            result.baseClassName = NString(rule.baseClassName);
            break;
        }
    }
}

NString MakeValidCppIdentifier(const NString& text)
{
    std::string identifier;
    const std::string bytes = ToBytes(text);
    identifier.reserve(bytes.size() + 1);
    for (const char c : bytes)
        identifier += IsIdentifierByte(c) ? c : '_';
    // After the mapping, the first byte is a letter, digit or "_", and only a digit compares at or
    // below '9'. So "9a" becomes "_9a", while a two-byte UTF-8 letter becomes "__" and gets
    // nothing added.
    if (identifier.empty() || static_cast<signed char>(identifier[0]) <= '9')
        identifier.insert(identifier.begin(), '_');
    return ToNarrow(identifier);
}

}  // namespace ZQ::SkinUtils
