/*
 * Builds a tree of Json values and writes it as text. The factories set kind_, which decides
 * whether Write uses scalar_, items_ or members_; Set therefore belongs on an object and Push on
 * an array. Compact and Pretty share the recursive Write and differ only in the indent they start
 * with.
 */
#include "json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavlo::notes {

namespace {
void WriteString(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void NewLine(std::string& out, int indent) {
  if (indent < 0) return;
  out += '\n';
  out.append(static_cast<size_t>(indent) * 2, ' ');
}
}  // namespace

Json Json::Bool(bool value) {
  Json j;
  j.kind_ = Kind::Bool;
  j.scalar_ = value ? "true" : "false";
  return j;
}

Json Json::Int(std::int64_t value) { return NumberText(std::to_string(value)); }

Json Json::Real(double value) {
  if (!std::isfinite(value)) return Json();
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
  // to_chars writes no terminating zero; result.ptr marks the end.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return NumberText(std::string(buffer, result.ptr));
}

Json Json::NumberText(std::string text) {
  Json j;
  j.kind_ = Kind::Number;
  j.scalar_ = std::move(text);
  return j;
}

Json Json::String(std::string utf8) {
  Json j;
  j.kind_ = Kind::String;
  j.scalar_ = std::move(utf8);
  return j;
}

Json Json::Array() {
  Json j;
  j.kind_ = Kind::Array;
  return j;
}

Json Json::Object() {
  Json j;
  j.kind_ = Kind::Object;
  return j;
}

Json& Json::Set(std::string key, Json value) {
  // Keys are not compared: setting one twice writes it twice.
  members_.emplace_back(std::move(key), std::move(value));
  return *this;
}

Json& Json::Push(Json value) {
  items_.push_back(std::move(value));
  return *this;
}

std::string Json::Compact() const {
  std::string out;
  Write(out, -1);
  return out;
}

std::string Json::Pretty() const {
  std::string out;
  Write(out, 0);
  return out;
}

// indent < 0: compact.
void Json::Write(std::string& out, int indent) const {
  // -1 is passed down unchanged, so compact stays compact at every depth. In Pretty, the 1 in
  // {"a":[1]} is written at level 2, after four spaces.
  const int inner = indent < 0 ? -1 : indent + 1;
  switch (kind_) {
    case Kind::Null:
      out += "null";
      return;
    case Kind::Bool:
    case Kind::Number:
      out += scalar_;
      return;
    case Kind::String:
      WriteString(out, scalar_);
      return;
    case Kind::Array:
      out += '[';
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ',';
        NewLine(out, inner);
        items_[i].Write(out, inner);
      }
      // The closing bracket goes back to the container's own level; an empty array stays "[]" on
      // one line.
      if (!items_.empty()) NewLine(out, indent);
      out += ']';
      return;
    case Kind::Object:
      out += '{';
      for (size_t i = 0; i < members_.size(); ++i) {
        if (i) out += ',';
        NewLine(out, inner);
        WriteString(out, members_[i].first);
        out += indent < 0 ? ":" : ": ";
        members_[i].second.Write(out, inner);
      }
      if (!members_.empty()) NewLine(out, indent);
      out += '}';
      return;
  }
}

}  // namespace tavlo::notes
