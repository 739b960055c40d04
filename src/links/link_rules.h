#pragma once
// The rules of file links as plain functions: folders, executables, the
// recent-argument list and the hints of the link controls.
#include <array>
#include <string>
#include <string_view>

namespace tavlo::links {

// The working directory for a path: up to its last '\\' or ':', keeping the backslash of a drive
// root or of a leading "\\\\"; empty when there is none.
// C:\Tools\app.exe → C:\Tools; C:\app.exe → C:\; C:app.exe → C:.
std::string FolderPart(std::string_view path);

// ".EXE" or ".LNK" in any letter case: only these take arguments from the menu.
bool IsExecutable(std::string_view fileName);

// Newest first; the oldest of three falls off. No duplicate check.
void PushRecentArgument(std::array<std::string, 3>& recent, const std::string& quotedPath);

// "\"path\"" for a path.
inline std::string Quoted(const std::string& path) { return "\"" + path + "\""; }
// The path inside a quoted argument.
std::string Unquoted(std::string_view argument);

std::string ImageHint(std::string_view fileName);
std::string ButtonHint(std::string_view imageHint);

}  // namespace tavlo::links
