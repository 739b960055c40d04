#pragma once
// The bytes last made from some values, kept with them: made again only when
// the values differ. A note's save builds both its files' bytes to compare them
// with what is on disk, while most saves change only one file (a drag its
// place, an edit its text); the other file's bytes come from here.
#include <optional>
#include <string>
#include <utility>

namespace tavlo::format {

template <typename Values>
class BytesMemo {
 public:
  // make(values) must depend on nothing but the values.
  template <typename Make>
  const std::string& Of(Values values, Make make) {
    if (!values_ || !(*values_ == values)) {
      // Forgotten first: a make that throws leaves no stale pair behind.
      values_.reset();
      bytes_ = make(values);
      values_ = std::move(values);
    }
    return bytes_;
  }

 private:
  std::optional<Values> values_;
  std::string bytes_;
};

}  // namespace tavlo::format
