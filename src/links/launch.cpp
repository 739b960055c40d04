// Launching a note's linked file through the shell.
#include "app/main_tavlo.h"
#include "links/link_rules.h"
#include "note/def_tavlo.h"

namespace tavlo {

void TfrmMain::LaunchLinkedFile(TfrmTavlo& note) {
  // The note's text is the argument only in argument mode 1; an unlinked note
  // hands its " " to the shell, which fails quietly.
  std::optional<std::string> parameters;
  if (note.FFlags.ArgumentMode() == 1) parameters = note.lbNaiyou.Caption();
  Services().shell.Execute(App().GetBackend().WindowHandle(note), note.FFileName, parameters,
                           links::FolderPart(note.FFileName));
}

void TfrmMain::mnu2Name1Click(ui::MenuItem& item) {
  TfrmTavlo* note = LinkMenuNote();
  if (!note) return;
  // The argument file's own folder, without the quote that opens the argument.
  std::string argument = item.Caption;
  // The menu is the main window's, and so is what the shell shows for it.
  Services().shell.Execute(App().GetBackend().WindowHandle(*this), note->FFileName, argument,
                           links::FolderPart(links::Unquoted(argument)));
}

}  // namespace tavlo
