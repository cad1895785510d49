// A host for the dialog in this process: a started module, and selector 38
// on a settings buffer that can sit at an odd address, as a byte-packed host
// record may.
#ifndef TESTS_DIALOG_DIALOG_HOST_H
#define TESTS_DIALOG_DIALOG_HOST_H

#include <array>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "leader/leader_settings.h"
#include "platform/kellum/automation.h"
#include "tests/entry/host_record.h"

namespace tallyreel::testing {

inline const void* RefuseBroker() { return nullptr; }

// 24 settings bytes at an odd address inside a larger block.
class SettingsBuffer {
 public:
  SettingsBuffer() { block_.fill(0); }
  explicit SettingsBuffer(const LeaderSettings& settings) : SettingsBuffer() { Set(settings); }

  void* data() { return block_.data() + 1; }
  std::uint8_t& operator[](std::size_t offset) { return block_.at(1 + offset); }
  LeaderSettings Get() const {
    LeaderSettings settings;
    std::memcpy(&settings, block_.data() + 1, sizeof settings);
    return settings;
  }
  void Set(const LeaderSettings& settings) { std::memcpy(block_.data() + 1, &settings, sizeof settings); }
  std::uint32_t Colour(std::size_t offset) const {
    std::uint32_t value;
    std::memcpy(&value, block_.data() + 1 + offset, sizeof value);
    return value;
  }
  bool operator==(const SettingsBuffer& other) const { return block_ == other.block_; }

 private:
  std::array<std::uint8_t, 32> block_;
};

inline bool SameSettings(const LeaderSettings& a, const LeaderSettings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace tallyreel::testing

#endif
