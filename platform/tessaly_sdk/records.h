// The host's importer records: byte-packed, little-endian, fields at fixed
// offsets. Each field is named with its offset and type; Read and Write touch
// exactly that field's bytes and nothing around it.
#ifndef TESSALY_SDK_RECORDS_H
#define TESSALY_SDK_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/tessaly_sdk/suites.h"

namespace tessaly::records {

template <std::size_t Offset, class T>
struct Field {
  static_assert(std::is_trivially_copyable_v<T>);
  using type = T;
  static constexpr std::size_t offset = Offset;
  static constexpr std::size_t width = sizeof(T);
  static constexpr std::size_t end = Offset + sizeof(T);
};

template <class F>
typename F::type Read(const void* record) {
  typename F::type value;
  std::memcpy(&value, static_cast<const std::byte*>(record) + F::offset, F::width);
  return value;
}

template <class F>
void Write(void* record, typename F::type value) {
  std::memcpy(static_cast<std::byte*>(record) + F::offset, &value, F::width);
}

using GetSuiteBrokerFn = const SuiteBroker* (*)();

// The host chooses the sizes; the offsets are the contract.
namespace EntryContext {
using services = Field<0x0C, const void*>;  // -> HostServiceTable
inline constexpr std::size_t size = 0x40;
}  // namespace EntryContext

namespace HostServiceTable {
using utilities = Field<0x1C, const void*>;  // -> HostUtilityTable
inline constexpr std::size_t size = 0x40;
}  // namespace HostServiceTable

namespace HostUtilityTable {
using getSuiteBroker = Field<0x38, GetSuiteBrokerFn>;
inline constexpr std::size_t size = 0x48;
}  // namespace HostUtilityTable

namespace StartupInfo {
using word18 = Field<0x18, std::int32_t>;
using word1C = Field<0x1C, std::int32_t>;
using word20 = Field<0x20, std::int32_t>;
using word24 = Field<0x24, std::int32_t>;
using word28 = Field<0x28, std::int32_t>;  // the host's own; importers leave it
using word2C = Field<0x2C, std::int32_t>;
inline constexpr std::size_t size = 0x40;
}  // namespace StartupInfo

namespace FrameRequest {
using pixels      = Field<0x30, void*>;
using timeScale   = Field<0x48, std::int32_t>;
using time        = Field<0x58, std::int32_t>;
using settings    = Field<0x64, void*>;
using destination = Field<0xF4, Frix>;
inline constexpr std::size_t size = 0x100;
}  // namespace FrameRequest

namespace SettingsRequest {
using settings = Field<0x00, void*>;
using size     = Field<0x08, std::int32_t>;
inline constexpr std::size_t recordSize = 0x10;
}  // namespace SettingsRequest

namespace FormatDescription {
using fileType    = Field<0x000, std::uint32_t>;
using text0C      = Field<0x00C, std::uint8_t>;   // first byte of an empty text
using text10C     = Field<0x10C, std::uint8_t>;   // first byte of an empty text
inline constexpr std::size_t zeroBlockOffset = 0x12C;
inline constexpr std::size_t zeroBlockSize = 256;  // 0x12C to 0x22B
inline constexpr std::size_t size = 0x230;
}  // namespace FormatDescription

namespace PixelFormatDescription {
using pixelFormat = Field<0x08, std::uint32_t>;
inline constexpr std::size_t size = 0x10;
}  // namespace PixelFormatDescription

namespace ClipDescription {
using byte00        = Field<0x00, std::uint8_t>;
using byte01        = Field<0x01, std::uint8_t>;
using word0C        = Field<0x0C, std::uint16_t>;
using byte20        = Field<0x20, std::uint8_t>;
using timeScale     = Field<0xA2, std::int32_t>;
using frameDuration = Field<0xA6, std::int32_t>;
using clipDuration  = Field<0xAA, std::int32_t>;
using audioChannels = Field<0xAE, std::uint32_t>;
using sampleRate    = Field<0xB2, float>;
using sampleType    = Field<0xB6, std::uint32_t>;
using audioDuration = Field<0xBA, std::int64_t>;
using wordC2        = Field<0xC2, std::uint32_t>;
using privateData   = Field<0xC6, void*>;
inline constexpr std::size_t size = 0xD0;
}  // namespace ClipDescription

namespace AudioRequest {
using firstSample    = Field<0x00, std::int64_t>;
using sampleCount    = Field<0x08, std::uint32_t>;
using channelBuffers = Field<0x0C, float**>;
using plan           = Field<0x14, const void*>;
using settings       = Field<0x1C, const void*>;
inline constexpr std::size_t size = 0x28;
}  // namespace AudioRequest

}  // namespace tessaly::records

#endif
