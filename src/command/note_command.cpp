// Serving other programs: the command block they write a command into, and
// the message by which they ask the main window to carry it out.
//
// The block's texts are Shift-JIS for every command of the original table, as
// peers have always written them, and UTF-8 for the commands from 100 on; the
// notes hold UTF-8, so each text is converted where it is read.
#include <algorithm>
#include <exception>
#include <optional>

#include "app/main_tavlo.h"
#include "base/shift_jis.h"
#include "base/utf.h"
#include "command/command_server.h"
#include "format/note_reader.h"
#include "note/def_tavlo.h"
#include "format/note_text.h"

static_assert(TAVLO_MAX_NOTE_TEXT == tavlo::format::kMaxNoteTextBytes);

namespace tavlo {

namespace {

constexpr char kNotAvailable[] = "現在のVersionでは使用できません";
constexpr char kNotAvailableCaption[] = "ruvのTavlo";

// A command being carried out: the block it came in and, for a command on a
// note, the note its handle names.
struct Serving {
  TfrmMain& main;
  command::Block block;
  TfrmTavlo* note = nullptr;
  // What a reading command answers in the text areas. Every command ends with
  // both areas reset, which would wipe an answer put there while it ran, so
  // the answer waits here and goes into the block after the reset.
  std::optional<command::TextPiece> piece{};
  std::optional<command::NoteFacts> facts{};
};

// What a command needs before its handler runs.
enum class Needs {
  Nothing,  // served even while the notes load
  Notes,    // the note list, which the start-up load is still making
  Note,     // the open note the block's handle names
};

struct CommandRow {
  std::int32_t code;
  Needs needs;
  std::int32_t (*run)(Serving&);
};

std::int32_t Version(Serving& s) {
  command::SetHandle(s.block, 0);
  command::SetHandle(s.block, s.main.App().GetBackend().WindowHandle(s.main));
  return TAVLO_RESULT_OK;
}

std::int32_t Create(Serving& s) {
  std::string file = command::GetShiftJisText1(s.block);
  if (!command::FitsOnOneLine(file)) return TAVLO_RESULT_BAD_VALUE;
  format::NoteRecord record;
  s.main.NewNoteDefaults(record);
  record.SkipSave = 0;
  record.Text = command::GetShiftJisText2(s.block);
  if (!format::FitsInNote(*record.Text)) return TAVLO_RESULT_BAD_VALUE;
  if (!file.empty()) record.FileName = file;
  auto newNote = [&]() -> std::uint32_t {
    return s.main.FNoteList.empty() ? 0 : s.main.CommandReference(*s.main.FNoteList.back());
  };
  TfrmTavlo* made;
  try {
    made = s.main.MakeNote(record);
  } catch (...) {
    // The note is on the screen, only its files are missing.
    command::SetHandle(s.block, newNote());
    throw;
  }
  command::SetHandle(s.block, made ? s.main.CommandReference(*made) : 0);
  return TAVLO_RESULT_OK;
}

std::int32_t FindByKey(Serving& s) {
  command::SetHandle(s.block, 0);
  command::ClientKey key(command::GetText2(s.block));
  for (TfrmTavlo* note : s.main.FNoteList) {
    if (key.Names(note->ExternalNameShiftJis())) {
      command::SetHandle(s.block, s.main.CommandReference(*note));
      break;
    }
  }
  return TAVLO_RESULT_OK;
}

std::int32_t NoteAfter(Serving& s) {
  // Only walks the list: what the client holds names where to go on from.
  const std::vector<TfrmTavlo*>& notes = s.main.FNoteList;
  std::uint32_t after = command::GetHandle(s.block);
  auto next = notes.begin();
  if (after != 0) {
    TfrmTavlo* from = s.main.NoteByCommandReference(after);
    if (!from) return TAVLO_RESULT_NO_NOTE;
    next = std::find(notes.begin(), notes.end(), from) + 1;
  }
  command::SetHandle(s.block, next == notes.end() ? 0 : s.main.CommandReference(**next));
  return TAVLO_RESULT_OK;
}

// Each command that changes a note only stores the value and saves the note:
// the window shows what it holds, and everything else reads the value where
// it next looks.
std::int32_t Saved(Serving& s) {
  s.main.SaveNote(*s.note);
  return TAVLO_RESULT_OK;
}

std::int32_t SetBounds(Serving& s) {
  command::Bounds bounds = command::GetBounds(s.block);
  s.note->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
  s.note->StoreShownBounds();
  return Saved(s);
}

std::int32_t SetFlags(Serving& s) {
  s.note->FFlags = format::NoteFlags(command::GetFlags(s.block));
  // A timer given from outside must fire like one set in the dialog.
  if (s.note->FFlags.HasTimer()) s.main.Timer1.SetEnabled(true);
  return Saved(s);
}

std::int32_t SetText(Serving& s) {
  std::string text = command::GetShiftJisText2(s.block);
  if (!format::FitsInNote(text)) return TAVLO_RESULT_BAD_VALUE;
  s.note->lbNaiyou.SetCaption(text);
  return Saved(s);
}

std::int32_t AppendText(Serving& s) {
  std::string text =
      command::AppendShiftJis(s.note->lbNaiyou.Caption(), command::GetText2(s.block));
  if (!format::FitsInNote(text)) return TAVLO_RESULT_BAD_VALUE;
  s.note->lbNaiyou.SetCaption(text);
  return Saved(s);
}

std::int32_t PutUtf8Text(Serving& s, bool append) {
  std::string text = command::GetText2(s.block);
  if (!IsValidUtf8(text)) return TAVLO_RESULT_BAD_VALUE;
  if (append) text = s.note->lbNaiyou.Caption() + text;
  if (!format::FitsInNote(text)) return TAVLO_RESULT_BAD_VALUE;
  s.note->lbNaiyou.SetCaption(text);
  return Saved(s);
}
std::int32_t SetTextUtf8(Serving& s) { return PutUtf8Text(s, false); }
std::int32_t AppendTextUtf8(Serving& s) { return PutUtf8Text(s, true); }

std::int32_t SetColor(Serving& s) {
  s.note->SetColor(command::GetColor(s.block));
  return Saved(s);
}

std::int32_t SetFont(Serving& s) {
  command::FontInput input = command::GetFont(s.block);
  Font font = s.note->lbNaiyou.Font();
  font.Name = ShiftJisToUtf8(input.name);
  font.Height = command::FontHeightForPoints(input.size);
  font.Color = input.color;
  font.Style = input.style;
  s.note->lbNaiyou.SetFont(font);
  s.note->lbNaiyou.SetParentFont(false);
  return Saved(s);
}

std::int32_t SetTimer(Serving& s) {
  double at = command::GetTimer(s.block);
  if (!command::IsStorableDateTime(at)) return TAVLO_RESULT_BAD_VALUE;
  s.note->FTimerAt = at;
  if (s.note->FFlags.HasTimer()) s.main.Timer1.SetEnabled(true);
  return Saved(s);
}

std::int32_t SetKey(Serving& s) {
  std::string key = command::GetShiftJisText2(s.block);
  if (!command::FitsOnOneLine(key)) return TAVLO_RESULT_BAD_VALUE;
  // An empty key is no key, which a note holds as a single space.
  s.note->FExternalName = key.empty() ? format::kNoName : key;
  return Saved(s);
}

std::int32_t Delete(Serving& s) {
  s.main.DeleteNote(*s.note);
  return TAVLO_RESULT_OK;
}

// A linked file's name in UTF-8, which may come in pieces: once it is whole,
// the note is linked to it the way a note made with a file name is.
std::int32_t SetFileUtf8(Serving& s) {
  command::FileNamePieces::Result taken =
      s.main.FCommands->fileNamePieces.Take(command::GetHandle(s.block), command::GetFileNamePiece(s.block));
  switch (taken.outcome) {
    case command::FileNamePieces::Outcome::More:
      return TAVLO_RESULT_OK;
    case command::FileNamePieces::Outcome::Refused:
      return TAVLO_RESULT_BAD_VALUE;
    case command::FileNamePieces::Outcome::Whole:
      break;
  }
  s.main.LinkFile(*s.note, taken.name);
  return Saved(s);
}

// The piece of the note's text the client asked for. Only reads.
std::int32_t ReadTextUtf8(Serving& s) {
  s.piece = command::PieceOfText(command::ReadableUtf8(s.note->lbNaiyou.Caption()),
                                 command::GetReadOffset(s.block));
  return s.piece ? TAVLO_RESULT_OK : TAVLO_RESULT_BAD_VALUE;
}

// What the commands that change a note set, read back from it.
std::int32_t ReadNote(Serving& s) {
  const TfrmTavlo& note = *s.note;
  command::NoteFacts facts;
  facts.left = note.Left();
  facts.top = note.Top();
  facts.width = note.Width();
  facts.height = note.Height();
  facts.flags = note.FFlags.Word();
  facts.color = note.Color();
  facts.timerAt = note.FTimerAt;
  facts.number = note.Number();
  facts.key = note.FExternalName;
  // An unlinked note holds the name " ", which names no file.
  if (note.FFileName != format::kNoName) facts.fileName = note.FFileName;
  s.facts = std::move(facts);
  return TAVLO_RESULT_OK;
}

// Every command the program serves, each with its handler above; any other
// code is answered with a box. A new command is one more row.
constexpr CommandRow kCommands[] = {
    {TAVLO_CMD_VERSION, Needs::Nothing, Version},
    {TAVLO_CMD_CREATE, Needs::Notes, Create},
    {TAVLO_CMD_SET_BOUNDS, Needs::Note, SetBounds},
    {TAVLO_CMD_SET_FLAGS, Needs::Note, SetFlags},
    {TAVLO_CMD_SET_TEXT, Needs::Note, SetText},
    {TAVLO_CMD_SET_COLOR, Needs::Note, SetColor},
    {TAVLO_CMD_SET_FONT, Needs::Note, SetFont},
    {TAVLO_CMD_SET_TIMER, Needs::Note, SetTimer},
    {TAVLO_CMD_SET_KEY, Needs::Note, SetKey},
    {TAVLO_CMD_FIND_BY_KEY, Needs::Notes, FindByKey},
    {TAVLO_CMD_APPEND_TEXT, Needs::Note, AppendText},
    {TAVLO_CMD_DELETE, Needs::Note, Delete},
    {TAVLO_CMD_SET_TEXT_UTF8, Needs::Note, SetTextUtf8},
    {TAVLO_CMD_APPEND_TEXT_UTF8, Needs::Note, AppendTextUtf8},
    {TAVLO_CMD_READ_TEXT_UTF8, Needs::Note, ReadTextUtf8},
    {TAVLO_CMD_NOTE_AFTER, Needs::Notes, NoteAfter},
    {TAVLO_CMD_READ_NOTE, Needs::Note, ReadNote},
    {TAVLO_CMD_SET_FILE_UTF8, Needs::Note, SetFileUtf8},
};

const CommandRow* FindCommand(std::int32_t code) {
  for (const CommandRow& row : kCommands)
    if (row.code == code) return &row;
  return nullptr;
}

std::int32_t Serve(const CommandRow& row, Serving& s) {
  // The start-up load makes the notes one by one and works on the one it made
  // last; a note made or deleted in between would take its place.
  if (row.needs != Needs::Nothing && s.main.FLoading) return TAVLO_RESULT_BUSY;
  if (row.needs == Needs::Note) {
    s.note = s.main.NoteByCommandReference(command::GetHandle(s.block));
    if (!s.note) return TAVLO_RESULT_NO_NOTE;
  }
  return row.run(s);
}

}  // namespace

void TfrmMain::CreateCommandBlock() {
  // References start somewhere new in every run, so one kept by a script from
  // an earlier run is unlikely to name a note of this one.
  FCommands->nextReference = Services().clock.TickCount() * 2654435761u;
  FCommands->block = Services().sharedMemory.Create(command::kBlockName, command::kBlockSize);
  // Without the block the program runs on; other programs just cannot reach it.
  if (!FCommands->block) return;
  if (FCommands->block->Bytes().size() < command::kBlockSize) {
    FCommands->block.reset();
    return;
  }
  command::Initialise(FCommands->block->Bytes().first<command::kBlockSize>(),
                      App().GetBackend().WindowHandle(*this));
}

void TfrmMain::CloseCommandBlock() { FCommands->block.reset(); }

bool TfrmMain::MainWindowMessage(unsigned message, std::uintptr_t, std::intptr_t lParam) {
  if (message == command::kWmNoteCommand) {
    WMNoteCommand();
    return true;
  }
  if (message == WM_TRAYNOTIFY) {
    WMTrayNotify(lParam);
    return true;
  }
  if (message == WM_FOLDERCHANGED) {
    WMFolderChanged();
    return true;
  }
  return false;
}

std::uint32_t TfrmMain::CommandReference(TfrmTavlo& note) {
  if (note.FCommandReference == 0) {
    std::uint32_t reference;
    do {
      reference = FCommands->nextReference++;
    } while (reference == 0 || NoteByCommandReference(reference));
    note.FCommandReference = reference;
  }
  return note.FCommandReference;
}

TfrmTavlo* TfrmMain::NoteByCommandReference(std::uint32_t reference) const {
  if (reference == 0) return nullptr;
  for (TfrmTavlo* note : FNoteList)
    if (note->FCommandReference == reference) return note;
  return nullptr;
}

void TfrmMain::WMNoteCommand() {
  // A command that arrives while another is being served (from inside its
  // message box, or while a new note is painted) would overwrite inputs and
  // results the first one still uses, or delete the note it works on: it is
  // left alone, and so are the block and the notes.
  if (!FCommands->block || FCommands->serving) return;
  FCommands->serving = true;
  struct Served {
    bool& flag;
    ~Served() { flag = false; }
  } served{FCommands->serving};

  command::Block block = FCommands->block->Bytes().first<command::kBlockSize>();
  std::int32_t code = command::GetCode(block);
  Serving serving{*this, block};
  std::exception_ptr failure;
  try {
    if (const CommandRow* row = FindCommand(code)) {
      command::SetCode(block, Serve(*row, serving));
    } else {
      SetForeground();
      App().ShowMessageBox(kNotAvailable, kNotAvailableCaption, ui::mbOK | ui::mbSetForeground);
    }
  } catch (const std::exception&) {
    // The note keeps the change but its files do not: the sender must not
    // read success, and the user is told below, as for any failed save.
    command::SetCode(block, TAVLO_RESULT_NOT_SAVED);
    failure = std::current_exception();
  }
  command::ResetTexts(block);
  if (serving.piece) command::PutTextPiece(block, *serving.piece);
  if (serving.facts) command::PutNote(block, *serving.facts);
  if (failure) App().Guard([&] { std::rethrow_exception(failure); });
}

}  // namespace tavlo
