#pragma once
// The program's own failures. Their messages are shown to the user as they are
// (UTF-8, like every text of the program), so they are written for a person,
// in Japanese.
#include <stdexcept>
#include <string>

namespace tavlo {

class TavloError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that does not convert to the number or date it should hold.
class ConvertError : public TavloError {
 public:
  using TavloError::TavloError;
};

// A file that cannot be opened, read or written.
class FileError : public TavloError {
 public:
  using TavloError::TavloError;
  // The file systems' report: "what: path (cause)".
  FileError(const std::string& what, const std::string& path, const std::string& cause)
      : TavloError(what + ": " + path + " (" + cause + ")"), cause_(cause) {}
  // Why the system refused, without the file, so that two files refused for
  // one reason give the same cause; the whole message of an error made
  // without one.
  std::string Cause() const { return cause_.empty() ? what() : cause_; }

 private:
  std::string cause_;
};

// A file larger than its reader takes: read no further, since no later read
// would take it either.
class FileTooLargeError : public FileError {
 public:
  using FileError::FileError;
};

// A save that failed for a cause the user was already told of (a folder that
// cannot be written, or the same note failing the same way while dragged):
// callers still learn of the failure, the general error report shows nothing.
class RepeatedFileError : public FileError {
 public:
  using FileError::FileError;
};

// A component stream that does not follow its format.
class StreamError : public TavloError {
 public:
  using TavloError::TavloError;
};

}  // namespace tavlo
