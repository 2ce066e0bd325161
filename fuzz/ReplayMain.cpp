// Replays a fuzz target without libFuzzer: the seed corpus, then a fixed set of generated inputs.
//
// Usage: <replay> [corpus folder or file]... [--runs N]
// Every input is deterministic (fixed seeds), so a failure reproduces on every run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Defined by whichever fuzz target is linked with this file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty input.
Input ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Run(const Input& input)
{
    // A copy of exactly the input's size, so a read past its end is caught by the sanitizers.
    std::vector<uint8_t> exact(input);
    // An empty input is passed as a null pointer with size zero.
    LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
}

// Bytes that parsers of text care about most.
constexpr uint8_t kInteresting[] = {0x00, '%',  '*',  '.',  '-',  '0',  '9',  'd',  's',  'S',
                                    'n',  'x',  'I',  '6',  '4',  'l',  'f',  0x7F, 0x80, 0xBF,
                                    0xC0, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};

// Applies 1 to 4 random edits to a copy of the seed.
Input Mutate(const Input& seed, std::mt19937& random)
{
    Input input = seed;
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps; ++step) {
        const uint32_t choice = random() % 5;
        // at ranges over 0 to size, so an insert may land after the last byte. The other edits
        // reduce it modulo the size. On an empty input only the insert case changes anything.
        const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
        switch (choice) {
        case 0:  // flip a bit
            if (!input.empty())
                input[at % input.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1:  // insert an interesting byte
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                         kInteresting[random() % sizeof kInteresting]);
            break;
        case 2:  // erase a run
            if (!input.empty()) {
                const size_t from = at % input.size();
                // The run is 1 to 8 bytes, cut at the end. For example, with size 5, from 3 and a
                // draw of 6, it erases 2 bytes.
                const size_t count = std::min<size_t>(input.size() - from, 1 + random() % 8);
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(from),
                            input.begin() + static_cast<std::ptrdiff_t>(from + count));
            }
            break;
        case 3:  // duplicate a run
            if (!input.empty()) {
                const size_t from = at % input.size();
                const size_t count = std::min<size_t>(input.size() - from, 1 + random() % 16);
                // The run is copied out first, because inserting a range of a vector into itself
                // is not allowed.
                const Input run(input.begin() + static_cast<std::ptrdiff_t>(from),
                                input.begin() + static_cast<std::ptrdiff_t>(from + count));
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
            }
            break;
        default:  // overwrite with a random byte
            if (!input.empty())
                input[at % input.size()] = static_cast<uint8_t>(random());
            break;
        }
    }
    return input;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<Input> corpus;
    // The number of generated inputs unless --runs gives another. A value that is not a number
    // gives 0.
    size_t runs = 4000;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A trailing --runs with no value falls through and is treated as a path, which then fails
        // with exit code 2.
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::strtoul(argv[++i], nullptr, 10);
            continue;
        }
        const std::filesystem::path path(argument);
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            // Sorting fixes the corpus order, so the same seeds are mutated on every run.
            std::sort(files.begin(), files.end());
            for (const auto& file : files)
                corpus.push_back(ReadFile(file));
        } else if (std::filesystem::is_regular_file(path)) {
            corpus.push_back(ReadFile(path));
        } else {
            std::fprintf(stderr, "no such corpus: %s\n", argument.c_str());
            return 2;
        }
    }

    for (const Input& input : corpus)
        Run(input);
    // The empty input is always tried once.
    Run(Input());

    // A fixed seed makes every generated input the same on every run.
    std::mt19937 random(0x5EED);
    for (size_t i = 0; i < runs; ++i) {
        // Even runs mutate corpus entries in turn (entry i/2, wrapping around). Odd runs, and all
        // runs when there is no corpus, build 0 to 256 bytes, about a third of them drawn from
        // kInteresting.
        if (!corpus.empty() && i % 2 == 0) {
            Run(Mutate(corpus[i / 2 % corpus.size()], random));
        } else {
            Input input(random() % 257);
            for (uint8_t& byte : input)
                byte = random() % 3 == 0 ? kInteresting[random() % sizeof kInteresting]
                                         : static_cast<uint8_t>(random());
            Run(input);
        }
    }
    // The corpus count excludes the extra empty input.
    std::printf("replayed %zu corpus inputs and %zu generated inputs\n", corpus.size(), runs);
    return 0;
}
