/*
 * Tests the frame cache by storing and fetching buffers under text keys. Frame buffers are copied
 * when stored while raw blocks are shared by reference, and two limits decide what goes: a budget
 * in bytes over everything and an optional cap on the number of frames. Fetching also counts as
 * use, so the order of the fetches in a test affects what a later store evicts. The last test runs
 * eight threads on one cache and looks for frames with mixed pixels.
 */
#include "tessaly/cache/frame_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/pixels.h"

namespace {

using tallyreel::host::FrixRef;
using tessaly::FrameCache;

// The null rectangle fills the whole frame. The caller gets the only reference.
FrixRef FilledFrame(tsRect bounds, uint32_t colour) {
  FrixRef frame(frixNew(&bounds));
  frixFillRect(frame.get(), nullptr, colour);
  return frame;
}

FrixRef RawBlock(uint32_t bytes, unsigned char fill = 0) {
  FrixRef block(frixNewRaw(bytes));
  std::memset(frixGetPixels(block.get()), fill, bytes);
  return block;
}

// The rows lie bottom up in memory, so the top line is the last row: with top 6 and bottom 16 it
// is row 9. The pixel is copied out with memcpy to avoid reading bytes through a pointer of
// another type.
uint32_t TopLeftPixel(Frix frame) {
  tsRect b;
  frixGetBounds(frame, &b);
  uint32_t pixel;
  std::memcpy(&pixel, static_cast<const unsigned char*>(frixGetPixels(frame)) + (b.bottom - b.top - 1) * frixGetRowbytes(frame), 4);
  return pixel;
}

// True when every pixel of the frame holds the same value: a torn copy shows as a mix.
bool IsUniform(Frix frame) {
  tsRect b;
  frixGetBounds(frame, &b);
  // Steps from row to row by rowbytes, so padding after a row's pixels is not compared.
  const auto* data = static_cast<const unsigned char*>(frixGetPixels(frame));
  for (int32_t row = 0; row < b.bottom - b.top; ++row)
    for (int32_t x = 0; x < b.right - b.left; ++x)
      if (std::memcmp(data + row * frixGetRowbytes(frame) + x * 4, data, 4) != 0) return false;
  return true;
}

TEST(FrameCache, KeepsACopyOfAFrameBufferSoTheOwnerMayReuseIt) {
  FrameCache cache;
  // The bounds do not start at 0, so a copy that kept only the 20 by 10 size would be noticed.
  FrixRef frame = FilledFrame({5, 6, 25, 16}, 0x000000FF);
  frixSetPixelAspectRatio(frame.get(), 0x000A000B);
  ASSERT_TRUE(cache.Store("frame", frame.get()));
  frixFillRect(frame.get(), nullptr, 0x00FF0000);  // the owner paints the next frame

  FrixRef fetched(cache.Fetch("frame"));
  ASSERT_TRUE(fetched);
  EXPECT_NE(fetched.get(), frame.get());
  // The fill colour has red in its low byte while memory holds blue first, so 0x000000FF reads
  // back as 0x00FF0000. The later blue fill would read back as 0x000000FF, which is how a shared
  // buffer would show.
  EXPECT_EQ(TopLeftPixel(fetched.get()), 0x00FF0000u) << "bytes blue, green, red of the red it was stored with";
  EXPECT_TRUE(IsUniform(fetched.get()));
  tsRect b;
  frixGetBounds(fetched.get(), &b);
  EXPECT_EQ((std::vector<int32_t>{b.left, b.top, b.right, b.bottom}), (std::vector<int32_t>{5, 6, 25, 16}));
  EXPECT_EQ(frixGetPixelAspectRatio(fetched.get()), 0x000A000Bu);
  EXPECT_EQ(cache.BytesHeld(), frixGetDataSize(frame.get()));
}

// The fetch returns the very block that was stored, without a copy. Unlike with a frame, writing
// to a raw block after storing it would change what the cache serves.
TEST(FrameCache, KeepsARawBlockByReferenceBeyondItsOwnersRelease) {
  FrameCache cache;
  FrixRef block = RawBlock(300, 0x5A);
  Frix stored = block.get();
  ASSERT_TRUE(cache.Store("mask", stored));
  block.reset();  // the owner lets go at once

  FrixRef fetched(cache.Fetch("mask"));
  ASSERT_EQ(fetched.get(), stored);
  const auto* bytes = static_cast<const unsigned char*>(frixGetPixels(fetched.get()));
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 300), std::vector<unsigned char>(300, 0x5A));
}

TEST(FrameCache, StoringUnderAKeyReplacesItsEntry) {
  FrameCache cache;
  FrixRef first = RawBlock(100, 1);
  FrixRef second = RawBlock(40, 2);
  cache.Store("k", first.get());
  cache.Store("k", second.get());
  FrixRef fetched(cache.Fetch("k"));
  EXPECT_EQ(fetched.get(), second.get());
  // 40 and not 140: the bytes of the replaced entry are given back.
  EXPECT_EQ(cache.BytesHeld(), 40u);
  EXPECT_EQ(cache.Counters().evictions, 0u) << "a replaced entry is not an eviction";
}

TEST(FrameCache, ClearDropsEveryEntryAndKeepsCounting) {
  FrameCache cache;
  FrixRef block = RawBlock(100, 1);
  cache.Store("a", block.get());
  // The temporary frame is gone after this statement; the cache has its own copy.
  cache.Store("b", FilledFrame({0, 0, 4, 4}, 0).get());
  cache.Clear();
  EXPECT_EQ(cache.BytesHeld(), 0u);
  EXPECT_EQ(cache.Fetch("a"), nullptr);
  EXPECT_EQ(cache.Fetch("b"), nullptr);
  cache.Store("a", block.get());
  FrixRef fetched(cache.Fetch("a"));
  EXPECT_EQ(fetched.get(), block.get()) << "a key cleared can be stored again";
  const tessaly::FrameCacheCounters counters = cache.Counters();
  // Two stores before the clear and one after it. The misses are the two fetches in between.
  EXPECT_EQ(counters.stores, 3u);
  EXPECT_EQ(counters.misses, 2u);
  EXPECT_EQ(counters.evictions, 0u) << "clearing is not evicting";
}

TEST(FrameCache, OnlyTheFirst36CharactersMakeTheKey) {
  FrameCache cache;
  const std::string key(36, 'a');
  FrixRef block = RawBlock(8);
  cache.Store((key + "-tail").c_str(), block.get());
  FrixRef fetched(cache.Fetch(key.c_str()));
  EXPECT_EQ(fetched.get(), block.get());
  // A key one character shorter is a different key; prefixes do not match.
  FrixRef shorter(cache.Fetch(key.substr(0, 35).c_str()));
  EXPECT_FALSE(shorter);
}

TEST(FrameCache, MissesAndRefusalsAreAnsweredWithoutAnEntry) {
  FrameCache cache;
  FrixRef block = RawBlock(8);
  EXPECT_EQ(cache.Fetch("absent"), nullptr);
  EXPECT_EQ(cache.Fetch(nullptr), nullptr);
  EXPECT_FALSE(cache.Store(nullptr, block.get()));
  EXPECT_FALSE(cache.Store("k", nullptr));
  const tessaly::FrameCacheCounters counters = cache.Counters();
  // Only the absent key counts as a miss. The fetch with a null key is refused without being
  // counted.
  EXPECT_EQ(counters.misses, 1u);
  EXPECT_EQ(counters.stores, 0u);
  EXPECT_EQ(cache.BytesHeld(), 0u);
}

// Three 100-byte blocks fill the budget exactly.
class SmallFrameCache : public testing::Test {
 protected:
  // The block's own reference ends with the statement, so the cache alone keeps it alive.
  void StoreBlock(const char* key) { cache_.Store(key, RawBlock(100).get()); }
  // Asking is not free of effects: it counts a hit or a miss, and a hit makes the key the most
  // recently used. Where these calls stand in a test therefore matters.
  bool Holds(const char* key) { return FrixRef(cache_.Fetch(key)).get() != nullptr; }

  FrameCache cache_{300};
};

// Fetching a turns the order a, b, c into b, c, a, from least to most recent. Storing d needs 100
// bytes beyond the full 300, so b goes and nothing else.
TEST_F(SmallFrameCache, EvictsTheLeastRecentlyUsedEntryFirst) {
  StoreBlock("a");
  StoreBlock("b");
  StoreBlock("c");
  ASSERT_TRUE(Holds("a"));  // now b is the least recently used
  StoreBlock("d");
  EXPECT_EQ(cache_.Counters().evictions, 1u);
  EXPECT_FALSE(Holds("b"));
  EXPECT_TRUE(Holds("a"));
  EXPECT_TRUE(Holds("c"));
  EXPECT_TRUE(Holds("d"));
  EXPECT_EQ(cache_.BytesHeld(), 300u);

  const tessaly::FrameCacheCounters counters = cache_.Counters();
  EXPECT_EQ(counters.stores, 4u);
  // Holds found a twice, c once and d once; b was the single miss.
  EXPECT_EQ(counters.hits, 4u);
  EXPECT_EQ(counters.misses, 1u);
}

// 301 bytes cannot fit in 300, yet Store answers true. The key's old block goes and b stays, which
// leaves 100 bytes, and none of this counts as an eviction.
TEST_F(SmallFrameCache, AnEntryLargerThanTheBudgetIsNotKeptAndDropsTheKeysOldEntry) {
  StoreBlock("a");
  StoreBlock("b");
  EXPECT_TRUE(cache_.Store("a", RawBlock(301).get()));
  EXPECT_FALSE(Holds("a")) << "the old entry would be stale";
  EXPECT_TRUE(Holds("b"));
  EXPECT_EQ(cache_.BytesHeld(), 100u);
  EXPECT_EQ(cache_.Counters().evictions, 0u);
}

// With 250 bytes to add, dropping one block leads to 450 and dropping two to 350, both above 300,
// so all three must go.
TEST_F(SmallFrameCache, ALargeEntryEvictsAsManyAsItNeeds) {
  StoreBlock("a");
  StoreBlock("b");
  StoreBlock("c");
  cache_.Store("big", RawBlock(250).get());
  EXPECT_EQ(cache_.Counters().evictions, 3u);
  EXPECT_TRUE(Holds("big"));
  EXPECT_EQ(cache_.BytesHeld(), 250u);
}

// Frames stored in turn under "f0", "f1", ... with raw blocks "m0" and "m1"
// stored first and fetched last, under a cap on the frames alone.
struct FrameCapCase {
  const char* name;
  // 0 means that no frame is kept.
  std::size_t mostFrames;
  int framesStored;
  std::vector<const char*> held;    // of the frames, what is still there
  std::vector<const char*> gone;
  // A frame turned away under a cap of 0 was not held, so it does not count here.
  std::uint64_t evictions;
};

// The same in red, green and blue, whichever order the pixel's bytes are in.
uint32_t Grey(int level) { return static_cast<uint32_t>(level) * 0x00010101u; }

class FramesAtMost : public testing::TestWithParam<FrameCapCase> {};

TEST_P(FramesAtMost, DropsTheLeastRecentFramesAndNoRawBlock) {
  const FrameCapCase& c = GetParam();
  FrameCache cache;  // a budget far above what is stored: only the cap evicts
  cache.Store("m0", RawBlock(64).get());
  cache.Store("m1", RawBlock(64).get());
  // Set after the raw blocks are stored, which do not count towards the cap.
  cache.KeepFramesAtMost(c.mostFrames);
  for (int i = 0; i < c.framesStored; ++i)
    EXPECT_TRUE(cache.Store(("f" + std::to_string(i)).c_str(), FilledFrame({0, 0, 4, 2}, Grey(i)).get()));
  for (const char* key : c.held) {
    FrixRef fetched(cache.Fetch(key));
    ASSERT_NE(fetched.get(), nullptr) << key;
    // key + 1 skips the f, so f2 must hold the grey of level 2. This shows that the entry is the
    // right frame and not just some frame.
    EXPECT_EQ(TopLeftPixel(fetched.get()), Grey(std::stoi(key + 1))) << key;
  }
  for (const char* key : c.gone) EXPECT_EQ(FrixRef(cache.Fetch(key)).get(), nullptr) << key;
  for (const char* key : {"m0", "m1"}) EXPECT_NE(FrixRef(cache.Fetch(key)).get(), nullptr) << key;
  EXPECT_EQ(cache.Counters().evictions, c.evictions);
}

// Case names become part of the test names, so they must be unique and made of letters, digits and
// underscores. In the case Two, four frames under a cap of 2 leave the last two and give two
// evictions.
INSTANTIATE_TEST_SUITE_P(FrameCache, FramesAtMost,
                         testing::Values(FrameCapCase{"None", 0, 3, {}, {"f0", "f1", "f2"}, 0},
                                         FrameCapCase{"One", 1, 3, {"f2"}, {"f0", "f1"}, 2},
                                         FrameCapCase{"Two", 2, 4, {"f2", "f3"}, {"f0", "f1"}, 2},
                                         FrameCapCase{"MoreThanStored", 5, 3, {"f0", "f1", "f2"}, {}, 0}),
                         [](const testing::TestParamInfo<FrameCapCase>& param) { return param.param.name; });

TEST(FrameCache, AFetchedFrameIsTheMostRecentAndACapSetLaterDropsTheOldestAtOnce) {
  FrameCache cache;
  for (const char* key : {"a", "b", "c"}) cache.Store(key, FilledFrame({0, 0, 2, 2}, 7).get());
  ASSERT_NE(FrixRef(cache.Fetch("a")).get(), nullptr);  // b is now the least recently used frame
  // Lowering the cap acts at once, without waiting for the next store: of b, c, a the first is
  // dropped.
  cache.KeepFramesAtMost(2);
  EXPECT_EQ(FrixRef(cache.Fetch("b")).get(), nullptr);
  EXPECT_NE(FrixRef(cache.Fetch("a")).get(), nullptr);
  EXPECT_NE(FrixRef(cache.Fetch("c")).get(), nullptr);
  cache.Store("d", FilledFrame({0, 0, 2, 2}, 7).get());  // a and c were fetched in that order: a goes
  EXPECT_EQ(FrixRef(cache.Fetch("a")).get(), nullptr);
  EXPECT_NE(FrixRef(cache.Fetch("c")).get(), nullptr);
  EXPECT_NE(FrixRef(cache.Fetch("d")).get(), nullptr);
  EXPECT_EQ(cache.BytesHeld(), 2 * frixGetDataSize(FilledFrame({0, 0, 2, 2}, 7).get()));
}

TEST(FrameCache, ServesManyThreadsStoringAndFetchingAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 400;
  constexpr int kKeys = 12;
  const tsRect bounds{0, 0, 17, 9};
  // Room for about half the keys, so that eviction runs alongside.
  FrameCache cache(6 * frixGetDataSize(FilledFrame(bounds, 0).get()));

  std::vector<std::thread> threads;
  // One slot per thread, so the threads can write their counts without a lock.
  std::vector<int> torn(kThreads, 0), fetches(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // The factor 7 gives the eight threads different starting keys: 0, 7, 2, 9 and so on.
        const std::string key = "key-" + std::to_string((t * 7 + round) % kKeys);
        // The number of keys is a multiple of 3, so a thread stores only keys whose number has the
        // same remainder by 3 as t, and fetches only the others. Whatever it fetches was stored by
        // another thread.
        if (round % 3 == 0) {
          // Rounds stay below 65536, so thread and round together give each stored frame its own
          // colour, and a mix of two frames would show.
          FrixRef frame = FilledFrame(bounds, static_cast<uint32_t>(t << 16 | round));
          cache.Store(key.c_str(), frame.get());
          frixFillRect(frame.get(), nullptr, 0);  // reused at once, as a render thread would
        } else {
          ++fetches[t];
          FrixRef fetched(cache.Fetch(key.c_str()));
          if (fetched && !IsUniform(fetched.get())) ++torn[t];
        }
      }
    });
  // The counts may be read only after all the threads have been joined.
  for (std::thread& thread : threads) thread.join();

  int allFetches = 0;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(torn[t], 0);
    allFetches += fetches[t];
  }
  const tessaly::FrameCacheCounters counters = cache.Counters();
  // Of 400 rounds, 134 store and 266 fetch, so eight threads make 2128 fetches, and each must have
  // been counted as a hit or a miss.
  EXPECT_EQ(counters.hits + counters.misses, static_cast<uint64_t>(allFetches));
  EXPECT_GT(counters.evictions, 0u);
  EXPECT_LE(cache.BytesHeld(), 6 * frixGetDataSize(FilledFrame(bounds, 0).get()));
}

}  // namespace
