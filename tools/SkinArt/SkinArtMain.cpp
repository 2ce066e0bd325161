// skin-art: draws the updater's skin art and writes it with the descriptor into a folder
// (normally Panel/Resources). Run it with FONTCONFIG_FILE pinned, as the "skin-art" build target does.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "SkinArtBook.h"
#include "SkinDescriptorWriter.h"
#include "ZQFramework/Utilities/Graphics/PngCodec.h"

namespace {

// Writes the bytes in binary mode, replacing any file already at path, and throws
// std::runtime_error on failure, so main reports the error and returns 1.
void WriteFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing before the check lets one test catch a failed open, a failed write or a failed flush
    // of the buffered bytes on close.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the output folder, is accepted; any other count prints the usage and
    // returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin-art <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        const SkinArt::SkinArtBook art;
        // Each image is encoded and written in turn, so an error part-way through leaves the
        // earlier PNGs in the folder and writes no descriptor.
        for (const SkinArt::ArtImage& image : art.RenderImages()) {
            std::vector<uint8_t> bytes;
            std::string problem;
            if (!ZQ::EncodePng(*image.pixels, bytes, &problem)) {
                throw std::runtime_error("cannot encode " + image.fileName + ": " + problem);
            }
            WriteFile(folder + "/" + image.fileName, bytes.data(), bytes.size());
            std::printf("%s %d x %d\n", image.fileName.c_str(), image.pixels->GetWidth(),
                        image.pixels->GetHeight());
        }
        SkinArt::SkinDescriptorWriter writer(art);
        const std::string descriptor = writer.Write();
        WriteFile(folder + "/Application.dsc", descriptor.data(), descriptor.size());
        std::printf("Application.dsc %zu bytes\n", descriptor.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skin-art: %s\n", error.what());
        return 1;
    }
    return 0;
}
