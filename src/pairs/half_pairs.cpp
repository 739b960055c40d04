#include "pairs/half_pairs.h"

namespace tavlo::pairs {

bool HalfPairs::Half(const std::string& key, Waiting waiting) {
  auto found = waiting_.find(key);
  if (found != waiting_.end() && found->second.datThere == waiting.datThere &&
      found->second.remaining == waiting.remaining)
    return false;  // nothing arrived: the wait goes on
  if (found != waiting_.end()) {
    // Something arrived for it: what it showed and whether it may write stay.
    found->second.datThere = waiting.datThere;
    found->second.remaining = std::move(waiting.remaining);
    found->second.quietTicks = 0;
    return true;
  }
  waiting_.emplace(key, std::move(waiting));
  return true;
}

const HalfPairs::Waiting* HalfPairs::Of(const std::string& key) const {
  auto found = waiting_.find(key);
  return found == waiting_.end() ? nullptr : &found->second;
}

bool HalfPairs::AnyTicking() const {
  for (const auto& [key, waiting] : waiting_)
    if (waiting.mayWrite && waiting.quietTicks < kSettleTicks) return true;
  return false;
}

std::vector<std::string> HalfPairs::TakeSettled() {
  std::vector<std::string> settled;
  for (auto& [key, waiting] : waiting_)
    if (waiting.mayWrite && waiting.quietTicks < kSettleTicks && ++waiting.quietTicks >= kSettleTicks)
      settled.push_back(key);
  return settled;
}

std::vector<std::string> HalfPairs::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, waiting] : waiting_) keys.push_back(key);
  return keys;
}

}  // namespace tavlo::pairs
