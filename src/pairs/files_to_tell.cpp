#include "pairs/files_to_tell.h"

#include "ui/timer.h"

namespace tavlo::pairs {

bool FilesToTell::Add(FileToTell file) {
  if (!names_.insert(file.name).second) return false;
  pending_.push_back(std::move(file));
  return true;
}

}  // namespace tavlo::pairs
