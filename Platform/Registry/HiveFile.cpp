// The contents of one hive file: keys with typed values, read from and written to the .reg syntax.
#include "Platform/Registry/HiveFile.h"

#include "Platform/Bytes/ByteReader.h"
#include "Platform/Registry/RegistryTypes.h"
#include "Platform/Registry/TextCodec.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Platform::Registry {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Trims only spaces and tabs at both ends, so an all-blank line becomes empty and Read skips it
// like an empty line.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Returns -1 for anything that is not a hex digit, which every caller checks; both letter cases
// are accepted, so "0000000A" and "0000000a" give the same number.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One to eight hex digits as a number.
std::optional<uint32_t> ParseHexNumber(std::string_view digits)
{
    // Nine or more digits could not fit in 32 bits and are refused, as is an empty string such as
    // a bare "dword:".
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        // Each digit shifts the value one nibble left; for "1f" the value goes from 0 to 1, then
        // to (1 << 4) | 15 = 31.
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    return value;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix)
{
    // A text shorter than the prefix is never a match; otherwise the comparison ignores case, so
    // "DWORD:" and "Hex(" are recognised too.
    return text.size() >= prefix.size() && TextCodec::EqualFolded(text.substr(0, prefix.size()), prefix);
}

std::vector<uint8_t> Utf16LeWithNul(const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    // Each UTF-16 unit takes two bytes, low byte first, and two more bytes hold the terminating
    // NUL; for u"A" the bytes are 41 00 00 00.
    bytes.reserve(text.size() * 2 + 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// The UTF-8 text of a REG_SZ value that can be written between quotes: UTF-16LE with exactly one
// NUL, at the end, no line breaks and paired surrogates. Anything else is written as hex(1).
std::optional<std::string> QuotableText(const RegistryValue& value)
{
    const auto& data = value.data;
    // Text stored as UTF-16 with a terminator needs an even byte count of at least two; anything
    // else goes to the hex(1) form.
    if (value.type != RegSz || data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    std::u16string units;
    Bytes::ByteReader reader(data);
    // Because the size is even and at least two, the reader yields at least one unit, so
    // units.back() below always has an element.
    for (uint16_t unit = 0; reader.U16(unit);)
        units.push_back(static_cast<char16_t>(unit));
    if (units.back() != 0)
        return std::nullopt;
    units.pop_back();
    // An inner NUL would end the text early on reading, and CR or LF would split the value line;
    // either case forces the hex form.
    if (std::any_of(units.begin(), units.end(), [](char16_t u) { return u == 0 || u == '\r' || u == '\n'; }))
        return std::nullopt;
    return TextCodec::Utf16ToUtf8(units);
}

std::string Quote(std::string_view text)
{
    // Only backslash and double quote are escaped, the same two escapes ReadQuoted accepts, so a
    // quoted name or text reads back unchanged; for a"b the output is "a\"b".
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

const char kHexChars[] = "0123456789abcdef";

// "prefix" followed by the bytes as hex pairs, wrapped before 80 columns as exports do.
void AppendHexList(std::string& out, std::string line, const std::vector<uint8_t>& data)
{
    // A line break is only considered once a byte is on the line, so a long value name still gets
    // its first byte beside it; the limit of 77 leaves room for the ",\" ending.
    bool byteOnLine = false;
    for (size_t i = 0; i < data.size(); ++i) {
        std::string item{kHexChars[data[i] >> 4], kHexChars[data[i] & 0xF]};
        if (i + 1 < data.size())
            item.push_back(',');
        // Continuation lines start with two spaces and three-character items, so each full
        // continuation line holds 25 bytes: 2 + 25 × 3 = 77, and a 26th item would reach 80.
        if (byteOnLine && line.size() + item.size() > 77) {
            out += line;
            out += "\\\n";
            line = "  ";
        }
        line += item;
        byteOnLine = true;
    }
    // With no bytes the prefix is written alone, for example @=hex:, which ReadHexList reads back
    // as an empty list.
    out += line;
    out.push_back('\n');
}

// Reads the lines of a hive file into a HiveFile; the first refusal ends the reading.
class Reader {
public:
    // The views in mLines point into text, so the text must outlive the Reader; Parse keeps it
    // alive by using the Reader only as a temporary.
    Reader(std::string_view text, HiveFile& hive) : mHive(hive)
    {
        size_t start = 0;
        // The <= also yields the empty piece after a final newline, and an empty text gives one
        // empty line, so mLines never ends up empty.
        while (start <= text.size()) {
            const size_t end = text.find('\n', start);
            std::string_view line = text.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            // Exactly one CR before each LF is dropped, so files with CRLF line ends read the same
            // as files with LF line ends.
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            mLines.push_back(line);
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }

    ParseReport Read()
    {
        if (mLines.empty() || TrimBlanks(mLines[0]) != HiveFile::kHeaderLine)
            return Refuse(0, "the first line is not \"" + std::string(HiveFile::kHeaderLine) + "\"");
        // ReadValue can move mIndex forward over continuation lines, so the loop's increment
        // resumes after the last line already used.
        for (mIndex = 1; mIndex < mLines.size(); ++mIndex) {
            const std::string_view line = TrimBlanks(mLines[mIndex]);
            if (line.empty() || line.front() == ';')
                continue;
            std::optional<ParseReport> refusal;
            if (line.front() == '[')
                refusal = ReadSection(line);
            else if (line.front() == '"' || line.front() == '@')
                refusal = ReadValue(line);
            else
                refusal = Refuse(mIndex, "a line that is neither a section, a value nor a comment");
            if (refusal)
                return *refusal;
        }
        return ParseReport{};
    }

private:
    ParseReport Refuse(size_t index, std::string reason)
    {
        // Indices are counted from 0, while reports count lines from 1.
        return ParseReport{false, index + 1, std::move(reason)};
    }

    std::optional<ParseReport> ReadSection(std::string_view line)
    {
        if (line.size() < 2 || line.back() != ']')
            return Refuse(mIndex, "a section line without its closing ']'");
        // For "[HKEY_LOCAL_MACHINE\Software]" inner is the text between the brackets; the root
        // comparison ignores case, and the character after the root must be a backslash, so
        // "HKEY_LOCAL_MACHINEX" is refused.
        const std::string_view inner = line.substr(1, line.size() - 2);
        if (!inner.empty() && inner.front() == '-')
            return Refuse(mIndex, "a key deletion entry");
        const std::string& root = mHive.RootName();
        if (!StartsWithFolded(inner, root) || (inner.size() > root.size() && inner[root.size()] != '\\'))
            return Refuse(mIndex, "a section outside " + root);
        std::string path;
        if (inner.size() > root.size()) {
            const std::string_view rest = inner.substr(root.size() + 1);
            // Requiring the normalised path to equal rest refuses leading, trailing and doubled
            // backslashes: "a\" normalises to "a", which differs, and a root followed by a lone
            // backslash leaves rest empty.
            if (rest.empty() || !HiveFile::NormalizePath(rest, path) || path != rest)
                return Refuse(mIndex, "a section path with an empty key name");
        }
        // A section naming the root alone gives the empty path, the root key itself. A section
        // that appears again reopens the same key through EnsureKey, so its values merge.
        mSection = path;
        mInSection = true;
        mHive.EnsureKey(path);
        return std::nullopt;
    }

    // A quoted text starting at text[pos] == '"'; pos ends after the closing quote.
    std::optional<std::string> ReadQuoted(std::string_view text, size_t& pos, std::string& reason)
    {
        std::string out;
        for (size_t i = pos + 1; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                pos = i + 1;
                return out;
            }
            if (c == '\\') {
                // A backslash as the last character leaves the text unclosed and falls through to
                // the unterminated refusal.
                if (i + 1 >= text.size())
                    break;
                const char next = text[++i];
                if (next != '\\' && next != '"') {
                    reason = "an escape other than \\\\ and \\\"";
                    return std::nullopt;
                }
                out.push_back(next);
                continue;
            }
            out.push_back(c);
        }
        reason = "an unterminated quoted text";
        return std::nullopt;
    }

    std::optional<ParseReport> ReadValue(std::string_view line)
    {
        if (!mInSection)
            return Refuse(mIndex, "a value before the first section");
        // JoinContinued moves mIndex, so errors about the value itself are reported at its first
        // line.
        const size_t valueLine = mIndex;
        RegistryValue value;
        size_t pos = 0;
        std::string reason;
        if (line.front() == '@') {
            // The default value keeps the empty name that RegistryValue starts with.
            pos = 1;
        } else {
            auto name = ReadQuoted(line, pos, reason);
            if (!name)
                return Refuse(valueLine, reason);
            value.name = std::move(*name);
        }
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            return Refuse(valueLine, "a value name without '='");
        ++pos;
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        const std::string_view data = line.substr(pos);

        if (!data.empty() && data.front() == '"') {
            size_t end = 0;
            auto text = ReadQuoted(data, end, reason);
            if (!text)
                return Refuse(valueLine, reason);
            // Nothing may follow the closing quote, not even a comment; trailing blanks were
            // already trimmed by Read.
            if (end != data.size())
                return Refuse(valueLine, "text after the closing quote");
            auto units = TextCodec::Utf8ToUtf16(*text);
            if (!units)
                return Refuse(valueLine, "ill-formed UTF-8 in a text value");
            value.type = RegSz;
            value.data = Utf16LeWithNul(*units);
        } else if (StartsWithFolded(data, "dword:")) {
            // No blanks are allowed between "dword:" and the digits, because the line is trimmed
            // only at its ends.
            const std::string_view digits = data.substr(6);
            const auto number = ParseHexNumber(digits);
            if (!number)
                return Refuse(valueLine, "a dword that is not one to eight hex digits");
            value.type = RegDword;
            // Stored little-endian, so dword:0000000a becomes the bytes 0a 00 00 00.
            for (int shift = 0; shift < 32; shift += 8)
                value.data.push_back(static_cast<uint8_t>(*number >> shift));
        } else if (StartsWithFolded(data, "hex")) {
            std::string_view rest = data.substr(3);
            if (!rest.empty() && rest.front() == ':') {
                value.type = RegBinary;
                rest.remove_prefix(1);
            } else if (!rest.empty() && rest.front() == '(') {
                // For "hex(7):01,00" rest is "(7):01,00", close is 2 and the type digits are "7";
                // "hex():" gives empty digits and is refused.
                const size_t close = rest.find("):");
                const auto type = close == std::string_view::npos ? std::nullopt
                                                                  : ParseHexNumber(rest.substr(1, close - 1));
                if (!type)
                    return Refuse(valueLine, "a hex type that is not hex(N): with one to eight hex digits");
                value.type = *type;
                rest.remove_prefix(close + 2);
            } else {
                return Refuse(valueLine, "an unknown value form");
            }
            std::string list;
            if (!JoinContinued(rest, list))
                return Refuse(mIndex, "a continued hex list at the end of the file");
            if (!ReadHexList(list, value.data))
                return Refuse(valueLine, "a hex list item that is not two hex digits");
        } else if (!data.empty() && data.front() == '-') {
            return Refuse(valueLine, "a value deletion entry");
        } else {
            return Refuse(valueLine, "an unknown value form");
        }
        // A later line with the same name, compared without regard to case, replaces the earlier
        // value's type and data.
        mHive.SetValue(mSection, value);
        return std::nullopt;
    }

    // The hex list with its continuation lines appended; mIndex ends on the last line used.
    bool JoinContinued(std::string_view first, std::string& list)
    {
        // Each part is trimmed and loses its trailing backslash, and the parts are joined with no
        // separator: "01,02,\" followed by "03" gives "01,02,03".
        std::string_view part = TrimBlanks(first);
        while (!part.empty() && part.back() == '\\') {
            part.remove_suffix(1);
            list += part;
            if (mIndex + 1 >= mLines.size())
                return false;
            part = TrimBlanks(mLines[++mIndex]);
        }
        list += part;
        return true;
    }

    static bool ReadHexList(std::string_view list, std::vector<uint8_t>& bytes)
    {
        // An empty or blank list is an empty value, while a trailing comma yields an empty last
        // item and refuses the list.
        list = TrimBlanks(list);
        if (list.empty())
            return true;
        size_t start = 0;
        while (true) {
            const size_t comma = list.find(',', start);
            const std::string_view item = TrimBlanks(
                list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            // Blanks around an item are allowed, as in "01, 02", but each item must have exactly
            // two digits, so "1" and "001" refuse the file.
            if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0)
                return false;
            bytes.push_back(static_cast<uint8_t>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
            if (comma == std::string_view::npos)
                return true;
            start = comma + 1;
        }
    }

    HiveFile& mHive;
    std::vector<std::string_view> mLines;
    // The 0-based index of the line being read, shared with JoinContinued, which advances it.
    size_t mIndex = 0;
    std::string mSection;
    // Separate from mSection because the root section has an empty path, just like the state
    // before any section has been seen.
    bool mInSection = false;
};

}  // namespace

HiveFile::HiveFile(std::string rootName) : mRootName(std::move(rootName))
{
}

void HiveFile::Clear()
{
    // All three are cleared together because the indexes hold positions into mKeys and would
    // otherwise point at keys that are gone.
    mKeys.clear();
    mKeyIndex.clear();
    mValueIndex.clear();
}

ParseReport HiveFile::Parse(std::string_view text)
{
    // Clearing first means a refusal at any point below leaves the hive empty.
    Clear();
    if (text.size() > kMaxFileBytes)
        return ParseReport{false, 0, "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes"};
    // A UTF-8 byte-order mark is skipped, so files saved with one read the same as files without.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // A text file never holds NUL bytes, and every name and text must be well-formed UTF-8; both
    // are checked up front so that the line reader sees only clean text.
    const size_t nul = text.find('\0');
    // The whole text is checked in one pass; the slower line-by-line search below runs only when
    // that check fails.
    const bool utf8 = nul == std::string_view::npos && TextCodec::IsUtf8(text);
    if (!utf8) {
        // Find the offending line for the report.
        size_t lineStart = 0;
        size_t line = 1;
        while (true) {
            const size_t end = text.find('\n', lineStart);
            const std::string_view one = text.substr(
                lineStart, end == std::string_view::npos ? std::string_view::npos : end - lineStart);
            if (one.find('\0') != std::string_view::npos)
                return ParseReport{false, line, "a NUL byte"};
            if (!TextCodec::IsUtf8(one))
                return ParseReport{false, line, "ill-formed UTF-8"};
            // If no single line shows the fault, the refusal is reported at the last line.
            if (end == std::string_view::npos)
                return ParseReport{false, line, "ill-formed UTF-8"};
            lineStart = end + 1;
            ++line;
        }
    }
    ParseReport report = Reader(text, *this).Read();
    if (!report.accepted)
        Clear();
    return report;
}

std::string HiveFile::Serialize() const
{
    // Keys are written in the order of mKeys, the order their sections first appeared or were
    // ensured, and a blank line follows the header and each section.
    std::string out(kHeaderLine);
    out += "\n\n";
    for (const RegistryKeyEntry& key : mKeys) {
        out += "[" + mRootName;
        if (!key.path.empty())
            out += "\\" + key.path;
        out += "]\n";
        for (const RegistryValue& value : key.values) {
            const std::string name = value.name.empty() ? std::string("@") : Quote(value.name);
            if (auto text = QuotableText(value)) {
                out += name + "=" + Quote(*text) + "\n";
            } else if (uint32_t number = 0; value.type == RegDword && value.data.size() == 4 &&
                                            Bytes::ByteReader(value.data).U32(number)) {
                std::string digits(8, '0');
                // Always eight digits with leading zeros; 10 is written as dword:0000000a.
                for (int i = 0; i < 8; ++i)
                    digits[7 - i] = kHexChars[(number >> (4 * i)) & 0xF];
                out += name + "=dword:" + digits + "\n";
            } else if (value.type == RegBinary) {
                AppendHexList(out, name + "=hex:", value.data);
            } else {
                std::string type;
                // Digits are put in front one nibble at a time: type 0x1b gives "b" and then "1b",
                // and type 0 gives "0".
                for (uint32_t t = value.type;; t >>= 4) {
                    type.insert(type.begin(), kHexChars[t & 0xF]);
                    if (t < 16)
                        break;
                }
                AppendHexList(out, name + "=hex(" + type + "):", value.data);
            }
        }
        out += "\n";
    }
    return out;
}

bool HiveFile::HasKey(std::string_view path) const
{
    // The empty path is the root, which exists even in an empty hive.
    if (path.empty())
        return true;
    for (const RegistryKeyEntry& key : mKeys) {
        // This is a linear scan over all keys. The separator check makes key "a\b" imply "a" but
        // not "ab", and the comparison ignores case.
        if (key.path.size() >= path.size() &&
            TextCodec::EqualFolded(std::string_view(key.path).substr(0, path.size()), path) &&
            (key.path.size() == path.size() || key.path[path.size()] == '\\'))
            return true;
    }
    return false;
}

const RegistryKeyEntry* HiveFile::FindKey(std::string_view path) const
{
    // Only sections of their own are indexed, so an implied parent for which HasKey is true still
    // gives null here.
    const auto found = mKeyIndex.find(TextCodec::FoldAscii(path));
    return found == mKeyIndex.end() ? nullptr : &mKeys[found->second];
}

size_t HiveFile::FindValueIndex(size_t key, std::string_view name) const
{
    // mValueIndex runs in parallel with mKeys, so the index of a key is also its position in
    // mValueIndex.
    const auto found = mValueIndex[key].find(TextCodec::FoldAscii(name));
    return found == mValueIndex[key].end() ? std::string::npos : found->second;
}

const RegistryValue* HiveFile::FindValue(std::string_view path, std::string_view name) const
{
    const auto key = mKeyIndex.find(TextCodec::FoldAscii(path));
    if (key == mKeyIndex.end())
        return nullptr;
    const size_t value = FindValueIndex(key->second, name);
    return value == std::string::npos ? nullptr : &mKeys[key->second].values[value];
}

RegistryKeyEntry& HiveFile::EnsureKey(std::string_view path)
{
    // try_emplace offers the next free position, so a key that is already there keeps its position
    // and the spelling of its first appearance.
    const auto [found, added] = mKeyIndex.try_emplace(TextCodec::FoldAscii(path), mKeys.size());
    if (added) {
        mKeys.push_back(RegistryKeyEntry{std::string(path), {}});
        // The value index grows in step with mKeys to keep the two parallel.
        mValueIndex.emplace_back();
    }
    // The reference is into mKeys, so a later EnsureKey that grows the vector can invalidate it.
    return mKeys[found->second];
}

void HiveFile::SetValue(std::string_view path, const RegistryValue& value)
{
    RegistryKeyEntry& key = EnsureKey(path);
    // The key's position is found from its address in mKeys, the same position the key and value
    // indexes use.
    const size_t keyIndex = static_cast<size_t>(&key - mKeys.data());
    const auto [found, added] = mValueIndex[keyIndex].try_emplace(TextCodec::FoldAscii(value.name),
                                                                  key.values.size());
    if (added) {
        key.values.push_back(value);
        return;
    }
    RegistryValue& existing = key.values[found->second];
    // The stored name is not overwritten, so a value set as "Foo" over an existing "foo" keeps the
    // name "foo".
    existing.type = value.type;
    existing.data = value.data;
}

bool HiveFile::DeleteValue(std::string_view path, std::string_view name)
{
    const auto key = mKeyIndex.find(TextCodec::FoldAscii(path));
    if (key == mKeyIndex.end())
        return false;
    const size_t value = FindValueIndex(key->second, name);
    if (value == std::string::npos)
        return false;
    auto& values = mKeys[key->second].values;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(value));
    // Positions after the removed value move down by one.
    Index& index = mValueIndex[key->second];
    // Rebuilding the index of this one key costs time in proportion to its number of values; other
    // keys' indexes are unaffected.
    index.clear();
    for (size_t i = 0; i < values.size(); ++i)
        index.emplace(TextCodec::FoldAscii(values[i].name), i);
    return true;
}

bool HiveFile::NormalizePath(std::string_view path, std::string& out)
{
    // Any number of leading and trailing backslashes are stripped: "\a\b\" becomes "a\b", and a
    // path of only backslashes becomes the empty root path.
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    // An inner doubled backslash would be an empty key name, and CR or LF could not be written on
    // a section line.
    if (path.find("\\\\") != std::string_view::npos || path.find_first_of("\r\n") != std::string_view::npos ||
        !TextCodec::IsUtf8(path))
        return false;
    out.assign(path);
    return true;
}

}  // namespace Platform::Registry
