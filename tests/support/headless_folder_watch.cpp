/*
 * Gathers the changes a test reports until the program takes them in one batch. Report and
 * Overflow count only while watching; both go through Post, and Take clears the way for the next
 * message.
 */
#include "support/headless_folder_watch.h"

#include "ui/form.h"

namespace tavlo::testing {

bool HeadlessFolderWatch::Start(const std::string&, std::uint32_t window, unsigned message) {
  if (!watchable) return false;
  watching_ = true;
  window_ = window;
  message_ = message;
  return true;
}

void HeadlessFolderWatch::Report(const std::vector<std::string>& names) {
  if (!watching_) return;
  names_.insert(names.begin(), names.end());
  Post();
}

void HeadlessFolderWatch::Overflow() {
  if (!watching_) return;
  overflow_ = true;
  Post();
}

void HeadlessFolderWatch::Post() {
  // One message until the changes are taken, as the watcher thread posts.
  if (pending_) return;
  // Set before the window is notified: its handler runs within this call and may Take at once,
  // which must leave the flag cleared.
  pending_ = true;
  ++posted;
  for (ui::Form* form : backend_.forms)
    if (backend_.WindowHandle(*form) == window_) {
      form->NotifyUserMessage(message_, 0, 0);
      return;
    }
}

os::FolderChanges HeadlessFolderWatch::Take() {
  pending_ = false;
  os::FolderChanges changes{{names_.begin(), names_.end()}, overflow_};
  names_.clear();
  overflow_ = false;
  return changes;
}

}  // namespace tavlo::testing
