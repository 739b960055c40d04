#pragma once
// A small JSON document builder: values keep the order they were added in, so
// output is stable and reads in the order the tool means. Strings must be
// UTF-8 (see encoding.h); keys are the tool's own ASCII names.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavlo::notes {

class Json {
 public:
  Json() = default;  // null
  static Json Bool(bool value);
  static Json Int(std::int64_t value);
  // Shortest text that reads back as the same double; NaN and infinities,
  // which JSON cannot hold, become null.
  static Json Real(double value);
  // A number already written as JSON wants it (the caller vouches for it).
  static Json NumberText(std::string text);
  static Json String(std::string utf8);
  static Json Array();
  static Json Object();

  template <typename T, typename Make>
  static Json OrNull(const std::optional<T>& value, Make make) {
    return value ? make(*value) : Json();
  }

  // Appends to an object; returns *this for chaining.
  Json& Set(std::string key, Json value);
  // Appends to an array.
  Json& Push(Json value);

  // On one line, without spaces.
  std::string Compact() const;
  // Two spaces per level, a key and its value on one line.
  std::string Pretty() const;

 private:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  void Write(std::string& out, int indent) const;

  Kind kind_ = Kind::Null;
  std::string scalar_;  // number text, string, or "true"/"false"
  std::vector<Json> items_;
  std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace tavlo::notes
