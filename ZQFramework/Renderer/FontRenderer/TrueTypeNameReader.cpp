// The TrueType name reader: collection header, offset table, table records and the naming table.
#include "ZQFramework/Renderer/FontRenderer/TrueTypeNameReader.h"

#include <array>
#include <cstring>
#include <string>

namespace ZQ {

namespace {

// The first four bytes of a collection file; any other value is read as a single font at offset 0.
constexpr uint32_t kCollectionTag = 0x74746366;  // 'ttcf'
// A collection naming more fonts than this is not a font file.
constexpr uint32_t kMaxCollectionFonts = 4096;

// Big-endian fields through one bounded reader over the source.
class Reader {
public:
    // The size is taken once here, so every later bound check uses the size the source reported
    // when the reader was made.
    explicit Reader(TrueTypeNameReader::Source& source) : mSource(source), mSize(source.GetSize()) {}

    bool Bytes(uint64_t offset, std::span<uint8_t> out)
    {
        // The offset is tested first so that mSize - offset cannot wrap; a read ending exactly at
        // the end of the file passes, one ending a byte past it fails.
        if (offset > mSize || out.size() > mSize - offset)
            return false;
        return mSource.ReadAt(offset, out);
    }
    bool U16(uint64_t offset, uint16_t& value)
    {
        std::array<uint8_t, 2> b{};
        if (!Bytes(offset, b))
            return false;
        // Big-endian: the bytes 0x01 0x02 give 0x0102.
        value = static_cast<uint16_t>((b[0] << 8) | b[1]);
        return true;
    }
    bool U32(uint64_t offset, uint32_t& value)
    {
        std::array<uint8_t, 4> b{};
        if (!Bytes(offset, b))
            return false;
        value = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
        return true;
    }

private:
    // Held by reference, so the source must outlive the reader.
    TrueTypeNameReader::Source& mSource;
    uint64_t mSize;
};

class MemorySource : public TrueTypeNameReader::Source {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : mBytes(bytes) {}
    uint64_t GetSize() const override { return mBytes.size(); }
    bool ReadAt(uint64_t offset, std::span<uint8_t> out) override
    {
        // The same two-step bound check as the reader; an empty read at an offset equal to the
        // size succeeds and copies nothing.
        if (offset > mBytes.size() || out.size() > mBytes.size() - offset)
            return false;
        if (!out.empty())
            std::memcpy(out.data(), mBytes.data() + offset, out.size());
        return true;
    }

private:
    std::span<const uint8_t> mBytes;
};

// The naming table's offset in the font at fontOffset: 0 when it has none; false for a bad font.
bool FindNamingTable(Reader& reader, uint64_t fontOffset, uint64_t& tableOffset)
{
    tableOffset = 0;
    uint16_t tableCount = 0;
    // The table count sits at byte 4 of the offset table, after the 4-byte version; 16-byte table
    // records start at byte 12, each with its tag at 0 and its table offset at 8.
    if (!reader.U16(fontOffset + 4, tableCount))
        return false;
    for (uint32_t i = 0; i < tableCount; ++i) {
        const uint64_t record = fontOffset + 12 + uint64_t{i} * 16;
        std::array<uint8_t, 4> tag{};
        uint32_t offset = 0;
        if (!reader.Bytes(record, tag) || !reader.U32(record + 8, offset))
            return false;
        // A tag starting with a zero byte ends the search with no naming table, and the font still
        // counts as good.
        if (tag[0] == 0)
            return true;
        // strnlen cuts the tag at its first zero byte; letters are then lowered by hand, so "NAME"
        // matches as well as "name".
        std::string text(reinterpret_cast<const char*>(tag.data()),
                         strnlen(reinterpret_cast<const char*>(tag.data()), 4));
        for (char& c : text)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (text == "name") {
            tableOffset = offset;
            return true;
        }
    }
    // With no record tagged name, tableOffset stays 0, which ReadFont takes as a font without
    // names.
    return true;
}

bool ReadString(Reader& reader, uint64_t offset, uint16_t length, uint16_t platform, WString& out)
{
    // Macintosh strings (platform 1) are taken as bytes up to the first zero; every other platform
    // is read as big-endian 16-bit units up to a zero unit, with an odd last byte dropped.
    std::string bytes(length, '\0');
    if (!reader.Bytes(offset, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()}))
        return false;
    if (platform == 1) {
        out = WString(bytes.c_str());
        return true;
    }
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>((static_cast<uint8_t>(bytes[i]) << 8) |
                                                static_cast<uint8_t>(bytes[i + 1]));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    out = WString(units.c_str());
    return true;
}

// The pairs of one font; false for a bad font.
bool ReadFont(Reader& reader, uint64_t fontOffset, int32_t faceIndex,
              std::vector<TrueTypeNameReader::Name>& names)
{
    uint64_t table = 0;
    if (!FindNamingTable(reader, fontOffset, table))
        return false;
    if (table == 0)
        return true;
    uint16_t count = 0;
    uint16_t storage = 0;
    // The naming table holds a 2-byte format, then the record count at 2 and the string storage
    // offset at 4; 12-byte records follow at 6, and string offsets count from the storage.
    if (!reader.U16(table + 2, count) || !reader.U16(table + 4, storage))
        return false;
    WString family;
    WString subfamily;
    bool haveFamily = false;
    bool haveSubfamily = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t record = table + 6 + uint64_t{i} * 12;
        uint16_t platform = 0, encoding = 0, language = 0, nameId = 0, length = 0, offset = 0;
        if (!reader.U16(record, platform) || !reader.U16(record + 2, encoding) ||
            !reader.U16(record + 4, language) || !reader.U16(record + 6, nameId) ||
            !reader.U16(record + 8, length) || !reader.U16(record + 10, offset))
            return false;
        // Only family (1) and subfamily (2) records in Macintosh language 0 or Windows language
        // 0x409 go on; the rest are skipped without reading their strings.
        const bool english = (platform == 1 && language == 0) || (platform == 3 && language == 0x409);
        if (!english || (nameId != 1 && nameId != 2))
            continue;
        WString text;
        if (!ReadString(reader, table + storage + offset, length, platform, text))
            return false;
        // An empty string neither starts nor completes a pair.
        if (text.IsEmpty())
            continue;
        // Within a pair only the first family and the first subfamily count; once both are held
        // the pair is pushed and both flags reset, so records Mac family, Mac subfamily, Windows
        // family, Windows subfamily give two pairs.
        if (nameId == 1 && !haveFamily) {
            family = text;
            haveFamily = true;
        } else if (nameId == 2 && !haveSubfamily) {
            subfamily = text.ToLower();
            haveSubfamily = true;
        }
        if (haveFamily && haveSubfamily) {
            names.push_back({family, subfamily, faceIndex});
            haveFamily = haveSubfamily = false;
        }
    }
    return true;
}

}  // namespace

std::vector<TrueTypeNameReader::Name> TrueTypeNameReader::Read(Source& source)
{
    std::vector<Name> names;
    Reader reader(source);
    uint32_t tag = 0;
    if (!reader.U32(0, tag))
        return names;
    std::vector<uint64_t> fonts;
    if (tag == kCollectionTag) {
        uint32_t count = 0;
        // The font count is at byte 8, after the tag and version; the whole offset array must fit
        // before any offset is read, so a count of 3 needs at least 24 bytes.
        if (!reader.U32(8, count) || count > kMaxCollectionFonts ||
            uint64_t{count} * 4 + 12 > source.GetSize())
            return names;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t offset = 0;
            if (!reader.U32(12 + uint64_t{i} * 4, offset))
                return names;
            // Offsets are kept as read; whether each font lies inside the file is checked only
            // when that font is read.
            fonts.push_back(offset);
        }
    } else {
        fonts.push_back(0);
    }
    for (size_t i = 0; i < fonts.size(); ++i) {
        std::vector<Name> font;
        // Each font fills its own vector, so a font that fails leaves none of its pairs behind
        // while other fonts' pairs are kept; the face index is the font's position in the
        // collection.
        if (ReadFont(reader, fonts[i], static_cast<int32_t>(i), font))
            names.insert(names.end(), font.begin(), font.end());
    }
    return names;
}

std::vector<TrueTypeNameReader::Name> TrueTypeNameReader::Read(std::span<const uint8_t> bytes)
{
    // The span is wrapped, not copied, so the bytes must stay alive for the call.
    MemorySource source(bytes);
    return Read(source);
}

}  // namespace ZQ
