// Our CRC-32 against zlib's crc32 over 1 MiB and 64 MiB buffers; the ratio is zlib's time over ours.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "Panel/Engine/Crc32.h"

namespace {

// One 64 MiB buffer of random bytes; the 1 MiB runs use its start.
const std::vector<unsigned char>& Buffer()
{
    static std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> bytes(64u << 20);
        std::mt19937_64 random(1);
        for (size_t k = 0; k < bytes.size(); k += 8) {
            const uint64_t value = random();
            for (size_t b = 0; b < 8; ++b)
                bytes[k + b] = static_cast<unsigned char>(value >> (8 * b));
        }
        return bytes;
    }();
    return buffer;
}

void BM_OurCrc32(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    const auto& buffer = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32(buffer.data(), size));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The baseline: zlib's crc32 over the same bytes (zlib takes at most 4 GiB per call).
void BM_ZlibCrc32(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    const auto& buffer = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(::crc32(0, buffer.data(), static_cast<uInt>(size)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

}  // namespace

BENCHMARK(BM_ZlibCrc32)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurCrc32)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
