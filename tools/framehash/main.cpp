// framehash: every frame of the leader in every case, hashed.
//   framehash MODULE --write FILE   writes the hashes
//   framehash MODULE --check FILE   compares with them; exit 1 on a difference
#include <cstdio>
#include <exception>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "tools/framehash/clip_frames.h"

namespace framehash = tallyreel::framehash;

namespace {

int Usage() {
  std::fputs("usage: framehash MODULE (--write | --check) FILE\n", stderr);
  // Kept apart from 1, which stands for a difference or a failed run.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string module = argv[1], mode = argv[2], path = argv[3];
  if (mode != "--write" && mode != "--check") return Usage();
  try {
    auto opened = tessaly::HostSession::Open(module, tessaly::kDefaultCacheBytes);
    if (!opened) throw std::runtime_error(opened.why());
    const std::unique_ptr<tessaly::HostSession> session = std::move(*opened);
    // Frame numbers 0 to count - 1, shared read-only by all the workers.
    std::vector<std::int64_t> frames(static_cast<std::size_t>(framehash::ClipFrameCount(*session)));
    std::iota(frames.begin(), frames.end(), 0);

    // One thread per case, all through the one cache, as a host renders.
    const auto cases = framehash::FrameCases();
    // Both vectors get their full size before a thread starts, so each worker writes only its own
    // element c and needs no lock.
    std::vector<std::vector<std::uint64_t>> hashes(cases.size());
    std::vector<std::exception_ptr> failures(cases.size());
    std::vector<std::thread> workers;
    for (std::size_t c = 0; c < cases.size(); ++c) {
      // c is captured by value because the loop goes on changing it while the thread runs.
      workers.emplace_back([&, c] {
        try {
          hashes[c] = framehash::HashFrames(*session, cases[c], frames);
        } catch (...) {
          // An exception leaving a thread function would end the process, so it is carried over to
          // the main thread.
          failures[c] = std::current_exception();
        }
      });
    }
    // Every worker must finish before a failure is rethrown, since they use the session and these
    // vectors by reference. If several failed, the first in case order is reported.
    for (auto& worker : workers) worker.join();
    for (const auto& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }

    if (mode == "--write") {
      // Opening truncates the file, so it waits until every case has been drawn; a failed draw
      // leaves the old hashes in place.
      std::ofstream out(path);
      out << "# case frame xxh3-64 of the visible bgrx pixels, top row first; rewritten by framehash --write\n";
      for (std::size_t c = 0; c < cases.size(); ++c)
        for (std::size_t f = 0; f < frames.size(); ++f) out << framehash::HashLine(cases[c], frames[f], hashes[c][f]) << '\n';
      if (!out) throw std::runtime_error("cannot write " + path);
      std::printf("wrote %zu hashes to %s\n", cases.size() * frames.size(), path.c_str());
      return 0;
    }
    const auto expected = framehash::ReadHashes(path);
    std::size_t differing = 0, compared = 0;
    for (std::size_t c = 0; c < cases.size(); ++c) {
      const auto found = expected.find(cases[c].name);
      for (std::size_t f = 0; f < frames.size(); ++f) {
        ++compared;
        // A case or frame absent from the file counts as a difference, so an empty file makes all
        // of them differ.
        const bool same = found != expected.end() && found->second.contains(frames[f]) &&
                          found->second.at(frames[f]) == hashes[c][f];
        if (same) continue;
        // Prints the new hash for the first 20 differences only, but counts them all.
        if (++differing <= 20) std::printf("differs: %s\n", framehash::HashLine(cases[c], frames[f], hashes[c][f]).c_str());
      }
    }
    std::printf("%zu of %zu frames differ\n", differing, compared);
    return differing == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "framehash: %s\n", error.what());
    return 1;
  }
}
