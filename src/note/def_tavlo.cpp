#include "note/def_tavlo.h"

#include "app/main_tavlo.h"
#include "base/shift_jis.h"

namespace tavlo {

namespace {
ui::FormStyle NoteStyle() {
  // Borderless, but with a frame the user drags to resize the note.
  return {.border = ui::BorderStyle::None,
          .sizingFrame = true,
          .minimizeBox = false,
          .systemMenu = false,
          // One window per note: its text is painted by the note window.
          .paintsLabels = true};
}

// Made once, not for every note: the default font's name and the editor's
// hint are too long to be held inside their strings, so each one made afresh
// costs an allocation.
const Font& NoteWindowFont() {
  static const Font font;
  return font;
}

const std::string& EditorHint() {
  static const std::string hint = "ESCキーか右クリックで確定します";
  return hint;
}
}  // namespace

TfrmTavlo::TfrmTavlo(ui::Application& app, TfrmMain& main)
    : ui::Form(app, "frmTavlo", NoteStyle()),
      FTimerSlots(main.FTimerSlots),
      FTimerSlot(FTimerSlots->Take()),
      lbNaiyou(*this, "lbNaiyou"),
      reNaiyou(*this, "reNaiyou"),
      FFlags(FTimerSlot.flags),
      FTimerAt(FTimerSlot.at),
      main_(main) {
  SetCaption("frmTavlo");
  SetFont(NoteWindowFont());
  SetHelpContext(3);
  SetMinTrackSize(kNoteMinWidth, kNoteMinHeight);

  lbNaiyou.SetFont(NoteWindowFont());
  lbNaiyou.SetAutoSize(false);
  lbNaiyou.SetShowHint(true);
  lbNaiyou.SetParentShowHint(false);
  lbNaiyou.SetTransparent(true);
  lbNaiyou.SetWordWrap(true);
  lbNaiyou.OnMouseDown = [this](ui::Control&, ui::MouseButton b, int x, int y) {
    lbNaiyouMouseDown(b, x, y);
  };
  lbNaiyou.OnMouseMove = [this](ui::Control&, int x, int y) { lbNaiyouMouseMove(x, y); };
  lbNaiyou.OnMouseUp = [this](ui::Control&, ui::MouseButton b, int x, int y) {
    lbNaiyouMouseUp(b, x, y);
  };

  lbNaiyou.OnDblClick = [this](ui::Control&) { main_.StartEdit(*this); };

  reNaiyou.SetVisible(false);
  reNaiyou.SetWordWrap(false);
  reNaiyou.SetHint(EditorHint());
  reNaiyou.SetShowHint(true);
  reNaiyou.OnKeyUp = [this](ui::Control&, int key) {
    if (key == ui::VK_ESCAPE_KEY) main_.CommitEdit(*this);
  };
  reNaiyou.OnMouseUp = [this](ui::Control&, ui::MouseButton, int, int) { main_.CommitEdit(*this); };

  OnResize = [this](ui::Control&) { FormResize(); };
  OnShow = [this](ui::Form&) { FormShow(); };
  OnDropFiles = [this](ui::Form&, const std::vector<std::string>& files) {
    main_.NoteDropFiles(*this, files);
  };
}

TfrmTavlo::~TfrmTavlo() { FTimerSlots->Give(FTimerSlot); }

void TfrmTavlo::lbNaiyouMouseDown(ui::MouseButton button, int x, int y) {
  if (button == ui::MouseButton::Right) {
    main_.BindNotePopup(*this);
    return;
  }
  FDragging = true;
  FDragX = x;
  FDragY = y;
}

void TfrmTavlo::lbNaiyouMouseMove(int x, int y) {
  if (!FDragging || (x == FDragX && y == FDragY)) return;
  // Top first, then Left: the grabbed point stays under the pointer, with no
  // threshold and no clamping to the screen.
  SetTop(Top() + (y - FDragY));
  SetLeft(Left() + (x - FDragX));
  StoreShownBounds();
}

void TfrmTavlo::lbNaiyouMouseUp(ui::MouseButton, int, int) {
  // While the notes load, the save is held back and written at the load's end.
  if (FDragging) main_.SaveNote(*this);
  FDragging = false;
  SetTopmost(false);
  if (FFlags.Hidden() || !main_.LayerShown(FFlags.Layer())) SetVisible(false);
}

void TfrmTavlo::ShowInFront() {
  // Onto the desktop when no monitor shows it, where the user looks for it.
  SetVisible(true);
  main_.BringOnScreen(*this);
  SetTopmost(true);
}

void TfrmTavlo::FormResize() {
  // Its frame dragged (or its size set by the program): the place the user
  // sees is the note's own from now on, also where it was only shown so
  // that a monitor reaches it.
  StoreShownBounds();
  if (!FSettingUp) main_.SaveNote(*this);
}

void TfrmTavlo::FormShow() {
  SetAcceptFiles(true);
  main_.BringOnScreen(*this);
}

const std::optional<std::string>& TfrmTavlo::ExternalNameShiftJis() {
  if (keyConvertedFrom_ != FExternalName) {
    keyShiftJis_ = Utf8ToShiftJis(FExternalName);
    keyConvertedFrom_ = FExternalName;
  }
  return keyShiftJis_;
}

}  // namespace tavlo
