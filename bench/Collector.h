#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps every run's real and CPU time in milliseconds; with repetitions the
// median aggregate wins over the single runs.
class Collector final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string key = run.run_name.function_name;
            const double scale = toMs(run.time_unit);
            const double real = run.GetAdjustedRealTime() * scale;
            const double cpu = run.GetAdjustedCPUTime() * scale;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    m_medians[key] = real;
                    m_medians["cpu:" + key] = cpu;
                }
            } else if (!run.error_occurred) {
                m_samples[key].push_back(real);
                m_samples["cpu:" + key].push_back(cpu);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median wall time of a benchmark, or its CPU time with "cpu:" in
    // front of the name.
    double ms(const std::string& key) const
    {
        if (auto it = m_medians.find(key); it != m_medians.end())
            return it->second;
        auto it = m_samples.find(key);
        if (it == m_samples.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

private:
    static double toMs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1;
        case benchmark::kSecond: return 1e3;
        }
        return 1;
    }

    std::map<std::string, double> m_medians;
    std::map<std::string, std::vector<double>> m_samples;
};

} // namespace bench
