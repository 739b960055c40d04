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
};

// A component stream that does not follow its format.
class StreamError : public TavloError {
 public:
  using TavloError::TavloError;
};

}  // namespace tavlo
