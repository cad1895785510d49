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
  // On one thread and on all, with the cache; then the same without it.
  std::vector<ClipRun> runs;
  std::optional<EncoderRun> encoder;
};

std::string BenchTable(const BenchReport& report);
nlohmann::ordered_json BenchJson(const BenchReport& report);

}  // namespace tessaly

#endif
