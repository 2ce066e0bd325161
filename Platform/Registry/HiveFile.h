// The contents of one hive file: keys with typed values, read from and written to the .reg syntax.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform::Registry {

// One value: its name (UTF-8, empty for the default value), type number and bytes as a query
// returns them (text types as UTF-16LE).
struct RegistryValue {
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;

    bool operator==(const RegistryValue&) const = default;
};

// One key: its path below the root (UTF-8, key names joined by backslashes, empty for the root
// itself) and its values in file order.
struct RegistryKeyEntry {
    std::string path;
    std::vector<RegistryValue> values;

    bool operator==(const RegistryKeyEntry&) const = default;
};

// What reading a hive file found: accepted, or refused with the first offending line (1-based).
struct ParseReport {
    bool accepted = true;
    size_t line = 0;
    std::string reason;
};

// The file holds, after the line "Windows Registry Editor Version 5.00", sections
// "[ROOT\path]" followed by value lines:
//   "name"="text"          REG_SZ; inside quotes only \\ and \" are escapes
//   @=...                  the default value
//   "name"=dword:0000000a  REG_DWORD, one to eight hex digits
//   "name"=hex:01,02       REG_BINARY, two hex digits per byte
//   "name"=hex(N):...      type N (hex) with those bytes: hex(2) expandable text and hex(7)
//                          multi-text as UTF-16LE, hex(b) a little-endian qword
// Hex lists continue on the next line after a trailing backslash. Lines starting with ';' are
// comments. Anything else (a second root, a deletion entry, a bad escape, an odd hex digit, a NUL
// byte, ill-formed UTF-8) refuses the whole file: a hive is never half read.
class HiveFile {
public:
    // Files larger than this are refused unread.
    static constexpr size_t kMaxFileBytes = 64u << 20;
    static constexpr std::string_view kHeaderLine = "Windows Registry Editor Version 5.00";

    // rootName is the section prefix of this hive, e.g. "HKEY_LOCAL_MACHINE".
    explicit HiveFile(std::string rootName);

    // Replaces the contents with the keys of text. A refused text leaves the hive empty.
    ParseReport Parse(std::string_view text);

    // The whole file in the syntax Parse reads; Parse(Serialize()) gives the same keys back.
    std::string Serialize() const;

    // A key exists when it has a section of its own or lies above one (parents are implied).
    bool HasKey(std::string_view path) const;
    // The section of path (case-insensitive), or null.
    const RegistryKeyEntry* FindKey(std::string_view path) const;
    const RegistryValue* FindValue(std::string_view path, std::string_view name) const;

    // Adds the section of path when missing; returns it.
    RegistryKeyEntry& EnsureKey(std::string_view path);
    // Replaces the value of the same name (keeping its place and the stored name's spelling)
    // or appends it.
    void SetValue(std::string_view path, const RegistryValue& value);
    // False when there was no such value.
    bool DeleteValue(std::string_view path, std::string_view name);

    const std::vector<RegistryKeyEntry>& Keys() const { return mKeys; }
    const std::string& RootName() const { return mRootName; }

    // A key path with surrounding backslashes removed; false when it has an empty key name
    // inside ("a\\b") or is not well-formed UTF-8.
    static bool NormalizePath(std::string_view path, std::string& out);

private:
    using Index = std::unordered_map<std::string, size_t>;

    // Position of the value named (folded) name in key, or npos.
    size_t FindValueIndex(size_t key, std::string_view name) const;
    void Clear();

    std::string mRootName;
    std::vector<RegistryKeyEntry> mKeys;
    // Folded paths and, per key, folded value names to positions, so that a hostile file with very
    // many keys or values reads in linear time.
    Index mKeyIndex;
    std::vector<Index> mValueIndex;
};

}  // namespace Platform::Registry
