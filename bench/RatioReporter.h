// A console reporter that also prints, at the end of the run, each benchmark's time over its baseline's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ZQBench {

// Pairs name a benchmark and its baseline by their names without arguments (the part before the
// first '/'); runs with the same arguments are compared. A ratio of 2 means twice the baseline's time.
// With --benchmark_repetitions the medians are compared.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : mPairs(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mMedians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.iterations != 0)
                mTimes[name] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : mMedians)
            mTimes[name] = time;
        std::printf("\nTime over the baseline's (real time; below 1 is faster):\n");
        for (const auto& [measured, baseline] : mPairs) {
            for (const auto& [name, time] : mTimes) {
                if (name.compare(0, measured.size() + 1, measured + "/") != 0)
                    continue;
                const std::string arguments = name.substr(measured.size());
                const auto base = mTimes.find(baseline + arguments);
                if (base == mTimes.end() || base->second <= 0)
                    continue;
                std::printf("  %-48s %6.2f x %s\n", name.c_str(), time / base->second,
                            (baseline + arguments).c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> mPairs;
    std::map<std::string, double> mTimes;
    std::map<std::string, double> mMedians;
};

// The body of a benchmark program's main with the pairs to compare.
inline int RunWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace ZQBench
