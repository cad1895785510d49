// A host record pre-filled with a marker byte, so a test can see exactly
// which bytes a selector wrote.
#ifndef TESTS_ENTRY_HOST_RECORD_H
#define TESTS_ENTRY_HOST_RECORD_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tallyreel::testing {

inline constexpr std::uint8_t kMarker = 0xA5;

// How far past an aligned address every record starts. A build of the tests
// with TALLY_RECORD_SHIFT=1 puts every record at an odd address, which the
// host is free to do: its records are byte-packed.
#ifndef TALLY_RECORD_SHIFT
#define TALLY_RECORD_SHIFT 0
#endif
inline constexpr std::size_t kRecordShift = TALLY_RECORD_SHIFT;

class HostRecord {
 public:
  explicit HostRecord(std::size_t size) : size_(size), bytes_(kRecordShift + size, kMarker) {}

  void* data() { return bytes_.data() + kRecordShift; }
  std::size_t size() const { return size_; }
  std::uint8_t& operator[](std::size_t offset) { return bytes_.at(kRecordShift + offset); }

  template <class T>
  void Put(std::size_t offset, T value) {
    std::memcpy(&bytes_.at(kRecordShift + offset), &value, sizeof value);
  }
  template <class T>
  T Get(std::size_t offset) const {
    T value;
    std::memcpy(&value, &bytes_.at(kRecordShift + offset), sizeof value);
    return value;
  }

  // Every byte outside the given [offset, offset + width) spans still holds the marker.
  ::testing::AssertionResult MarkerOutside(std::vector<std::pair<std::size_t, std::size_t>> written) const {
    for (std::size_t i = 0; i < size_; ++i) {
      bool inside = false;
      for (auto [offset, width] : written) inside = inside || (i >= offset && i < offset + width);
      if (!inside && bytes_[kRecordShift + i] != kMarker)
        return ::testing::AssertionFailure() << "byte 0x" << std::hex << i << " changed";
    }
    return ::testing::AssertionSuccess();
  }

 private:
  std::size_t size_;
  std::vector<std::uint8_t> bytes_;
};

// The host's context chain, laid out at the offsets the host uses, ending in
// the given getSuiteBroker function.
class FakeHostContext {
 public:
  explicit FakeHostContext(const void* (*getSuiteBroker)()) : context_(0x40), services_(0x40), utilities_(0x48) {
    context_.Put<const void*>(0x0C, services_.data());
    services_.Put<const void*>(0x1C, utilities_.data());
    utilities_.Put<const void* (*)()>(0x38, getSuiteBroker);
  }
  void* get() { return context_.data(); }

 private:
  HostRecord context_, services_, utilities_;
};

}  // namespace tallyreel::testing

#endif
