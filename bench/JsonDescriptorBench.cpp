// Reading the updater's own descriptor into the skin model against nlohmann-json parsing the same bytes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "RatioReporter.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"

namespace {

// Argument 0: the program's descriptor; 1: a small document using every key the reader knows.
std::string Document(int64_t which)
{
    // Any argument other than 0 selects the small document; a file that cannot be opened yields an
    // empty string rather than an error.
    const char* path = which == 0 ? ZQ_BENCH_DESCRIPTOR : ZQ_BENCH_SMALL_DOCUMENT;
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void BM_ParseJson(benchmark::State& state)
{
    // The file is read before timing starts, so only parsing is measured.
    const std::string bytes = Document(state.range(0));
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(bytes);
        benchmark::DoNotOptimize(document.size());
    }
    // Bytes per iteration let the output report throughput for each document size.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_ReadDescriptor(benchmark::State& state)
{
    const std::string bytes = Document(state.range(0));
    for (auto _ : state) {
        ZQ::ConstRCPtr<ZQ::LApplicationDescriptor> descriptor;
        // Both benchmarks read the same buffer from memory, so no disk access is timed.
        if (ZQ::JsonSkinStorageBackend::ReadApplicationDescriptorFromBytes(
                descriptor, ZQ::WString(u"::"), bytes.data(), bytes.size()) != S_OK) {
            state.SkipWithError("the descriptor did not read");
            // After the error the loop ends at once, and the byte count covers only the iterations
            // completed.
            break;
        }
        benchmark::DoNotOptimize(descriptor.Get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

}  // namespace

// Giving both benchmarks arguments 0 and 1 produces matching "/0" and "/1" names for the reporter
// to pair.
BENCHMARK(BM_ParseJson)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDescriptor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return ZQBench::RunWithRatios(argc, argv, {{"BM_ReadDescriptor", "BM_ParseJson"}});
}
