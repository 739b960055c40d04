/*
 * Each Execute lets the back end edit a copy of the stored value inside a nested loop and writes
 * it back only when the back end returns true, so a false result leaves the member as it was.
 */
#include "ui/dialogs.h"

#include "ui/application.h"

namespace tavlo::ui {

bool FontDialog::Execute(Application& app) {
  tavlo::Font chosen = Font;
  Application::NestedLoop nested(app);
  if (!app.GetBackend().RunFontDialog(chosen)) return false;
  Font = chosen;
  return true;
}

bool ColorDialog::Execute(Application& app) {
  std::int32_t chosen = Color;
  Application::NestedLoop nested(app);
  if (!app.GetBackend().RunColorDialog(chosen)) return false;
  Color = chosen;
  return true;
}

bool OpenDialog::Execute(Application& app) {
  std::string chosen = FileName;
  Application::NestedLoop nested(app);
  if (!app.GetBackend().RunOpenDialog(chosen)) return false;
  FileName = chosen;
  return true;
}

}  // namespace tavlo::ui
