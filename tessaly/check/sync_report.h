// The sync check's findings as people and scripts read them.
#ifndef TESSALY_CHECK_SYNC_REPORT_H
#define TESSALY_CHECK_SYNC_REPORT_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessaly/check/check_sync.h"
#include "tessaly/check/other_leader.h"

namespace tessaly::check {

// "audio 9.0 ms early at the 2": the last blip measured, the 2's when it sounds.
std::string SummaryLine(const SyncReport& report);

// The findings as lines of text, ending with the summary and the verdict;
// each other audio stream's offset after them.
std::string ReportText(const std::string& path, const DecodedMedia& media, const SyncReport& report,
                       const std::vector<StreamSync>& others = {});

// Another maker's leader: its pop and what it was held against.
std::string PopReportText(const std::string& path, const DecodedMedia& media, const PopReport& report);
nlohmann::json PopReportJson(const std::string& path, const DecodedMedia& media, const PopReport& report);

// The tail pop after the programme, and the drift from the head's offset at
// `headTime` seconds: lines of text, and the JSON of them.
std::string TailText(const DecodedMedia& media, const TailReport& tail, double headOffset, double headTime, double tolerance);
nlohmann::json TailJson(const DecodedMedia& media, const TailReport& tail, double headOffset, double headTime);

// JSON as printed: text from the file (its tags) or its name that is not
// UTF-8 has each such byte replaced by U+FFFD.
std::string JsonText(const nlohmann::json& json);

nlohmann::json ReportJson(const std::string& path, const DecodedMedia& media, const SyncReport& report,
                          const std::vector<StreamSync>& others = {});

}  // namespace tessaly::check

#endif
