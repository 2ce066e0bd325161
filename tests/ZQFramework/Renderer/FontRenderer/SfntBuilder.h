// Builds small TrueType files and collections holding only the tables the font scan reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZQTest {

// One naming record with its platform, encoding, language and name id; bytes hold the string
// exactly as it is stored in the file.
struct SfntName {
    uint16_t platform = 3;
    uint16_t encoding = 1;
    uint16_t language = 0x409;
    uint16_t nameId = 1;
    std::string bytes;
};

// Writes each ASCII character as two big-endian bytes with a zero high byte, so "Ab" becomes 00 41
// 00 62.
inline std::string WindowsText(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii) {
        bytes.push_back('\0');
        bytes.push_back(c);
    }
    return bytes;
}

// A Windows English family (name 1) and subfamily (name 2).
inline std::vector<SfntName> WindowsPair(const std::string& family, const std::string& subfamily)
{
    return {{3, 1, 0x409, 1, WindowsText(family)}, {3, 1, 0x409, 2, WindowsText(subfamily)}};
}

inline std::vector<SfntName> MacPair(const std::string& family, const std::string& subfamily)
{
    // Macintosh records store the text one byte per character, with no widening.
    return {{1, 0, 0, 1, family}, {1, 0, 0, 2, subfamily}};
}

class SfntBuilder {
public:
    // Big-endian, as every number in these tables is written.
    static void Put16(std::string& out, uint32_t value)
    {
        out.push_back(static_cast<char>((value >> 8) & 0xFF));
        out.push_back(static_cast<char>(value & 0xFF));
    }
    static void Put32(std::string& out, uint32_t value)
    {
        Put16(out, value >> 16);
        Put16(out, value & 0xFFFF);
    }

    // One font whose offset table lies at base in its file: an "OS/2"-tagged filler table, then the
    // naming table.
    static std::string Font(const std::vector<SfntName>& names, uint32_t base = 0)
    {
        std::string name;
        Put16(name, 0);
        Put16(name, static_cast<uint32_t>(names.size()));
        // The strings start after the 6-byte header and the 12-byte records: for two names, 6 + 24
        // = 30.
        Put16(name, static_cast<uint32_t>(6 + 12 * names.size()));
        std::string strings;
        for (const SfntName& record : names) {
            Put16(name, record.platform);
            Put16(name, record.encoding);
            Put16(name, record.language);
            Put16(name, record.nameId);
            Put16(name, static_cast<uint32_t>(record.bytes.size()));
            // Each string offset counts from the start of the string area, not from the table.
            Put16(name, static_cast<uint32_t>(strings.size()));
            strings += record.bytes;
        }
        name += strings;
        const std::string filler(8, 'x');
        std::string out;
        Put32(out, 0x00010000);
        // Two tables follow; the three search fields after the count are written as zero.
        Put16(out, 2);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        // Offsets count from the file's start: the 12-byte offset table and two 16-byte directory
        // entries make 44, so base 20 gives 64.
        const uint32_t tables = base + 12 + 2 * 16;
        out += "OS/2";
        // A zero checksum is written for each table.
        Put32(out, 0);
        Put32(out, tables);
        Put32(out, static_cast<uint32_t>(filler.size()));
        out += "name";
        Put32(out, 0);
        // The naming table follows directly after the 8-byte filler.
        Put32(out, tables + static_cast<uint32_t>(filler.size()));
        Put32(out, static_cast<uint32_t>(name.size()));
        return out + filler + name;
    }

    // A collection of the fonts, in order.
    static std::string Collection(const std::vector<std::vector<SfntName>>& fonts)
    {
        std::string header;
        // The header is the tag, the version and the font count, then one 32-bit offset per font.
        Put32(header, 0x74746366);
        Put32(header, 0x00010000);
        Put32(header, static_cast<uint32_t>(fonts.size()));
        // The first font starts after the 12-byte header and 4 bytes per offset, 20 for two fonts;
        // each font is built with its own start as base, and the next one starts right after it.
        uint32_t at = static_cast<uint32_t>(12 + 4 * fonts.size());
        std::string body;
        for (const auto& names : fonts) {
            Put32(header, at);
            const std::string font = Font(names, at);
            body += font;
            at += static_cast<uint32_t>(font.size());
        }
        return header + body;
    }
};

}  // namespace ZQTest
