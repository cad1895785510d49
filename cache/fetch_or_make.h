// The making turn for whatever the host's frame cache keeps under a key:
// fetched when it is there, else made by one thread at a time and stored.
#ifndef CACHE_FETCH_OR_MAKE_H
#define CACHE_FETCH_OR_MAKE_H

#include <optional>

#include "cache/cache_key.h"
#include "cache/making_gate.h"

namespace tallyreel {

// fetch() and make() answer a value that tests true when it holds the entry;
// store(value) is given what make() made, and only when it tests true, so a
// failure is never stored and the next caller tries again. Without a key
// nothing is cached: the entry is made, and neither fetched nor stored.
//
// Render threads miss the same entry side by side (a held picture's frames,
// one mask for many frames): the first makes it while the others wait, then
// fetch what it stored. The cache is asked again once the turn is ours,
// waited or not, since another thread may have stored the entry just after
// our first miss.
template <class Fetch, class Make, class Store>
auto FetchOrMake(const std::optional<LeaderFrameKey>& key, Fetch&& fetch, Make&& make, Store&& store) {
  if (!key) return make();
  if (auto found = fetch()) return found;
  MakingGate::Turn turn = TheMakingGate().Enter(*key);
  if (auto found = fetch()) return found;
  turn.MissedAfterWaiting();
  auto made = make();
  if (made) store(made);
  return made;
}

}  // namespace tallyreel

#endif
