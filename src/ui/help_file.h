#pragma once
// Which file F1 opens. The program names an old-style help file, whose viewer
// current Windows no longer has; the package brings a plain-text guide
// instead. Where the help file is missing and the guide is there, the guide
// is opened as the user's own program for text files opens it.
#include <functional>
#include <string>

namespace tavlo::ui {

inline constexpr char kGuideFile[] = "使い方.txt";

struct HelpTarget {
  enum Kind { HelpViewer, Guide } kind = HelpViewer;
  std::string file;  // a bare name, beside the executable
};

// exists: whether a file of that bare name lies beside the executable.
inline HelpTarget ChooseHelpTarget(const std::string& helpFile,
                                   const std::function<bool(const std::string&)>& exists) {
  if (!exists(helpFile) && exists(kGuideFile)) return {HelpTarget::Guide, kGuideFile};
  // With neither, the help viewer is asked as ever and says what it says.
  return {HelpTarget::HelpViewer, helpFile};
}

}  // namespace tavlo::ui
