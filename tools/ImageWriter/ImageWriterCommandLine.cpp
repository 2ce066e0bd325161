// The orbel-image-writer command line: options to an image spec, writing, and checking an image file.
#include "tools/ImageWriter/ImageWriterCommandLine.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "Panel/Engine/VonekFirmwareImage.h"
#include "tools/CommandLine/CommandLineParsing.h"
#include "tools/ImageWriter/FirmwareImageWriter.h"

// Printed on out for --help and on err after every usage error. The option names listed here must
// match the branches in RunImageWriter.
const char* const kImageWriterUsage =
    "usage: orbel-image-writer --out FILE REGION... [DAMAGE...]\n"
    "       orbel-image-writer --check FILE\n"
    "\n"
    "Regions and sections, in order (a section belongs to the region before it):\n"
    "  --region WORD                  start a region for device word A\n"
    "  --section ADDRESS:FILE         a section at the target address holding the bytes of FILE\n"
    "  --random-section ADDRESS:LENGTH[:SEED]\n"
    "                                 a section of LENGTH reproducible random bytes\n"
    "  --passed-value N               header u32 at 48 handed to the device\n"
    "  --padding N                    N zero bytes inside the region after its data\n"
    "  --data-after-image             put this region's data after the last region\n"
    "Region header overrides (else derived): --magic N --index N --byte-count N --verify N\n"
    "                                 --size N --section-count N\n"
    "Section descriptor overrides (last section): --section-length N --section-crc N --section-offset N\n"
    "Damage after writing: --truncate N (keep N bytes)  --append N (N extra 0xFF bytes)\n"
    "                      --flip N (N random single-byte changes)  --seed N (for --flip)\n"
    "Numbers are decimal or 0x hexadecimal.\n";

namespace {

using Tools::ParseNumber;
using Tools::ParseU32;
using Tools::UsageError;

// Reads the whole file as raw bytes. It returns nullopt only when the file cannot be opened, so an
// empty file gives an empty vector and not a failure.
std::optional<std::vector<unsigned char>> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Returns 2 when the file cannot be read and 1 when VonekFirmwareImage rejects it, naming the
// fault and the region where it was found. It returns 0 after listing every region with its
// sections.
int CheckImage(const std::string& path, std::ostream& out, std::ostream& err)
{
    const auto bytes = ReadFileBytes(path);
    if (!bytes) {
        err << "orbel-image-writer: cannot read \"" << path << "\"\n";
        return 2;
    }
    VonekFirmwareImage image;
    if (!image.Validate(std::span<const unsigned char>(*bytes))) {
        out << path << ": invalid (" << ImageFaultName(image.GetLastFault()) << " at region "
            << image.GetLastFaultRegion() << ")\n";
        return 1;
    }
    out << path << ": valid, " << bytes->size() << " bytes, " << image.GetRegionCount() << " regions\n";
    // std::hex stays set on the stream, so each field below switches to std::dec and back
    // explicitly. Indexes, counts and sizes print in decimal; device words, verify values,
    // addresses and CRCs print in hex.
    out << std::hex;
    for (const VonekFileRegion& region : image.GetRegions()) {
        out << "region " << std::dec << region.GetRegionIndex() << std::hex << ": device word 0x"
            << region.GetDeviceWord() << ", byte count " << std::dec << region.GetByteCount() << std::hex
            << ", verify 0x" << region.GetVerifyValue() << ", size " << std::dec << region.GetRegionSize()
            << ", " << region.GetSectionCount() << " sections\n"
            << std::hex;
        for (const VonekFileSection& section : region.sections)
            out << "  section at 0x" << section.GetTargetAddress() << ": " << std::dec << section.GetLength()
                << " bytes, crc 0x" << std::hex << section.GetCrc() << "\n";
    }
    // Leaves out in decimal, so anything the caller prints afterwards is not in hex.
    out << std::dec;
    return 0;
}

}  // namespace

// Options are read strictly left to right, and each option that takes a value consumes the next
// argument through value(). The region and section modifiers apply to whatever region or section
// was added last, so their order on the command line matters.
int RunImageWriter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    FirmwareImageSpec spec;
    std::string outPath;
    try {
        for (size_t k = 0; k < args.size(); ++k) {
            const std::string& option = args[k];
            // Advances k past the value, so the loop's own ++k lands on the option after it.
            auto value = [&]() -> const std::string& {
                if (k + 1 >= args.size())
                    throw UsageError("missing value after " + option);
                return args[++k];
            };
            // The most recent --region. A region modifier given before any --region is a usage
            // error.
            auto region = [&]() -> ImageRegionSpec& {
                if (spec.regions.empty())
                    throw UsageError(option + " needs a --region before it");
                return spec.regions.back();
            };
            // The last section of the most recent region, used by the --section-* overrides.
            auto section = [&]() -> ImageSectionSpec& {
                ImageRegionSpec& current = region();
                if (current.sections.empty())
                    throw UsageError(option + " needs a section before it");
                return current.sections.back();
            };

            if (option == "--help" || option == "-h") {
                out << kImageWriterUsage;
                return 0;
            } else if (option == "--check") {
                // Returns at once, so options after --check are never read and no --out is needed.
                return CheckImage(value(), out, err);
            } else if (option == "--out") {
                outPath = value();
            } else if (option == "--region") {
                spec.regions.emplace_back().deviceWord = ParseU32(value());
            } else if (option == "--section") {
                // The split on ':' must give exactly two parts, so a FILE path that itself
                // contains ':' is refused.
                const auto parts = Tools::Split(value(), ':');
                if (parts.size() != 2)
                    throw UsageError("--section takes ADDRESS:FILE");
                const auto bytes = ReadFileBytes(parts[1]);
                if (!bytes)
                    throw UsageError("cannot read \"" + parts[1] + "\"");
                ImageRegionSpec& current = region();
                // The three empty fields leave length, CRC and data offset to the writer to
                // derive, unless a later --section-* option sets them.
                current.sections.push_back({ParseU32(parts[0]), *bytes, {}, {}, {}});
            } else if (option == "--random-section") {
                const auto parts = Tools::Split(value(), ':');
                if (parts.size() < 2 || parts.size() > 3)
                    throw UsageError("--random-section takes ADDRESS:LENGTH[:SEED]");
                // Without a SEED the data comes from seed 1, so two unseeded sections of the same
                // length hold the same bytes.
                const uint64_t seed = parts.size() == 3 ? ParseNumber(parts[2]) : 1;
                ImageRegionSpec& current = region();
                current.sections.push_back(
                    {ParseU32(parts[0]), SeededBytes(ParseU32(parts[1]), seed), {}, {}, {}});
            } else if (option == "--passed-value") {
                region().passedValue = ParseU32(value());
            } else if (option == "--padding") {
                // assign replaces any earlier padding for this region rather than adding to it;
                // --append below behaves the same way for the extra bytes.
                region().padding.assign(ParseU32(value()), 0);
            } else if (option == "--data-after-image") {
                region().dataAfterImage = true;
            } else if (option == "--magic") {
                region().magic = ParseU32(value());
            } else if (option == "--index") {
                region().regionIndex = ParseU32(value());
            } else if (option == "--byte-count") {
                region().byteCount = ParseU32(value());
            } else if (option == "--verify") {
                region().verifyValue = ParseU32(value());
            } else if (option == "--size") {
                region().regionSize = ParseU32(value());
            } else if (option == "--section-count") {
                region().sectionCount = ParseU32(value());
            } else if (option == "--section-length") {
                section().length = ParseU32(value());
            } else if (option == "--section-crc") {
                section().crc = ParseU32(value());
            } else if (option == "--section-offset") {
                section().dataOffset = ParseU32(value());
            } else if (option == "--truncate") {
                // Uses ParseNumber rather than ParseU32, so the truncation length is not limited
                // to a u32.
                spec.truncateTo = static_cast<size_t>(ParseNumber(value()));
            } else if (option == "--append") {
                spec.extraBytes.assign(ParseU32(value()), 0xFF);
            } else if (option == "--flip") {
                spec.randomFlips = ParseU32(value());
            } else if (option == "--seed") {
                spec.flipSeed = ParseNumber(value());
            } else {
                throw UsageError("unknown option \"" + option + "\"");
            }
        }
        // Checked only after every option is read, so --out may appear anywhere.
        if (outPath.empty())
            throw UsageError("no --out FILE given");
    } catch (const UsageError& error) {
        err << "orbel-image-writer: " << error.what() << "\n" << kImageWriterUsage;
        return 2;
    }

    ImageLayout layout;
    // layout receives the offsets that --flip changed, which are reported once the file is
    // written.
    const std::vector<unsigned char> image = WriteFirmwareImage(spec, &layout);
    std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    file.close();
    // The stream state is read after close, so a failure to open, write or flush ends here with
    // exit 2.
    if (!file) {
        err << "orbel-image-writer: cannot write \"" << outPath << "\"\n";
        return 2;
    }
    out << outPath << ": " << image.size() << " bytes, " << spec.regions.size() << " regions\n";
    for (size_t offset : layout.flippedOffsets)
        out << "flipped byte at offset " << offset << "\n";
    return 0;
}

// With no arguments at all the usage goes to stderr with exit 2. Otherwise argv[0] is dropped and
// the standard streams are used.
int RunImageWriterCommandLine(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int k = 1; k < argc; ++k)
        args.emplace_back(argv[k]);
    if (args.empty()) {
        std::cerr << kImageWriterUsage;
        return 2;
    }
    return RunImageWriter(args, std::cout, std::cerr);
}
