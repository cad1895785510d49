/*
 * Holds the streaming 128-bit hash against libxxhash's one-shot XXH3 over the same bytes. Pieces
 * go into a HashValueMixerState through UpdateHashState, GetHashResult writes the digest into a
 * Guid, and DigestOf turns that into an array that can be compared. The other tests check that the
 * digest depends on the content and order of the bytes but not on how they were cut up.
 */
#include "platform/kelcore/hash.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using kelcore::utility::GetHashResult;
using kelcore::utility::Guid;
using kelcore::utility::HashValueMixerState;
using kelcore::utility::UpdateHashState;

using Bytes = std::vector<std::uint8_t>;
using Digest = std::array<std::uint8_t, 16>;

// Reads the bytes through GuidToBytes, so the comparison does not rest on how Guid is laid out.
Digest DigestOf(const Guid& guid) {
  std::uint8_t bytes[16];
  Guid::GuidToBytes(guid, bytes);
  Digest digest;
  std::memcpy(digest.data(), bytes, sizeof(bytes));
  return digest;
}

// Feeds the bytes in pieces of the given lengths (the last piece takes the rest).
Digest HashInPieces(const Bytes& bytes, const std::vector<std::size_t>& pieces) {
  HashValueMixerState state;
  std::size_t offset = 0;
  for (std::size_t length : pieces) {
    UpdateHashState(state, bytes.data() + offset, length);
    offset += length;
  }
  // The piece lengths may not add up to more than the input, or this unsigned subtraction would
  // wrap round.
  UpdateHashState(state, bytes.data() + offset, bytes.size() - offset);
  Guid guid;
  EXPECT_TRUE(GetHashResult(state, guid));
  return DigestOf(guid);
}

// With no pieces listed, everything goes in as the single remainder.
Digest Hash(const Bytes& bytes) { return HashInPieces(bytes, {}); }

Digest OneShotReference(const Bytes& bytes) {
  XXH128_canonical_t canonical;
  // The canonical form is big-endian on every machine, so the digests can be compared byte by
  // byte.
  XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
  Digest digest;
  std::memcpy(digest.data(), canonical.digest, digest.size());
  return digest;
}

// Pseudo-random bytes: no repeating period, so that no reordering of two
// chunks gives back the same byte string.
Bytes Pattern(std::size_t length) {
  // The same seed each time makes a shorter pattern a prefix of a longer one: Pattern(81) is
  // Pattern(82) without its last byte.
  Bytes bytes(length);
  std::mt19937 random(12345);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// 82 bytes is a frame identity; the longer ones cross the hash's internal
// block and buffer sizes, where a streaming fault would hide.
constexpr std::size_t kLengths[] = {0, 1, 16, 82, 128, 129, 240, 241, 1024, 5000};

TEST(Hash, EqualsLibraryOneShotDigestInCanonicalBytes) {
  for (std::size_t length : kLengths) {
    const Bytes bytes = Pattern(length);
    EXPECT_EQ(Hash(bytes), OneShotReference(bytes)) << "length " << length;
  }
  // A known text, byte for byte as libxxhash states it.
  const char* text = "LeaderHash";
  // strlen leaves out the terminating zero, so ten bytes are hashed.
  const Bytes leader(text, text + std::strlen(text));
  EXPECT_EQ(Hash(leader), OneShotReference(leader));
}

TEST(Hash, SameBytesSameDigestInFreshStates) {
  const Bytes bytes = Pattern(82);
  EXPECT_EQ(Hash(bytes), Hash(bytes));
  EXPECT_NE(Hash(bytes), Hash(Pattern(81)));
}

TEST(Hash, EverySingleByteChangeChangesTheDigest) {
  const Bytes original = Pattern(82);
  const Digest reference = Hash(original);
  for (std::size_t i = 0; i < original.size(); ++i) {
    // The three masks flip the lowest bit, the highest bit and all bits. None is zero, so the byte
    // really changes.
    for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
      Bytes changed = original;
      changed[i] ^= flip;
      EXPECT_NE(Hash(changed), reference) << "byte " << i << " flipped by " << int{flip};
    }
  }
}

TEST(Hash, SwappingTwoChunksChangesTheDigest) {
  const Bytes bytes = Pattern(82);
  const Digest inOrder = Hash(bytes);
  // Runs from 1 to 81 so that neither chunk is empty; an empty one would leave the order as it
  // was.
  for (std::size_t split = 1; split < bytes.size(); ++split) {
    HashValueMixerState state;
    UpdateHashState(state, bytes.data() + split, bytes.size() - split);
    UpdateHashState(state, bytes.data(), split);
    Guid guid;
    GetHashResult(state, guid);
    EXPECT_NE(DigestOf(guid), inOrder) << "split at " << split;
  }
}

TEST(Hash, FeedingInPiecesEqualsFeedingAtOnce) {
  for (std::size_t length : kLengths) {
    const Bytes bytes = Pattern(length);
    const Digest atOnce = Hash(bytes);
    // Both ends are included, so an empty first piece and an empty remainder are tried too.
    for (std::size_t split = 0; split <= length; ++split) {
      ASSERT_EQ(HashInPieces(bytes, {split}), atOnce) << "length " << length << " split " << split;
    }
  }
  // The seventeen fields of a frame identity, as the frame path feeds them.
  const Bytes identity = Pattern(82);
  // The sixteen lengths listed add up to 78, and the remainder supplies the last field of 4 bytes.
  EXPECT_EQ(HashInPieces(identity, {10, 4, 4, 4, 4, 4, 4, 8, 1, 1, 1, 4, 8, 4, 1, 16}), Hash(identity));
  // Irregular pieces through a long input, including empty ones.
  const Bytes longInput = Pattern(5000);
  std::vector<std::size_t> pieces;
  std::mt19937 random(7);
  // The total is below 4500 before the last piece, which adds at most 299, so the pieces stay
  // within the 5000 bytes.
  for (std::size_t total = 0; total < 4500;) {
    pieces.push_back(random() % 300);
    total += pieces.back();
  }
  EXPECT_EQ(HashInPieces(longInput, pieces), Hash(longInput));
}

TEST(Hash, EmptyAndNullUpdatesFeedNothing) {
  const Bytes bytes = Pattern(82);
  HashValueMixerState state;
  UpdateHashState(state, nullptr, 0);
  UpdateHashState(state, bytes.data(), 40);
  // A valid pointer with length 0 must do as little as a null one.
  UpdateHashState(state, bytes.data() + 40, 0);
  UpdateHashState(state, nullptr, 0);
  UpdateHashState(state, bytes.data() + 40, 42);
  Guid guid;
  GetHashResult(state, guid);
  EXPECT_EQ(DigestOf(guid), Hash(bytes));

  // A state that was fed nothing still gives a result: the digest of empty input.
  HashValueMixerState untouched;
  UpdateHashState(untouched, nullptr, 0);
  GetHashResult(untouched, guid);
  EXPECT_EQ(DigestOf(guid), OneShotReference({}));
}

TEST(Guid, StartsZeroAndGivesItsBytesBackInOrder) {
  Guid guid;
  EXPECT_EQ(DigestOf(guid), Digest{});
  // The values run from 3 to 198, all different and all within a byte, so any swap of two bytes
  // would show.
  for (int i = 0; i < 16; ++i) guid.value[i] = static_cast<std::uint8_t>(i * 13 + 3);
  const Digest bytes = DigestOf(guid);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], i * 13 + 3) << "byte " << i;
}

}  // namespace
