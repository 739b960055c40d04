#pragma once
// A note on the desktop: a borderless window with a sizing frame, filled by a
// label that shows the note's text in its font on its colour. The window is the
// live form of the note; the store writes it out after every change.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/types.h"
#include "format/bytes_memo.h"
#include "format/line_list.h"
#include "format/note_flags.h"
#include "format/note_label_data.h"
#include "format/note_on_disk.h"
#include "format/note_read_forms.h"
#include "timer/timer_slots.h"
#include "ui/control.h"
#include "ui/form.h"

namespace tavlo {

class TfrmMain;

inline constexpr char kDefaultNoteText[] = "ダブルクリックで内容を入力してください";
inline constexpr int kNoteMinWidth = 36;
inline constexpr int kNoteMinHeight = 20;

class TfrmTavlo : public ui::Form {
 public:
  TfrmTavlo(ui::Application& app, TfrmMain& main);
  ~TfrmTavlo() override;

  TfrmMain& Main() const { return main_; }
  int Number() const { return static_cast<int>(Tag()); }

  // The note's place among every note's flags and timer (the first members,
  // so that FFlags and FTimerAt can stand for the slot's).
  std::shared_ptr<timer::TimerSlots> FTimerSlots;
  timer::TimerSlot& FTimerSlot;

  ui::Label lbNaiyou;
  ui::RichEdit reNaiyou;

  bool FSettingUp = true;
  // The note's own place and size: what its files hold, or what the user
  // last gave it here (a drag, the frame, a command, an arrangement). Every
  // save writes these. The window may show elsewhere, where this PC's
  // monitors reach it (TfrmMain::BringOnScreen): that place is this PC's
  // alone, and written it would move the note on every PC sharing its files.
  struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Bounds&) const = default;
  };
  Bounds FStoredBounds;
  // Where the window is now becomes the note's own place.
  void StoreShownBounds() { FStoredBounds = {Left(), Top(), Width(), Height()}; }
  bool FDragging = false;
  int FDragX = 0, FDragY = 0;
  std::string FFileName;
  // In the note's timer slot: the timer tick reads both for every note, once
  // a second.
  format::NoteFlags& FFlags;
  TDateTime& FTimerAt;
  // The link controls of a linked note; none until a file is linked.
  std::unique_ptr<ui::Image> FIconImage;
  std::unique_ptr<ui::Button> FIconButton;
  std::unique_ptr<ui::Splitter> FIconSplitter;
  std::array<std::string, 3> FRecentArgs;
  std::string FExternalName;
  // FExternalName as the command block compares it (Shift-JIS; none when
  // Shift-JIS cannot hold it), converted once for each key the note takes
  // rather than at every search among all notes.
  const std::optional<std::string>& ExternalNameShiftJis();
  // The bytes its text, font name, hint, link and key were read from at
  // start-up, written again for each of them no one has changed.
  format::NoteReadForms FReadForms;
  int FIconWidth = 0, FIconHeight = 0;
  // How other programs name this note (command/); 0 until one asks.
  std::uint32_t FCommandReference = 0;
  // The ".dat" file (name only) this note was read from at start-up, until
  // the load has written the note under its number; empty otherwise. Its
  // ".da2", when it had one of its own, is FLoadedFromDa2.
  std::string FLoadedFrom, FLoadedFromDa2;
  // What the one gate of a note's writes (TfrmMain::SaveNote) must know of
  // the note beyond its values:
  // - closed: deleted, or its files gone elsewhere; nothing writes it again,
  //   and code that held it across a nested loop asks FindNote first;
  // - a save held back while the notes loaded, which the load's end writes;
  // - while the editor is open, the text it opened with: the base of the
  //   commit, against which a text followed meanwhile (in the hidden label)
  //   and the user's are told apart.
  bool FClosed = false;
  bool FSaveHeld = false;
  std::optional<std::string> FEditBase;
  bool Editing() const { return reNaiyou.Visible(); }
  // The bytes of the note's two files as the program last read or wrote
  // them; a save writes only a file whose bytes would change.
  format::NoteOnDisk FOnDisk;
  // The bytes of each file as last made from the note's values (TfrmMain::NoteBytes).
  format::BytesMemo<format::LineList> FDa2Memo;
  format::BytesMemo<format::NoteLabelData> FDatMemo;
  // The names of its files when they are not "Label" N ".dat" / ".da2": a
  // sync engine's copy of a clash, a pair restored from the Recycle Bin. The
  // note keeps and saves under them until a start renumbers it; empty for a
  // note under its number's names.
  std::string FOwnDat, FOwnDa2;

  // Shown above every window, also when it is hidden or on a layer not
  // shown, until the user's next mouse release on it; its hidden bit and
  // layer stay as they are. A timer's 前面に出す and the notes list do this.
  void ShowInFront();

  // Handlers.
  void lbNaiyouMouseDown(ui::MouseButton button, int x, int y);
  void lbNaiyouMouseMove(int x, int y);
  // Put back among the other windows, and out of sight when its hidden bit
  // is set or its layer is not shown: a note brought to the front (ShowInFront)
  // stays there until this release on it.
  void lbNaiyouMouseUp(ui::MouseButton button, int x, int y);
  void FormResize();
  void FormShow();

 private:
  // The key ExternalNameShiftJis last converted, and what it gave.
  std::optional<std::string> keyConvertedFrom_;
  std::optional<std::string> keyShiftJis_;
  TfrmMain& main_;
};

}  // namespace tavlo
