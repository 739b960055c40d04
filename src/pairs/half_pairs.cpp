/*
 * Keeps one timed wait per pair key. Half starts or restarts it, DueIn tells when to look again,
 * and TakeSettled hands out a writable key once per wait, leaving its entry until End erases it.
 */
#include "pairs/half_pairs.h"

namespace tavlo::pairs {

bool HalfPairs::Half(const std::string& key, Waiting waiting, std::uint32_t now) {
  auto found = waiting_.find(key);
  if (found != waiting_.end() && found->second.datThere == waiting.datThere &&
      found->second.remaining == waiting.remaining)
    return false;  // nothing arrived: the wait goes on
  if (found != waiting_.end()) {
    // Something arrived for it: what it showed and whether it may write stay.
    found->second.datThere = waiting.datThere;
    found->second.remaining = std::move(waiting.remaining);
    found->second.since = now;
    // A restarted wait can settle again, even if TakeSettled had already given out this key.
    found->second.decided = false;
    return true;
  }
  waiting.since = now;
  waiting.decided = false;
  waiting_.emplace(key, std::move(waiting));
  return true;
}

const HalfPairs::Waiting* HalfPairs::Of(const std::string& key) const {
  auto found = waiting_.find(key);
  return found == waiting_.end() ? nullptr : &found->second;
}

std::optional<unsigned> HalfPairs::DueIn(std::uint32_t now) const {
  std::optional<unsigned> next;
  for (const auto& [key, waiting] : waiting_) {
    if (!waiting.mayWrite || waiting.decided) continue;
    // Unsigned subtraction survives the tick count's wrap: since 0xFFFFFF00 and now 0x100 give 512
    // waited, so 29488 left.
    std::uint32_t waited = now - waiting.since;
    unsigned left = waited >= kSettleMs ? 0 : static_cast<unsigned>(kSettleMs - waited);
    if (!next || left < *next) next = left;
  }
  return next;
}

std::vector<std::string> HalfPairs::TakeSettled(std::uint32_t now) {
  std::vector<std::string> settled;
  for (auto& [key, waiting] : waiting_)
    if (waiting.mayWrite && !waiting.decided && now - waiting.since >= kSettleMs) {
      // Marked rather than erased, so DueIn skips it while Half still sees unchanged content and
      // starts no new wait.
      waiting.decided = true;
      settled.push_back(key);
    }
  return settled;
}

std::vector<std::string> HalfPairs::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, waiting] : waiting_) keys.push_back(key);
  return keys;
}

}  // namespace tavlo::pairs
