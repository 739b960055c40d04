// A note linked to a file: its icon or launch button, the link menu, and
// files dropped on a note or on the main window.
#include "app/main_tavlo.h"
#include "format/note_record.h"
#include "links/link_rules.h"
#include "note/def_tavlo.h"

namespace tavlo {

namespace {
constexpr int kLinkedHelpContext = 4;
// A note without a link: the help of the note window.
constexpr int kNoteHelpContext = 3;
// Width left to whichever of icon and button is hidden; the shown one carries the real width.
constexpr int kCollapsedWidth = 20;
constexpr int kReseatedMinSize = 40;

void Reseat(ui::Splitter& splitter) {
  splitter.Reseat();
  splitter.SetMinSize(kReseatedMinSize);
}
}  // namespace

void TfrmMain::UnlinkFile(TfrmTavlo& note) {
  // Freed after the event that runs now, which may be one of theirs (the
  // splitter's move saves the note, and that save may take a link changed
  // elsewhere).
  App().Release(std::move(note.FIconSplitter));
  App().Release(std::move(note.FIconImage));
  App().Release(std::move(note.FIconButton));
  note.FFileName = format::kNoName;
  note.SetHelpContext(kNoteHelpContext);
  note.lbNaiyou.SetAlign(Align::Client);
}

void TfrmMain::ShowFileLink(TfrmTavlo& note) {
  if (note.FFileName == format::kNoName) return;
  std::string file = note.FFileName;
  UnlinkFile(note);
  note.FFileName = file;
  note.lbNaiyou.SetAlign(Align::None);

  note.FIconImage = std::make_unique<ui::Image>(note, "Image1");
  ui::Image& image = *note.FIconImage;
  image.SetIconSource(note.FFileName);
  image.SetBounds(0, 0, note.FIconWidth, note.FIconHeight);
  image.SetAlign(Align::Left);
  image.SetHint(links::ImageHint(note.FFileName));
  image.SetShowHint(true);
  image.OnMouseDown = [this, &note](ui::Control&, ui::MouseButton b, int x, int y) {
    if (b == ui::MouseButton::Right)
      PrepareLinkMenu(note);
    else
      note.lbNaiyouMouseDown(b, x, y);  // the icon drags the note like its text
  };
  image.OnMouseMove = [&note](ui::Control&, int x, int y) { note.lbNaiyouMouseMove(x, y); };
  image.OnMouseUp = [&note](ui::Control&, ui::MouseButton b, int x, int y) {
    note.lbNaiyouMouseUp(b, x, y);
  };
  image.OnDblClick = [this, &note](ui::Control&) { LaunchLinkedFile(note); };

  note.FIconSplitter = std::make_unique<ui::Splitter>(note, "Splitter1");
  note.FIconSplitter->SetAlign(Align::Left);
  note.FIconSplitter->Reseat();
  note.FIconSplitter->OnMoved = [this, &note](ui::Control&) {
    if (!note.FSettingUp) SaveNote(note);
  };

  if (note.FFlags.ButtonMode()) ApplyButtonMode(note);
  note.lbNaiyou.SetAlign(Align::Client);
  note.SetHelpContext(kLinkedHelpContext);
}

void TfrmMain::LinkFile(TfrmTavlo& note, const std::string& file) {
  note.FFileName = file;
  ShowFileLink(note);  // nothing for an unlinked note
}

// Makes the shown control match the flag: swaps icon and button, or builds the button the first
// time it is wanted. An icon 48 wide passes 48 to the button through FIconWidth and shrinks to 20;
// switching back hands the width over the other way.
void TfrmMain::ApplyButtonMode(TfrmTavlo& note) {
  ui::Image* image = note.FIconImage.get();
  ui::Button* button = note.FIconButton.get();
  if (!image) return;
  if (!note.FFlags.ButtonMode()) {
    if (!button) return;
    note.lbNaiyou.SetAlign(Align::None);
    button->SetAlign(Align::None);
    button->SetVisible(false);
    note.FIconWidth = button->Width();
    button->SetWidth(kCollapsedWidth);
    image->SetBounds(0, 0, note.FIconWidth, note.FIconHeight);
    image->SetVisible(true);
    image->SetAlign(Align::Left);
  } else if (button) {
    note.lbNaiyou.SetAlign(Align::None);
    image->SetAlign(Align::None);
    image->SetVisible(false);
    note.FIconWidth = image->Width();
    image->SetWidth(kCollapsedWidth);
    button->SetBounds(0, 0, note.FIconWidth, button->Height());
    button->SetVisible(true);
    button->SetAlign(Align::Left);
  } else {
    note.lbNaiyou.SetAlign(Align::None);
    image->SetAlign(Align::None);
    // Read before the image is collapsed, or the button would come out 20 wide.
    note.FIconWidth = image->Width();
    image->SetWidth(kCollapsedWidth);
    image->SetVisible(false);
    note.FIconButton = std::make_unique<ui::Button>(note, "BitBtn1");
    button = note.FIconButton.get();
    button->SetBounds(0, 0, note.FIconWidth, image->Height());
    button->SetGlyphSource(image->IconSource());
    button->SetAlign(Align::Left);
    button->SetShowHint(true);
    button->SetHint(links::ButtonHint(image->Hint()));
    button->OnClick = [this, &note](ui::Control&) { LaunchLinkedFile(note); };
    button->OnMouseDown = [this, &note](ui::Control&, ui::MouseButton b, int, int) {
      if (b == ui::MouseButton::Right) PrepareLinkMenu(note);  // the button never drags
    };
    button->OnMouseMove = [&note](ui::Control&, int x, int y) { note.lbNaiyouMouseMove(x, y); };
    button->OnMouseUp = [&note](ui::Control&, ui::MouseButton b, int x, int y) {
      note.lbNaiyouMouseUp(b, x, y);
    };
  }
  if (note.FIconSplitter) Reseat(*note.FIconSplitter);
  note.lbNaiyou.SetAlign(Align::Client);
}

// Runs at a right press on icon or button and loads the shared PopupMenu2 with this note's state.
// The Tag remembers the note by its address for LinkMenuNote, which the menu's click handlers ask.
void TfrmMain::PrepareLinkMenu(TfrmTavlo& note) {
  PopupMenu2.Tag = reinterpret_cast<std::intptr_t>(&note);
  if (note.FIconImage) note.FIconImage->SetPopupMenu(&PopupMenu2);
  if (note.FIconButton) note.FIconButton->SetPopupMenu(&PopupMenu2);
  mnu2Button->SetChecked(note.FFlags.ButtonMode());
  mnu2AutoKido->SetChecked(note.FFlags.AutoLaunch());
  bool executable = links::IsExecutable(note.FFileName);
  // A file that is no .EXE or .LNK leaves just mode 3 to choose, in which a dropped file replaces
  // the link.
  for (size_t mode = 0; mode < 3; ++mode) mnu2ArgumentModes[mode]->Enabled = executable;
  mnu2ArgumentModes[3]->Enabled = true;
  for (ui::MenuItem* item : mnu2ArgumentModes) item->SetChecked(false);
  unsigned mode = note.FFlags.ArgumentMode();
  mnu2ArgumentModes[mode >= 1 && mode <= 3 ? mode : 0]->SetChecked(true);
  for (size_t k = 0; k < 3; ++k) {
    const std::string& recent = note.FRecentArgs[k];
    // The caption is also data: mnu2Name1Click hands it to the shell as the argument, quotes
    // included.
    mnu2Names[k]->Caption = recent;
    mnu2Names[k]->Visible = !recent.empty();
  }
}

// Callers check for null, since the note may be gone by the time an item is clicked.
TfrmTavlo* TfrmMain::LinkMenuNote() const { return FindNote(PopupMenu2.Tag); }

void TfrmMain::mnuShellClick() {
  TfrmTavlo* note = ServedNote();
  if (!note || !OpenDialog1.Execute(App())) return;
  if (!FindNote(reinterpret_cast<std::intptr_t>(note))) return;  // deleted meanwhile
  note->FFileName = OpenDialog1.FileName;
  ShowFileLink(*note);
  SaveNote(*note);
}

void TfrmMain::mnu2AutoKidoClick() {
  TfrmTavlo* note = LinkMenuNote();
  if (!note) return;
  // The item's check mark, set from the flag by PrepareLinkMenu, stands for the old state.
  note->FFlags.SetAutoLaunch(!mnu2AutoKido->Checked());
  SaveNote(*note);
}

void TfrmMain::mnu2NormalClick(ui::MenuItem& item) {
  TfrmTavlo* note = LinkMenuNote();
  if (!note) return;
  note->FFlags.SetArgumentMode(static_cast<unsigned>(item.Tag) & 7);
  SaveNote(*note);
}

void TfrmMain::mnu2ButtonClick() {
  TfrmTavlo* note = LinkMenuNote();
  if (!note) return;
  // The flag comes first because ApplyButtonMode reads it, and the save last because the swap may
  // change FIconWidth.
  note->FFlags.SetButtonMode(!mnu2Button->Checked());
  ApplyButtonMode(*note);
  SaveNote(*note);
}

void TfrmMain::NoteDropFiles(TfrmTavlo& note, const std::vector<std::string>& files) {
  if (files.empty()) return;
  unsigned mode = note.FFlags.ArgumentMode();
  if (note.FFileName == format::kNoName || mode == 3) {
    note.FFileName = files[0];
    ShowFileLink(note);
    SaveNote(note);
    note.SetHelpContext(kLinkedHelpContext);
    return;
  }
  if (mode == 1) {
    // The text reaches the note's files at its next save.
    note.lbNaiyou.SetCaption(files[0]);
    return;
  }
  const std::uint32_t owner = App().GetBackend().WindowHandle(note);
  const std::string program = note.FFileName;
  const auto reference = reinterpret_cast<std::intptr_t>(&note);
  std::string arguments;
  for (const std::string& file : files) {
    std::string quoted = links::Quoted(file);
    links::PushRecentArgument(note.FRecentArgs, quoted);
    if (mode == 0) {
      // A launch lets events run, and one of them may delete the note.
      Services().shell.Execute(owner, program, quoted, std::nullopt);
      if (!FindNote(reference)) return;
    } else {
      arguments += quoted + " ";
    }
  }
  if (mode == 2) Services().shell.Execute(owner, program, arguments, std::nullopt);
}

void TfrmMain::MainDropFiles(const std::vector<std::string>& files) {
  // Each file becomes a linked note; the placement rule makes them a cascade.
  for (const std::string& file : files) {
    format::NoteRecord record;
    NewNoteDefaults(record);
    record.FileName = file;
    CreateNote(record);
  }
}

}  // namespace tavlo
