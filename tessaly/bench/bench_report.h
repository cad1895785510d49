// What tessaly bench measured, as a table for people and as JSON.
#ifndef TESSALY_BENCH_BENCH_REPORT_H
#define TESSALY_BENCH_BENCH_REPORT_H

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessaly/bench/clip_bench.h"

namespace tessaly {

struct BenchReport {
  BenchClip clip;
  std::vector<ClipRun> runs;  // the first on one thread
  std::optional<EncoderRun> encoder;
};

std::string BenchTable(const BenchReport& report);
nlohmann::ordered_json BenchJson(const BenchReport& report);

}  // namespace tessaly

#endif
