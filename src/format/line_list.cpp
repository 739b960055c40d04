#include "format/line_list.h"

#include <algorithm>

#include "base/utf.h"

namespace tavlo::format {

namespace {
// Calls visit with each stored line of bytes, up to maxLines of them.
template <typename Visit>
void ForEachStoredLine(std::string_view bytes, size_t maxLines, Visit visit) {
  size_t count = 0, start = 0;
  for (size_t i = 0; i < bytes.size() && count < maxLines; ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    visit(bytes.substr(start, i - start));
    ++count;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A last line without a line end still counts; a file ending in a line end
  // has no empty line after it.
  if (start < bytes.size() && count < maxLines) visit(bytes.substr(start));
}
}  // namespace

std::vector<std::string_view> LineList::StoredLines(std::string_view bytes, size_t maxLines) {
  std::vector<std::string_view> lines;
  // A note's file holds about a dozen lines: room for them at once.
  lines.reserve(std::min<size_t>(maxLines, 16));
  ForEachStoredLine(bytes, maxLines, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

LineList LineList::Parse(std::string_view bytes) { return ParseHead(bytes, SIZE_MAX); }

LineList LineList::ParseHead(std::string_view bytes, size_t maxLines) {
  LineList list;
  list.lines_.reserve(std::min<size_t>(maxLines, 16));
  ForEachStoredLine(bytes, maxLines, [&](std::string_view line) {
    // Most lines are numbers: ASCII reads as itself and keeps no form.
    if (IsAscii(line)) {
      list.lines_.emplace_back(line);
      return;
    }
    ReadForm form;
    list.lines_.push_back(DecodeLine(line, form));
    if (form.Empty()) return;
    list.forms_.resize(list.lines_.size());
    list.forms_.back() = std::move(form);
  });
  return list;
}

void LineList::Append(std::string text, const ReadForm& form) {
  lines_.push_back(std::move(text));
  if (form.Empty()) return;
  forms_.resize(lines_.size());
  forms_.back() = form;
}

void LineList::Clear() {
  lines_.clear();
  forms_.clear();
}

const ReadForm& LineList::FormOf(size_t i) const {
  static const ReadForm none;
  return i < forms_.size() ? forms_[i] : none;
}

std::string LineList::Serialize() const {
  std::string out;
  size_t total = 0;
  for (const auto& line : lines_) total += line.size() + 2;
  out.reserve(total);
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += EncodeLine(lines_[i], FormOf(i));
    out += "\r\n";
  }
  return out;
}

const std::string& LineList::Get(size_t i) const {
  static const std::string empty;
  return i < lines_.size() ? lines_[i] : empty;
}

void LineList::Replace(size_t i, std::string text) {
  if (i < lines_.size()) lines_[i] = std::move(text);
}

std::string ReadSettingsLine(const LineList& settings, size_t i) {
  return ShiftJisCut(settings.Get(i), kSettingsLineReadBytes);
}

}  // namespace tavlo::format
