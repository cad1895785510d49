/*
 * Maps words to field orders and picture signals and lists the words it knows. Each kind has one
 * table, read by both the parsing and the listing, so a new row is accepted and listed alike.
 */
#include "tessaly/units/picture_scan.h"

namespace tessaly {
namespace {

template <class Value>
struct NamedRow {
  const char* name;
  Value value;
};

constexpr NamedRow<FieldOrder> kFieldOrders[] = {
    {"progressive", FieldOrder::kProgressive},
    {"tff",         FieldOrder::kTopFieldFirst},
    {"bff",         FieldOrder::kBottomFieldFirst},
};

constexpr NamedRow<PictureSignal> kPictureSignals[] = {
    {"sdr", PictureSignal::kSdr},
    {"pq",  PictureSignal::kPq},
    {"hlg", PictureSignal::kHlg},
};

// Compares the whole word with its case, so "TFF" finds nothing. Taking the array by reference
// lets the compiler deduce its length.
template <class Value, std::size_t kRows>
std::optional<Value> Named(const NamedRow<Value> (&rows)[kRows], std::string_view text) {
  for (const NamedRow<Value>& row : rows)
    if (text == row.name) return row.value;
  return std::nullopt;
}

template <class Value, std::size_t kRows>
std::vector<std::string> NamesOf(const NamedRow<Value> (&rows)[kRows]) {
  // Names keep the order of the table's rows.
  std::vector<std::string> names;
  for (const NamedRow<Value>& row : rows) names.emplace_back(row.name);
  return names;
}

}  // namespace

std::optional<FieldOrder> ParseFieldOrder(std::string_view text) { return Named(kFieldOrders, text); }
std::vector<std::string> FieldOrderNames() { return NamesOf(kFieldOrders); }
std::optional<PictureSignal> ParsePictureSignal(std::string_view text) { return Named(kPictureSignals, text); }
std::vector<std::string> PictureSignalNames() { return NamesOf(kPictureSignals); }

}  // namespace tessaly
