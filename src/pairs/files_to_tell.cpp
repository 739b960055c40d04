/*
 * Queues files to be told, refusing a name already pending; after Take empties the queue, that
 * name is accepted again.
 */
#include "pairs/files_to_tell.h"

#include <algorithm>

#include "ui/timer.h"

namespace tavlo::pairs {

bool FilesToTell::Add(FileToTell file) {
  if (std::any_of(pending_.begin(), pending_.end(),
                  [&](const FileToTell& waiting) { return waiting.name == file.name; }))
    return false;
  pending_.push_back(std::move(file));
  return true;
}

}  // namespace tavlo::pairs
