// ZQ::TrueTypeNameReader: the family and style names of each font in a TrueType file or collection.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Reads only what it needs (headers, table records, naming records, name strings), each read
// checked against the file's size: a font with any structure or string outside the file is
// skipped whole, so hostile files register nothing of it.
class TrueTypeNameReader {
public:
    // Random access to the file's bytes.
    class Source {
    public:
        virtual ~Source() = default;
        virtual uint64_t GetSize() const = 0;
        // Exactly out.size() bytes at the offset; false when they are not all there.
        virtual bool ReadAt(uint64_t offset, std::span<uint8_t> out) = 0;
    };

    // One (family, subfamily) pair of the naming table, the subfamily in lower case.
    struct Name {
        WString family;
        WString subfamily;
        // Which font of a collection (0 for a single font).
        int32_t faceIndex = 0;
    };

    // Every pair, in file order: English names of the Macintosh (language 0) and Windows (0x409)
    // platforms, a pair complete as soon as a family and a subfamily have been met.
    static std::vector<Name> Read(Source& source);
    // The same over bytes in memory.
    static std::vector<Name> Read(std::span<const uint8_t> bytes);
};

}  // namespace ZQ
