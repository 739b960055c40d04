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
#include "note/def_tavlo.h"
#include "store/note_reader.h"

static_assert(TAVLO_MAX_NOTE_TEXT == tavlo::store::kMaxNoteTextBytes);

namespace tavlo {

namespace {

constexpr char kNotAvailable[] = "現在のVersionでは使用できません";
constexpr char kNotAvailableCaption[] = "ruvのTavlo";

// The commands RunNoteCommand carries out: the original table and the two
// that give a note's text in UTF-8. Reading a note's text answers in Text2,
// after the texts are reset, and is served apart.
bool IsCommandOfTable(std::int32_t code) {
  switch (code) {
    case TAVLO_CMD_VERSION:
    case TAVLO_CMD_CREATE:
    case TAVLO_CMD_SET_BOUNDS:
    case TAVLO_CMD_SET_FLAGS:
    case TAVLO_CMD_SET_TEXT:
    case TAVLO_CMD_SET_COLOR:
    case TAVLO_CMD_SET_FONT:
    case TAVLO_CMD_SET_TIMER:
    case TAVLO_CMD_SET_KEY:
    case TAVLO_CMD_FIND_BY_KEY:
    case TAVLO_CMD_APPEND_TEXT:
    case TAVLO_CMD_DELETE:
    case TAVLO_CMD_SET_TEXT_UTF8:
    case TAVLO_CMD_APPEND_TEXT_UTF8:
    case TAVLO_CMD_NOTE_AFTER:
      return true;
    default:
      return false;
  }
}

// Command 102: the piece of the note's text the client asked for, written into
// the block by the caller once the texts have been reset. Only reads.
std::int32_t ReadNoteText(TfrmMain& main, command::Block block,
                          std::optional<command::TextPiece>& answer) {
  if (main.FLoading) return TAVLO_RESULT_BUSY;
  TfrmTavlo* note = main.NoteByCommandReference(command::GetHandle(block));
  if (!note) return TAVLO_RESULT_NO_NOTE;
  answer = command::PieceOfText(command::ReadableUtf8(note->lbNaiyou.Caption()),
                                command::GetReadOffset(block));
  return answer ? TAVLO_RESULT_OK : TAVLO_RESULT_BAD_VALUE;
}

// Command 104: what the commands of the table set, read back from the note,
// written into the block by the caller once the texts have been reset.
std::int32_t ReadNote(TfrmMain& main, command::Block block,
                      std::optional<command::NoteFacts>& answer) {
  if (main.FLoading) return TAVLO_RESULT_BUSY;
  TfrmTavlo* note = main.NoteByCommandReference(command::GetHandle(block));
  if (!note) return TAVLO_RESULT_NO_NOTE;
  command::NoteFacts facts;
  facts.left = note->Left();
  facts.top = note->Top();
  facts.width = note->Width();
  facts.height = note->Height();
  facts.flags = note->FFlags.Word();
  facts.color = note->Color();
  facts.timerAt = note->FTimerAt;
  facts.number = note->Number();
  facts.key = note->FExternalName;
  // An unlinked note holds the name " ", which names no file.
  if (note->FFileName != store::kNoName) facts.fileName = note->FFileName;
  answer = std::move(facts);
  return TAVLO_RESULT_OK;
}

}  // namespace

void TfrmMain::CreateCommandBlock() {
  // References start somewhere new in every run, so one kept by a script from
  // an earlier run is unlikely to name a note of this one.
  FNextCommandReference = Services().clock.TickCount() * 2654435761u;
  FCommandBlock = Services().sharedMemory.Create(command::kBlockName, command::kBlockSize);
  // Without the block the program runs on; other programs just cannot reach it.
  if (!FCommandBlock) return;
  if (FCommandBlock->Bytes().size() < command::kBlockSize) {
    FCommandBlock.reset();
    return;
  }
  command::Initialise(FCommandBlock->Bytes().first<command::kBlockSize>(),
                      App().GetBackend().WindowHandle(*this));
}

void TfrmMain::CloseCommandBlock() { FCommandBlock.reset(); }

bool TfrmMain::MainWindowMessage(unsigned message, std::uintptr_t, std::intptr_t lParam) {
  if (message == command::kWmNoteCommand) {
    WMNoteCommand();
    return true;
  }
  if (message == WM_TRAYNOTIFY) {
    WMTrayNotify(lParam);
    return true;
  }
  return false;
}

std::uint32_t TfrmMain::CommandReference(TfrmTavlo& note) {
  if (note.FCommandReference == 0) {
    std::uint32_t reference;
    do {
      reference = FNextCommandReference++;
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
  if (!FCommandBlock || FServingCommand) return;
  FServingCommand = true;
  struct Served {
    bool& flag;
    ~Served() { flag = false; }
  } served{FServingCommand};

  command::Block block = FCommandBlock->Bytes().first<command::kBlockSize>();
  std::int32_t code = command::GetCode(block);
  std::exception_ptr failure;
  std::optional<command::TextPiece> piece;
  std::optional<command::NoteFacts> facts;
  try {
    if (IsCommandOfTable(code)) {
      command::SetCode(block, RunNoteCommand(code, block));
    } else if (code == TAVLO_CMD_READ_TEXT_UTF8) {
      command::SetCode(block, ReadNoteText(*this, block, piece));
    } else if (code == TAVLO_CMD_READ_NOTE) {
      command::SetCode(block, ReadNote(*this, block, facts));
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
  if (piece) command::PutTextPiece(block, *piece);
  if (facts) command::PutNote(block, *facts);
  if (failure) App().Guard([&] { std::rethrow_exception(failure); });
}

std::int32_t TfrmMain::RunNoteCommand(std::int32_t code, command::Block block) {
  if (code == TAVLO_CMD_VERSION) {
    command::SetHandle(block, 0);
    command::SetHandle(block, App().GetBackend().WindowHandle(*this));
    return TAVLO_RESULT_OK;
  }
  // The start-up load makes the notes one by one and works on the one it made
  // last; a note made or deleted in between would take its place.
  if (FLoading) return TAVLO_RESULT_BUSY;

  if (code == TAVLO_CMD_CREATE) {
    std::string file = command::GetShiftJisText1(block);
    if (!command::FitsOnOneLine(file)) return TAVLO_RESULT_BAD_VALUE;
    store::NoteRecord record;
    NewNoteDefaults(record);
    record.SkipSave = 0;
    record.Text = command::GetShiftJisText2(block);
    if (!store::FitsInNote(*record.Text)) return TAVLO_RESULT_BAD_VALUE;
    if (!file.empty()) record.FileName = file;
    auto newNote = [&]() -> std::uint32_t {
      return FNoteList.empty() ? 0 : CommandReference(*FNoteList.back());
    };
    TfrmTavlo* made;
    try {
      made = MakeNote(record);
    } catch (...) {
      // The note is on the screen, only its files are missing.
      command::SetHandle(block, newNote());
      throw;
    }
    command::SetHandle(block, made ? CommandReference(*made) : 0);
    return 0;
  }

  if (code == TAVLO_CMD_FIND_BY_KEY) {
    command::SetHandle(block, 0);
    std::string key = command::GetText2(block);
    for (TfrmTavlo* note : FNoteList) {
      if (command::SameShiftJisKey(note->FExternalName, key)) {
        command::SetHandle(block, CommandReference(*note));
        break;
      }
    }
    return TAVLO_RESULT_OK;
  }

  if (code == TAVLO_CMD_NOTE_AFTER) {
    // Only walks the list: what the client holds names where to go on from.
    std::uint32_t after = command::GetHandle(block);
    auto next = FNoteList.begin();
    if (after != 0) {
      TfrmTavlo* from = NoteByCommandReference(after);
      if (!from) return TAVLO_RESULT_NO_NOTE;
      next = std::find(FNoteList.begin(), FNoteList.end(), from) + 1;
    }
    command::SetHandle(block, next == FNoteList.end() ? 0 : CommandReference(**next));
    return TAVLO_RESULT_OK;
  }

  TfrmTavlo* note = NoteByCommandReference(command::GetHandle(block));
  if (!note) return TAVLO_RESULT_NO_NOTE;
  // Each command only stores the value and saves the note: the window shows
  // what it holds, and everything else reads the value where it next looks.
  switch (code) {
    case TAVLO_CMD_SET_BOUNDS: {
      command::Bounds bounds = command::GetBounds(block);
      note->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
      break;
    }
    case TAVLO_CMD_SET_FLAGS:
      note->FFlags = store::NoteFlags(command::GetFlags(block));
      // A timer given from outside must fire like one set in the dialog.
      if (note->FFlags.HasTimer()) Timer1.SetEnabled(true);
      break;
    case TAVLO_CMD_SET_TEXT: {
      std::string text = command::GetShiftJisText2(block);
      if (!store::FitsInNote(text)) return TAVLO_RESULT_BAD_VALUE;
      note->lbNaiyou.SetCaption(text);
      break;
    }
    case TAVLO_CMD_SET_TEXT_UTF8:
    case TAVLO_CMD_APPEND_TEXT_UTF8: {
      std::string text = command::GetText2(block);
      if (!IsValidUtf8(text)) return TAVLO_RESULT_BAD_VALUE;
      if (code == TAVLO_CMD_APPEND_TEXT_UTF8) text = note->lbNaiyou.Caption() + text;
      if (!store::FitsInNote(text)) return TAVLO_RESULT_BAD_VALUE;
      note->lbNaiyou.SetCaption(text);
      break;
    }
    case TAVLO_CMD_SET_COLOR:
      note->SetColor(command::GetColor(block));
      break;
    case TAVLO_CMD_SET_FONT: {
      command::FontInput input = command::GetFont(block);
      ui::Font font = note->lbNaiyou.Font();
      font.Name = ShiftJisToUtf8(input.name);
      font.Height = command::FontHeightForPoints(input.size);
      font.Color = input.color;
      font.Style = input.style;
      note->lbNaiyou.SetFont(font);
      note->lbNaiyou.SetParentFont(false);
      break;
    }
    case TAVLO_CMD_SET_TIMER: {
      double at = command::GetTimer(block);
      if (!command::IsStorableDateTime(at)) return TAVLO_RESULT_BAD_VALUE;
      note->FTimerAt = at;
      if (note->FFlags.HasTimer()) Timer1.SetEnabled(true);
      break;
    }
    case TAVLO_CMD_SET_KEY: {
      std::string key = command::GetShiftJisText2(block);
      if (!command::FitsOnOneLine(key)) return TAVLO_RESULT_BAD_VALUE;
      // An empty key is no key, which a note holds as a single space.
      note->FExternalName = key.empty() ? store::kNoName : key;
      break;
    }
    case TAVLO_CMD_APPEND_TEXT: {
      std::string text =
          command::AppendShiftJis(note->lbNaiyou.Caption(), command::GetText2(block));
      if (!store::FitsInNote(text)) return TAVLO_RESULT_BAD_VALUE;
      note->lbNaiyou.SetCaption(text);
      break;
    }
    case TAVLO_CMD_DELETE:
      DeleteNote(*note);
      return TAVLO_RESULT_OK;
    default:
      break;
  }
  SaveNote(*note);
  return TAVLO_RESULT_OK;
}

}  // namespace tavlo
