#include "links/link_rules.h"

#include "base/convert.h"

namespace tavlo::links {

namespace {
constexpr char kImageHintHead[] = "ダブルクリックで";  // 16 bytes in Shift-JIS
constexpr size_t kButtonHintMost = 99;
}  // namespace

std::string FolderPart(std::string_view path) {
  // Walk character by character so that a trail byte is never a separator;
  // remember the last separator and the one before it.
  size_t last = std::string_view::npos, before = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    auto byte = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(byte)) {
      ++i;
      continue;
    }
    if (byte == '\\' || byte == ':') {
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
  return kImageHintHead + ExtractFileName(fileName) + "が起動します";
}

std::string ButtonHint(std::string_view imageHint) {
  std::string_view rest = imageHint.size() > 16 ? imageHint.substr(16) : std::string_view();
  return "クリックで" + std::string(rest.substr(0, kButtonHintMost));
}

}  // namespace tavlo::links
