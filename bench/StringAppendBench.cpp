// Building a text by appends: the framework's wide string against std::u16string, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "RatioReporter.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace {

// Arguments: the number of appends, the length of the appended piece.
std::u16string Piece(int64_t length)
{
    // Cycles through a to z, so a piece of length 16 is "abcdefghijklmnop".
    std::u16string piece;
    for (int64_t i = 0; i < length; ++i)
        piece.push_back(static_cast<char16_t>(u'a' + i % 26));
    return piece;
}

void BM_U16StringAppend(benchmark::State& state)
{
    const int64_t appends = state.range(0);
    const std::u16string piece = Piece(state.range(1));
    for (auto _ : state) {
        // The text starts empty each iteration, so every growth of its storage is inside the timed
        // loop.
        std::u16string text;
        for (int64_t i = 0; i < appends; ++i)
            text += piece;
        // Keeps the built text from being optimised away.
        benchmark::DoNotOptimize(text.data());
    }
    // Items are appends, so the rate reads as appends per second whatever the piece length.
    state.SetItemsProcessed(state.iterations() * appends);
}

void BM_WStringAppend(benchmark::State& state)
{
    const int64_t appends = state.range(0);
    // Built from the same piece as the std::u16string case, converted once outside the timed loop.
    const ZQ::WString piece(Piece(state.range(1)).c_str());
    for (auto _ : state) {
        ZQ::WString text;
        for (int64_t i = 0; i < appends; ++i)
            text += piece;
        benchmark::DoNotOptimize(text.GetString());
    }
    state.SetItemsProcessed(state.iterations() * appends);
}

void Arguments(benchmark::internal::Benchmark* benchmark)
{
    // Four runs per benchmark: 1000 or 100000 appends, each with pieces of 1 or 16 characters.
    for (const int64_t appends : {1000, 100000})
        for (const int64_t length : {1, 16})
            benchmark->Args({appends, length});
}

}  // namespace

BENCHMARK(BM_U16StringAppend)->Apply(Arguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WStringAppend)->Apply(Arguments)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The framework string's time is reported against std::u16string's.
    return ZQBench::RunWithRatios(argc, argv, {{"BM_WStringAppend", "BM_U16StringAppend"}});
}
