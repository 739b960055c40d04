#include "pc_settings/start_with_windows.h"

#include "base/convert.h"
#include "base/utf.h"

namespace tavlo::pc_settings {

namespace {

// The case Windows folds file names to, for the letters a path may hold.
char32_t FoldCase(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c == '/') return '\\';
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;         // Latin-1
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;       // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                     // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;                   // full-width Latin
  return c;
}

std::string Folded(std::string_view path) {
  std::string out;
  for (size_t i = 0; i < path.size();) {
    CodePoint c = NextCodePoint(path, i);
    AppendUtf8(out, FoldCase(c.value));
    i += c.length;
  }
  return out;
}

}  // namespace

std::string CommandProgram(std::string_view command) {
  std::string text = Trim(command);
  if (!text.empty() && text.front() == '"') {
    size_t end = text.find('"', 1);
    return text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  // Unquoted, a path with blanks in it is still one path: it ends at the
  // first ".exe" that a blank or the end follows.
  std::string upper = UpperCase(text);
  for (size_t at = upper.find(".EXE"); at != std::string::npos; at = upper.find(".EXE", at + 1)) {
    size_t end = at + 4;
    if (end == text.size() || text[end] == ' ' || text[end] == '\t') return text.substr(0, end);
  }
  return text;
}

bool SamePath(std::string_view a, std::string_view b) { return Folded(a) == Folded(b); }

bool SwitchedOff(const std::optional<std::string>& approved) {
  return approved && !approved->empty() && static_cast<unsigned char>((*approved)[0]) == 0x03;
}

StartWithWindows::StartWithWindows(os::UserRegistry& registry, os::StartupFolder* startupFolder,
                                   os::FileSystem& files, const std::string& exePath)
    : registry_(registry),
      startupFolder_(startupFolder),
      files_(files),
      exe_(files.FullLongPath(exePath)) {}

bool StartWithWindows::RunStartsThis() {
  std::optional<std::string> command = registry_.ReadText(kRunKey, kRunValueName);
  if (!command) return false;
  std::string program = CommandProgram(*command);
  return !program.empty() && SamePath(files_.FullLongPath(program), exe_);
}

std::vector<std::string> StartWithWindows::ShortcutsToThis() {
  std::vector<std::string> found;
  if (!startupFolder_) return found;
  for (const os::StartupFolder::Shortcut& shortcut : startupFolder_->Shortcuts())
    if (!shortcut.target.empty() && SamePath(files_.FullLongPath(shortcut.target), exe_))
      found.push_back(shortcut.path);
  return found;
}

bool StartWithWindows::On() {
  if (RunStartsThis() && !SwitchedOff(registry_.ReadBytes(kStartupApprovedKey, kRunValueName)))
    return true;
  return !ShortcutsToThis().empty();
}

bool StartWithWindows::Set(bool on) {
  bool done = true;
  if (on) {
    // Until the entry is written, the shortcuts are what starts the program.
    if (!registry_.WriteText(kRunKey, kRunValueName, "\"" + exe_ + "\"")) return false;
    // The Task Manager counts an entry it holds no mark for as switched on.
    if (SwitchedOff(registry_.ReadBytes(kStartupApprovedKey, kRunValueName)))
      done = registry_.DeleteValue(kStartupApprovedKey, kRunValueName);
  } else if (RunStartsThis()) {
    done = registry_.DeleteValue(kRunKey, kRunValueName);
  }
  // A shortcut as well as the entry would start the program twice.
  for (const std::string& shortcut : ShortcutsToThis())
    done = startupFolder_->Remove(shortcut) && done;
  return done;
}

}  // namespace tavlo::pc_settings
