#pragma once
// What the user was told of failed saves in this run, so that one cause is
// told once: a folder that cannot be written fails every save alike, and a
// note dragged or sized fails at every step. A save that goes through makes
// the next failure worth telling again.
#include <string>

namespace tavlo::store {

class SaveFailures {
 public:
  // A note's save failed for cause: true when the user was already told of
  // it, for this note, or for the whole folder.
  bool NoteFailed(const std::string& cause, int note) {
    bool told = cause == cause_ && (folder_ || note == note_);
    cause_ = cause;
    note_ = note;
    return told;
  }
  // The settings file or a default file failed: true when already told.
  // Only these files go quiet so: a note that later fails alike is still
  // told of, since the user must learn that it was not kept.
  bool SettingsFailed(const std::string& cause) {
    bool told = cause == settingsCause_ || (folder_ && cause == cause_);
    settingsCause_ = cause;
    return told;
  }
  // The start found the folder unwritable, and said so.
  void FolderUnwritable(const std::string& cause) {
    *this = {};
    cause_ = cause;
    folder_ = true;
  }
  void Succeeded() { *this = {}; }

 private:
  std::string cause_;
  int note_ = 0;
  bool folder_ = false;
  std::string settingsCause_;
};

}  // namespace tavlo::store
