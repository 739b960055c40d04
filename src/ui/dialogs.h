#pragma once
// The common dialogs. The font and colour dialogs also hold the program's
// default note font and colour between uses, and are stored as such.
#include <string>

#include "base/font.h"
#include "base/types.h"

namespace tavlo::ui {

class Application;

class FontDialog {
 public:
  // Runs the dialog on Font; true when the user confirmed, Font then holds the choice.
  bool Execute(Application& app);
  tavlo::Font Font;
  int MinFontSize = 0;
  int MaxFontSize = 0;
  // Where the dialog sat on its form in the designer; kept only to be stored again.
  int DesignLeft = 0;
  int DesignTop = 0;
};

class ColorDialog {
 public:
  bool Execute(Application& app);
  TColor Color = clBlack;
  bool Ctl3D = true;
  int DesignLeft = 0;
  int DesignTop = 0;
};

// Asks for a file to open.
class OpenDialog {
 public:
  bool Execute(Application& app);
  std::string FileName;
};

}  // namespace tavlo::ui
