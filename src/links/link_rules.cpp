#include "links/link_rules.h"

#include "base/convert.h"
#include "base/shift_jis.h"

namespace tavlo::links {

namespace {
constexpr char kImageHintHead[] = "ダブルクリックで";
constexpr size_t kImageHintHeadBytes = 16;  // kImageHintHead in Shift-JIS
constexpr size_t kButtonHintMost = 99;
}  // namespace

std::string FolderPart(std::string_view path) {
  // The last separator and the one before it.
  size_t last = std::string_view::npos, before = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' || path[i] == ':') {
      before = last;
      last = i;
    }
  }
  if (last == std::string_view::npos) return {};
  if (path[last] == ':') return std::string(path.substr(0, last + 1));
  bool keepBackslash = last == 0 || (before != std::string_view::npos && before == last - 1);
  return std::string(path.substr(0, keepBackslash ? last + 1 : last));
}

bool IsExecutable(std::string_view fileName) {
  std::string ext = UpperCase(ExtractFileExt(fileName));
  return ext == ".EXE" || ext == ".LNK";
}

void PushRecentArgument(std::array<std::string, 3>& recent, const std::string& quotedPath) {
  if (recent[0].empty()) {
    recent[0] = quotedPath;
  } else if (recent[1].empty()) {
    recent[1] = recent[0];
    recent[0] = quotedPath;
  } else {
    recent[2] = recent[1];
    recent[1] = recent[0];
    recent[0] = quotedPath;
  }
}

std::string Unquoted(std::string_view argument) {
  if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
    return std::string(argument.substr(1, argument.size() - 2));
  if (!argument.empty() && argument.front() == '"') return std::string(argument.substr(1));
  return std::string(argument);
}

std::string ImageHint(std::string_view fileName) {
  // The name after the last "\\" or ":" only: a "/" is part of the name, as
  // in a URL ("http://host/page" hints "//host/page").
  size_t last = fileName.find_last_of("\\:");
  std::string_view name = last == std::string_view::npos ? fileName : fileName.substr(last + 1);
  return kImageHintHead + std::string(name) + "が起動します";
}

std::string ButtonHint(std::string_view imageHint) {
  // Counted in Shift-JIS bytes, as the hint always was.
  return "クリックで" + ShiftJisHead(ShiftJisTail(imageHint, kImageHintHeadBytes), kButtonHintMost);
}

}  // namespace tavlo::links
