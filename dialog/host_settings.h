// The fields of the host's settings buffer as the dialog edits them. The
// buffer is byte-packed and may sit at any address, so a colour is read and
// written through copies, never through a wider reference bound to it.
#ifndef DIALOG_HOST_SETTINGS_H
#define DIALOG_HOST_SETTINGS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "leader/leader_settings.h"

namespace tallyreel {

// The host's settings bytes, which the dialog edits in place while it runs.
using HostSettingsBytes = std::span<std::byte, sizeof(LeaderSettings)>;

class ColourField {
 public:
  explicit ColourField(std::byte* address) : address_(address) {}
  std::uint32_t Load() const {
    std::uint32_t value;
    std::memcpy(&value, address_, sizeof value);
    return value;
  }
  void Store(std::uint32_t value) const { std::memcpy(address_, &value, sizeof value); }

 private:
  std::byte* address_;
};

}  // namespace tallyreel

#endif
