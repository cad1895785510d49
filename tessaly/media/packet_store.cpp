/*
 * Keeps packets in a map by frame, with a queue of their ages that decides which go first.
 */
#include "tessaly/media/packet_store.h"

namespace tessaly {

void PacketStore::Keep(std::int64_t original, media::PacketPtr packet) {
  bytes_ += static_cast<std::size_t>(packet->size);
  // Never kept already: new, or let go and coded again.
  packets_.emplace(original, std::move(packet));
  order_.push_back(original);
  // Ten packets of 3 MiB and a new one make 33 MiB, so one goes.
  while (bytes_ > kMostBytes && order_.size() > 1) {
    const auto oldest = packets_.find(order_.front());
    bytes_ -= static_cast<std::size_t>(oldest->second->size);
    packets_.erase(oldest);
    order_.pop_front();
  }
}

const AVPacket* PacketStore::Find(std::int64_t original) const {
  const auto kept = packets_.find(original);
  return kept == packets_.end() ? nullptr : kept->second.get();
}

}  // namespace tessaly
