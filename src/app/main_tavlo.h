#pragma once
// The main window: the program's controller. It owns the note list, the
// settings, the menus, the timers and the dialogs, and carries the program's
// operations. Each operation is defined in the room of its subsystem
// (store/, note/, layers/, ...); this header is where they meet.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "format/line_list.h"
#include "format/note_on_disk.h"
#include "format/settings_lines.h"
#include "os/services.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/timer.h"

namespace tavlo {

class TfrmTavlo;
class TfrmPropTavlo;
namespace pc_settings {
class HotKeys;
}
class TfrmIchiran;
namespace command {
struct CommandServer;
}
namespace os {
class FolderListing;
}
namespace format {
struct EngineCopy;
struct NoteFilePair;
struct SwitchOwner;
struct NoteFilesRead;
struct NoteLabelData;
struct NoteRecord;
}  // namespace format
namespace timer {
class TimerSlots;
}
namespace knowledge {
class FolderKnowledge;
struct TakenFiles;
}  // namespace knowledge
namespace pairs {
class HalfPairs;
class FilesToTell;
class EngineCopies;
}  // namespace pairs
namespace store {
class FolderFollow;
class NoteNumbers;
class SaveFailures;
class NoteLabelStream;
}

inline constexpr char kAppTitle[] = "ruvのTavlo Ver1.33";
inline constexpr char kMutexName[] = "ruvtavlo";
inline constexpr char kHelpFile[] = "Tavlo.Hlp";
// The tray icon's callback message (WM_USER + 400).
inline constexpr unsigned WM_TRAYNOTIFY = 0x400 + 400;
// The folder watch's message: the program folder changed (WM_USER + 410,
// clear of the command interface's range).
inline constexpr unsigned WM_FOLDERCHANGED = 0x400 + 410;

class TfrmMain : public ui::Form {
 public:
  TfrmMain(ui::Application& app, os::Services& services);
  ~TfrmMain() override;

  os::Services& Services() const { return services_; }

  // ---- Lifecycle (app/) ----
  void FormCreate();
  void FormShow();
  // The exit sequence.
  void FormClose();
  // The exit sequence when the loop ended without it; the note list freed.
  void FormDestroy();
  void Timer2Timer();
  void btEndClick();
  void mnuAboutCreditClick();
  // The greeting the credit item shows after this many clicks.
  static const std::string& CreditGreeting(int clicks);

  // ---- The end of the program and of the session (app/exit.cpp) ----
  // Every note still in editing committed whole (CommitEditInFull), with no
  // other event let in between. quiet: a failed save shows no box.
  void CommitOpenEdits(bool quiet);
  // What ending the program does, whatever ends it (終, the tray menu's
  // 終了, the end of the Windows session, a message loop that stopped): open
  // edits committed, the tray icon removed, "font.dat", "color.dat" and the
  // settings written, the command block closed. Runs once; each step runs
  // even when one before it failed. quiet: failures show no box.
  void ExitSequence(bool quiet);
  // The Windows session may end: yes, with every open edit committed, since
  // the program may be stopped without another word.
  bool WMQueryEndSession();
  // The session ends (ending) or goes on after all.
  void WMEndSession(bool ending);

  // ---- Keeping windows within reach (app/on_screen.cpp) ----
  // Moves a window that no monitor shows into the work area of the nearest
  // monitor, keeping its size; true when it moved. A note moved so keeps its
  // own place for its files, until the user places it here.
  bool BringOnScreen(ui::Form& window);
  // The monitors changed: every window shown is brought within reach.
  void WMDisplayChange();

  // ---- Tray icon (app/tray_icon.cpp) ----
  void AddTrayIcon();
  void RemoveTrayIcon();
  void WMTrayNotify(std::intptr_t mouseMessage);
  // The main window visible and in front, whether it was hidden or not: the
  // tray icon's left click, and what another start of the program asks for.
  void ShowMainWindow();
  void btHideClick();

  // ---- Settings (store/settings.cpp; the file's lines in format/settings_lines.h) ----
  void LoadSettings();
  void SaveSettings();
  // The values the settings file keeps, as the window has them now.
  format::SettingsValues CurrentSettings() const;
  void ApplySettings(const format::SettingsValues& values);
  // "font.dat" and "color.dat", written at every exit.
  // Writes the program's file `name` unless it already holds these bytes.
  void WriteIfChanged(const char* name, const std::string& bytes);
  void WriteDefaultFiles();
  // Throws the failed write of a settings or default file again, or
  // RepeatedFileError when the user was already told of that cause: for the
  // whole folder at start-up, or for one of these files (FSaveFailures).
  [[noreturn]] void SettingsWriteFailed(const FileError& error);
  // The settings buffer in the current format after an import of older notes.
  void ConvertLegacySettings();

  // ---- Notes on disk (store/note_store.cpp, store/note_recycle.cpp; their files: format/) ----
  void NewNoteDefaults(format::NoteRecord& record);
  void NoteToRecord(TfrmTavlo& note, format::NoteRecord& record);
  // The inverse: the record's values on the note window (its text when the
  // record has one; the font when it names one); consumes its strings.
  void ApplyRecord(TfrmTavlo& note, format::NoteRecord& record);
  // Both do nothing while the notes load: a note's number may then still be
  // the name of a note not yet read, and the end of the load writes every note.
  void SaveNote(TfrmTavlo& note);
  // Only the ".dat" file: the label's text and font.
  void SaveNoteLabel(TfrmTavlo& note);
  void SaveAllNotes();
  // Throws FileError for a failed save of note number, or RepeatedFileError
  // when the user was already told of that cause (FSaveFailures).
  [[noreturn]] void SaveFailed(const FileError& error, int number);
  // listing: the program folder as the start found it.
  void LoadAllNotes(const os::FolderListing& listing);
  void EndSetUp();
  void DeleteNote(TfrmTavlo& note);
  // The one way a note window goes: out of the note list and the 表示 list,
  // closed, released, and marked so that nothing writes it again.
  void CloseNote(TfrmTavlo& note);
  // The saves held back while the notes loaded, written now.
  void SaveHeldNotes();
  // A deleted note's two files, to the Recycle Bin under a name no live note
  // can hold (store/note_recycle.cpp); where no bin keeps them, into the
  // folder of deleted notes (DeletedNotesDir) under that name.
  void RecycleNoteFiles(const TfrmTavlo& note);
  // Files of the program folder on their way to the bin: path, and the name
  // they go under (RecycledNoteName).
  struct RecycledFile {
    std::string path, name;
  };
  // A pair (or what is left of one) to the bin under its names, or into the
  // folder of deleted notes, the ".dat" first.
  void RecycleFiles(std::vector<RecycledFile> pair);
  // Run before the notes are read: a delete that a stop cut short is
  // finished, so that no note loads without its ".da2" and no deleted note's
  // ".da2" is left to be taken for an engine's copy. True when the folder
  // changed.
  bool FinishInterruptedDeletes(const os::FolderListing& listing);
  // Removes from the folder of deleted notes those deleted more than
  // store::kDeletedNoteDays ago; other files there are left alone.
  void PurgeOldDeletedNotes();
  // The folder of deleted notes, with a trailing separator.
  std::string DeletedNotesDir() const;
  std::string NoteFileName(int number, const char* extension) const;
  // Where note's files are: "Label" N, or the names of its own it came under.
  std::string NotePath(const TfrmTavlo& note, const char* extension) const;
  // When the notes were not loaded, new notes are numbered past every note
  // file in the folder, so that none is overwritten.
  void ReserveUnloadedNoteNumbers();
  // The same, past the numbers of these names of the folder's files.
  void ReserveNumbersOf(const std::vector<std::string>& names);
  // Numbers no note may take: those of folders and such under a note's name,
  // and those of note files that cannot be replaced (FReadOnlyNoteFiles).
  void BlockObstacleNumbers(const os::FolderListing& listing);
  // Moves an unreadable note's files out of the loader's way, never deleting them.
  void SetAsideNoteFiles(const std::string& datPath, const std::string& da2Path);
  void SetAsideFile(const std::string& path);
  // A note that cannot be read now waits under its own name and number for a
  // later start; unread: its files that could not be read, named to the user.
  void LeaveNoteFiles(const std::string& datName, const std::vector<std::string>& unread);
  // Tells the user once which note files were set aside or left to wait at start-up.
  void ReportUnreadNoteFiles();

  // ---- Following the program folder while running (store/folder_follow.cpp;
  // its state in store/folder_follow.h) ----
  // The watch begins before the folder is listed at start-up, so that
  // nothing that arrives while the notes load is missed (what it reports
  // waits for the load's end), and ends with the program.
  void StartFollowingFolder();
  // False when the folder cannot be watched.
  bool StartWatch();
  // Whether other computers write the program folder too (FShared);
  // listing: the program folder's.
  bool FolderIsShared(const os::FolderListing& listing);
  void StopFollowingFolder();
  // The watch's message (WM_FOLDERCHANGED): the pairs named wait to settle.
  void WMFolderChanged();
  // A note file changed (key: store::FolderFollow::PendingKey of its name):
  // its pair is read once it has settled.
  void NoteFilesChanged(const std::string& key);
  // Sets the follow's timer for what waits at now: changed pairs, a
  // comparison, the half pairs.
  void SetFollowTimer(std::uint32_t now, bool putOff);
  void FollowTimerTick();
  // Every pair in the folder and every note's files against what the
  // program last knew of them; what differs waits to settle like a change.
  void CompareFolderInFull();
  // Its two halves: the pairs of the folder no note holds, and one note's files.
  void ComparePairsNoNoteHolds();
  void CompareNoteFiles(TfrmTavlo& note);
  // The next slice of a comparison in full, where no watch can run.
  void CompareFolderSlice();
  bool NoteFilesDiffer(TfrmTavlo& note);
  // Reads the pair of key and shows what changed elsewhere: the open note
  // takes it, a new pair opens as a note, a pair that is gone closes its note.
  void FollowNoteFiles(const std::string& key);
  // Before a write of note's files: a change on disk the program has not
  // followed yet is taken first, so this PC's change goes on top of it.
  void FollowBeforeWrite(TfrmTavlo& note);
  // What another writer made of note's files (read), merged with what
  // changed here since the program last knew them (FOnDisk): each value to
  // the side that changed it; a text changed on both sides opens as a note
  // of its own beside it.
  void TakeChangeFromElsewhere(TfrmTavlo& note, format::NoteFilesRead& read,
                               format::NoteRecord& there);
  // The values read put onto an open note, as a start-up load puts them.
  void ApplyFollowedNote(TfrmTavlo& note, format::NoteRecord& record,
                         const store::NoteLabelStream& label, format::NoteOnDisk onDisk);
  TfrmTavlo* OpenFollowedNote(const format::NoteFilePair& pair, format::NoteRecord& record,
                              const store::NoteLabelStream& label, format::NoteOnDisk onDisk);
  // A note of its own for the text another writer set while this PC changed
  // it too: its files written at once, its window opened by the follow.
  void WriteOtherTextNote(TfrmTavlo& beside, const format::NoteLabelData& label);
  // Run before the notes are read: the note of an other text that this PC
  // wrote and whose note beside already holds that text (a stop came before
  // that note was written) is removed. True when one was.
  bool DropOtherTextNotes(const os::FolderListing& listing);
  void NoteFilesGone(TfrmTavlo& note);
  // Whether the note holds a value its files do not: a change made here.
  bool ChangedHere(TfrmTavlo& note);
  TfrmTavlo* NoteByNumber(int number) const;
  // The open note whose ".dat" or ".da2" is name (upper-cased key, or any case).
  TfrmTavlo* NoteOfFile(const std::string& name) const;
  // Moves note to a number past every note file, for its number's files are
  // another note's (made elsewhere meanwhile).
  void RenumberPastFolder(TfrmTavlo& note);

  // ---- A note whole or gone: half pairs, this PC's knowledge, files told
  // (pairs/pair_reconcile.cpp; the state in pairs/half_pairs.h,
  // pairs/files_to_tell.h and knowledge/folder_knowledge.h) ----
  // What this PC knows of the program folder's notes, opened once the
  // folder's kind is known (kept past the run in a shared folder only).
  void OpenKnowledge();
  // The key of note's pair (store::FolderFollow::PendingKey of its ".dat").
  std::string PairKey(const TfrmTavlo& note) const;
  // note's files as FOnDisk holds them were taken from the folder.
  void KnowTaken(const TfrmTavlo& note);
  // This PC wrote one of note's files with bytes.
  void KnowWritten(const TfrmTavlo& note, const std::string& bytes);
  // note's pair has one file left: it waits, shown and not written, for
  // pairs::HalfPairs::kSettleMs. mayWrite: false for a pair this PC never held.
  void HalfPairSeen(TfrmTavlo& note, bool mayWrite);
  // The same for "Label" number ".da2" alone, whose ".dat" this PC knows.
  void HalfPairWithoutNote(int number, std::string remaining);
  // The gate's question: true while note's pair waits and nothing changed here.
  bool HalfPairHolds(TfrmTavlo& note);
  // Whether note holds a value changed here: against what it showed when its
  // pair began to wait, or else against its files (ChangedHere).
  bool HalfPairChangedHere(TfrmTavlo& note);
  // The wait is over: made whole, or let go.
  void SettleHalfPair(const std::string& key);
  // A note file without its pair, deleted here too: to the Recycle Bin, or
  // into the folder of deleted notes.
  void RecycleLoneFile(const std::string& path, int number);
  // At exit: every waiting half pair that holds a change made here, whole.
  void WriteHalfPairsWhole();
  // A loaded note whose ".da2" is missing, in a shared folder; knewFolder:
  // this PC knew the folder before this start.
  void LoadedHalfPair(TfrmTavlo& note, bool knewFolder);
  // The ".da2" files of a start's listing under a note's own name with no ".dat".
  void LoadedLoneDa2Files(const std::vector<std::string>& names);
  // A ".da2" copy no ".dat" goes with, and a copy opened as a note: told once.
  void TellLoneDa2Copies(const std::vector<std::string>& names);
  void TellCopyOpened(const std::string& datName);
  // name (in the program folder) is told in the next message, with what the
  // program did with it, unless it was told before as it is now.
  void TellFile(const std::string& name, const std::string& what);
  // The one message for every file waiting to be told, when nothing is in the way.
  void TellFilesNow();

  // ---- Engines' copies of one file (pairs/engine_copies.cpp; waiting in
  // pairs/engine_copies.h) ----
  // name, a file of the folder, may be an engine's copy of a note's file:
  // merged into its note when this PC wrote the version it holds.
  void EngineCopyFound(const std::string& name);
  // The copies of note number's files that wait, tried again (the note took
  // the file that won).
  void ResolveCopiesOf(int number);
  void ResolveEngineCopy(const std::string& name);
  // The copy's values into the kept note, three-way against base.
  void MergeEngineCopy(TfrmTavlo& kept, const format::EngineCopy& copy, const std::string& bytes,
                       const std::optional<std::string>& copyDa2, const knowledge::TakenFiles& base);
  // A note made on two PCs under one number whose files lost on different
  // PCs: two whole notes again.
  void SplitClash(TfrmTavlo& kept, const format::EngineCopy& copy, const std::string& name,
                  const std::string& bytes, TfrmTavlo* copyNote);
  // The copy, merged or the same as the kept file, to the Recycle Bin (with
  // its note, when it opened as one).
  void DropEngineCopy(const format::EngineCopy& copy, const std::string& name, TfrmTavlo* copyNote);

  // ---- Notes of the older format (store/legacy_import.cpp, format/legacy_label.h) ----
  void ImportLegacyNotes();

  // ---- Note windows (note/) ----
  int CreateNote(format::NoteRecord& record);
  // CreateNote for callers that go on with the note: the note made, or none
  // when it was closed while pending events ran, or when the system's windows
  // would not hold it (RoomForNote).
  // ownNumber: the number the note keeps (its own files' at start-up), instead
  // of the next one (NextNoteNumber). label: a label read from the note's
  // file, put on the note before it is shown, so that its window is made and
  // painted once, with its own text.
  TfrmTavlo* MakeNote(format::NoteRecord& record, int ownNumber = 0,
                      const store::NoteLabelStream* label = nullptr);
  // Whether the program's windows hold one note more; when not, the user is
  // told once, with the system's limit, and nothing is made.
  bool RoomForNote();
  // The next number no open note holds and no note file of the folder has.
  int NumberClearOfFiles();
  int NextNoteNumber() const;
  // Gives a new note its number: the window's and its label's Tag, and the hint.
  void NumberNote(TfrmTavlo& note, int number);
  // Moves a note to another number: the window's Tag alone. The label keeps
  // the tag and hint "No." N of the number the note got when it was made.
  void RenumberNote(TfrmTavlo& note, int number);
  void BindNotePopup(TfrmTavlo& note);
  // The open note that reference names, or none: references held by menus
  // and entries are checked before use, so a deleted note is never reached.
  TfrmTavlo* FindNote(std::intptr_t reference) const;
  // The note the note menu was last opened on, if it is still open.
  TfrmTavlo* ServedNote() const;
  void StartEdit(TfrmTavlo& note);
  // Refuses, with a box, a text longer than the note may hold; the editor
  // then stays open.
  void CommitEdit(TfrmTavlo& note);
  // CommitEdit where no one could shorten the text (the program ends): what
  // does not fit goes into as many new notes as it needs, and nothing is shown.
  void CommitEditInFull(TfrmTavlo& note);
  // The label takes the text, the editor closes, the note is saved.
  void CloseEditor(TfrmTavlo& note, const std::string& text);
  // CloseEditor without the save: a text another writer set meanwhile that
  // the user changed too is written into a note of its own.
  void PutEditedText(TfrmTavlo& note, const std::string& text);
  void btNewClick();
  void mnuNewClick();
  void mnuCopyClick();
  void mnuEndClick();
  void mnuFontClick();
  void mnuColorClick();
  void mnuHideClick();
  // The entry in the tray menu's "表示" list that shows the hidden note again.
  void AddHiddenEntry(TfrmTavlo& note);
  // An entry for every note the start-up load made with its hidden bit set.
  void AddLoadedHiddenEntries();
  void ReshowNote(ui::MenuItem& entry);
  // The caption of a hidden note's entry in the tray menu's "表示" list.
  static std::string HiddenEntryCaption(const std::string& text);
  void RemoveHiddenEntries(TfrmTavlo& note);
  // Whether a note of layer shows on the current layer (layers/layer_rule.h).
  bool LayerShown(unsigned layer) const;

  // ---- Layers (layers/) ----
  // The layer names as the menus show them.
  std::array<std::string, format::kLayerNameCount> LayerNames() const;
  void SetLayerNames(const std::array<std::string, format::kLayerNameCount>& names);
  // The menus' layer names into the settings buffer.
  void StoreLayerNames();
  // The tray menu's item of layer checked; none for 0.
  void CheckCurrentLayer(int layer);
  // Shows and hides every note for the current layer.
  void ApplyLayer(int layer);
  void mnu3Kaisou1Click(ui::MenuItem& item);
  void mnuAllKaisouClick(ui::MenuItem& item);
  // Lines the notes of the current layer up in columns and saves them all.
  void ArrangeNotes(bool fromLeft);
  // The properties dialog on its layer tab: the layer names and the current layer.
  void btKaisouClick();

  // ---- Links and launching (links/) ----
  void ShowFileLink(TfrmTavlo& note);
  // The note without its link's controls and file; the caller saves.
  void UnlinkFile(TfrmTavlo& note);
  // Links the note to file (kNoName: to none) and shows its icon or launch
  // button, as a note made with a file name gets them; the caller saves.
  void LinkFile(TfrmTavlo& note, const std::string& file);
  void ApplyButtonMode(TfrmTavlo& note);
  void PrepareLinkMenu(TfrmTavlo& note);
  // The note the link menu was last prepared for, if it is still open.
  TfrmTavlo* LinkMenuNote() const;
  void mnuShellClick();
  void mnu2AutoKidoClick();
  void mnu2NormalClick(ui::MenuItem& item);
  void mnu2ButtonClick();
  void mnu2Name1Click(ui::MenuItem& item);
  void NoteDropFiles(TfrmTavlo& note, const std::vector<std::string>& files);
  void MainDropFiles(const std::vector<std::string>& files);
  void LaunchLinkedFile(TfrmTavlo& note);

  // ---- Default settings (dialogs/) ----
  void btPropClick();
  void mnu3SetteiClick();

  // ---- This PC's own settings: hot keys, starting with Windows (pc_settings/) ----
  // The hot keys (FHotKeys) registered on this window anew; the refusals
  // wait to be told.
  void RegisterHotKeys();
  void UnregisterHotKeys();
  // Each key another program holds, told once in a run.
  void TellRefusedHotKeys();
  void WMHotKey(int id);
  // A new note as 新 makes it, in editing, in front and with the keyboard.
  void NewNoteFromHotKey();
  // The properties dialog's settings of this PC, as this PC has them now;
  // and taken from it (a change that could not be written is told).
  void ShowPcSettings(TfrmPropTavlo& dialog);
  void TakePcSettings(TfrmPropTavlo& dialog);

  // ---- Timers (timer/) ----
  void TimerOn1Click();
  // One attempt with the timer dialog: 0 a timer was set; 1 cancelled, or the
  // target was past and the user wants no other try; -1 past, try again.
  int EditNoteTimer(TfrmTavlo& note);
  void Timer1Timer();
  void FireNoteTimer(TfrmTavlo& note);

  // ---- The notes list (notes_list/) ----
  // The notes list "付箋の一覧" opened, or brought to the front with its search
  // field in focus when it is open already.
  void OpenNotesList();
  // The one place that tells the notes list the notes changed: called where
  // notes are made, saved, closed and followed from elsewhere, and where the
  // layers are renamed. changed: the one note whose values changed, when the
  // notes and their order stayed; none: anything may have changed.
  void NotesChanged(TfrmTavlo* changed = nullptr);

  // ---- Command interface (command/) ----
  void CreateCommandBlock();
  void CloseCommandBlock();
  // The main window's message map for messages of the program's own range.
  bool MainWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void WMNoteCommand();
  // The reference by which other programs name the note; given out once per
  // note and never to two notes of one run.
  std::uint32_t CommandReference(TfrmTavlo& note);
  // The open note that reference names, or none.
  TfrmTavlo* NoteByCommandReference(std::uint32_t reference) const;

  // ---- State ----
  std::string FProgramDir;
  std::vector<TfrmTavlo*> FNoteList;
  // Every note's flags and timer, side by side for the timer's walk; shared
  // with the notes, which may outlive the main window at the end.
  std::shared_ptr<timer::TimerSlots> FTimerSlots;
  int FAboutClicks = 0;
  bool FLoading = false;
  // Set once the exit sequence has run.
  bool FExited = false;
  // While set, a note made lets no waiting event run (CommitOpenEdits).
  bool FHoldEvents = false;

  // Until the settings file is read, a new file's values.
  int FDefaultWidth = format::SettingsValues().defaultWidth;
  int FDefaultHeight = format::SettingsValues().defaultHeight;
  int FDefaultButtonMode = format::SettingsValues().buttonMode;
  int FCurrentLayer = format::SettingsValues().currentLayer;
  int FArrangeSpacing = format::SettingsValues().arrangeSpacing;
  bool FHideAtStartup = format::SettingsValues().hideAtStartup;

  // The settings file in memory, line by line.
  format::LineList mmIni;

  ui::FontDialog FontDialog1;
  // The bytes the default font's name was read from ("font.dat"), written
  // again while the name is unchanged.
  ReadForm FFontNameForm;
  ui::ColorDialog ColorDialog1;

  ui::Button btNew, btProp, btLock, btSpecial, btKaisou, btDummy2, btHide, btEnd;

  ui::PopupMenu PopupMenu1;  // the note menu
  ui::PopupMenu PopupMenu2;  // the link menu
  ui::PopupMenu PopupMenu3;  // the tray menu, also this window's own menu
  ui::OpenDialog OpenDialog1;
  // Items the program reaches by name.
  ui::MenuItem* mnuKaisou = nullptr;
  std::array<ui::MenuItem*, 8> mnuKaisouItems{};  // 0 "全階層", 1-7 the layers
  ui::MenuItem* TimerOn1 = nullptr;
  ui::MenuItem* mnuAboutVersion = nullptr;
  ui::MenuItem* mnuAboutCredit = nullptr;
  std::array<ui::MenuItem*, 3> mnu2Names{};  // the recent arguments
  ui::MenuItem* mnu2AutoKido = nullptr;
  std::array<ui::MenuItem*, 4> mnu2ArgumentModes{};  // by argument mode 0-3
  ui::MenuItem* mnu2Button = nullptr;
  ui::MenuItem* mnu3New = nullptr;
  ui::MenuItem* mnu3Settei = nullptr;
  ui::MenuItem* mnu3Visible = nullptr;
  ui::MenuItem* Mnu3MainKaisou = nullptr;
  std::array<ui::MenuItem*, 8> mnu3KaisouItems{};  // 1-7 the layers, 0 "全層" (the eighth item)

  ui::Timer Timer1;  // note timers
  ui::Timer Timer2;  // hides the main window once after start-up

  // Which numbers new notes may take (store/note_numbers.h).
  std::unique_ptr<store::NoteNumbers> FNumbers;
  // Note files that could not be read at start-up, set aside under these names.
  std::vector<std::string> FSetAside;
  // Note files that could not be read at start-up but may be later, left
  // under their own names.
  std::vector<std::string> FLeftInPlace;
  // Note files that are another name (a link) for a note file loaded
  // already: not loaded again, so that no note shows twice.
  std::vector<std::string> FSecondNames;
  // The settings file is left as it is for this run: it is there but could
  // not be read, or it is an older-format file whose import waits for an
  // unfinished switch. Likewise the default files, when they could not be read.
  bool FKeepSettingsFile = false;
  bool FKeepFontFile = false;
  bool FKeepColorFile = false;
  // The settings file's lines past the last the program reads, as they were
  // read, each ended by a line end: saved again after the buffer's lines.
  std::string FSettingsTail;
  // The failed saves the user was told of (store/save_failures.h).
  std::unique_ptr<store::SaveFailures> FSaveFailures;

  // Following the program folder while the program runs.
  std::unique_ptr<store::FolderFollow> FFollow;
  // The folder is one other computers write too (a network drive, a cloud
  // engine's sync root, a Syncthing folder): a start renumbers nothing there,
  // and a note keeps its number for life.
  bool FShared = false;

  // What this PC knows of the folder's notes (knowledge/folder_knowledge.h).
  std::unique_ptr<knowledge::FolderKnowledge> FKnowledge;
  // The pairs that lost a file and wait (pairs/half_pairs.h).
  std::unique_ptr<pairs::HalfPairs> FHalfPairs;
  // The files the user is to hear of, in one message (pairs/files_to_tell.h).
  std::unique_ptr<pairs::FilesToTell> FToTell;
  // Engines' copies waiting for their note (pairs/engine_copies.h).
  std::unique_ptr<pairs::EngineCopies> FCopies;

  // Serving other programs' commands (command/command_server.h).
  std::unique_ptr<command::CommandServer> FCommands;

  // This PC's hot keys (pc_settings/hot_keys.h).
  std::unique_ptr<pc_settings::HotKeys> FHotKeys;
  // The notes list while it is open (notes_list/ichiran.h); the application
  // owns the window.
  TfrmIchiran* FIchiran = nullptr;

 private:
  // ---- The menus, each built from its table (app/main_tavlo.cpp) ----
  void BuildNoteMenu();
  void BuildLinkMenu();
  void BuildTrayMenu();
  // The tray menu's 新規 and 整列 rows: handlers of their own, so that each
  // row of the table names a member.
  void mnu3NewClick();
  void mnu3LeftSortClick();
  void mnu3RightSortClick();

  // ---- The end of the start-up load and of the import (store/note_store.cpp) ----
  std::string LabelBytes(TfrmTavlo& note);
  // What LabelBytes stores, as values.
  format::NoteLabelData LabelData(TfrmTavlo& note);
  // A stored label put onto a note as a start puts it: its properties, the
  // note menu when the stream names it, shown.
  void PutStoredLabel(TfrmTavlo& note, const store::NoteLabelStream& label);
  // The note's two files as a save would write them now.
  format::NoteFileBytes NoteBytes(TfrmTavlo& note);
  // Whether the note's ".da2" (da2) or ".dat" as it last knew it holds what
  // bytes would write: the same bytes, or, in a form another writer left,
  // the same values (format/note_merge.h).
  bool FilesHoldValues(TfrmTavlo& note, const format::NoteFileBytes& bytes, bool da2);
  bool KnownLinesHold(const std::string& known, TfrmTavlo& note);
  bool KnownLabelHolds(const std::string& known, TfrmTavlo& note);
  // staged: the paths are staged names of a switch (format/file_switch.h),
  // which are written plainly; any other name is the note's own file, replaced
  // atomically only when its bytes differ from what the note last knew of it
  // (FOnDisk, updated with each write). Returns the bytes of both files.
  format::NoteFileBytes WriteNoteFiles(TfrmTavlo& note, const std::string& da2Path,
                                       const std::string& datPath, bool staged = false);
  // Writes every note under its number and removes the files the notes were
  // read from (names in the program folder), with the settings text when one
  // is given, as one switch that no stop can split. Throws FileError; the
  // caller decides what becomes of the notes.
  void SaveLoadedNotes(const std::vector<std::string>& readFiles, const std::string* settings);
  void CloseLoadedNotes();
  // The end of an edit too long for its note (CommitEditInFull): the note
  // takes text and rest holds the notes made for what did not fit, not yet
  // written; all of them are written in one switch, so that a stop leaves
  // the note's text of its last commit alone or the whole new text
  // (store/split_save.cpp). Throws FileError; nothing is written then.
  void SaveSplitNotes(TfrmTavlo& note, const std::string& text, const std::vector<TfrmTavlo*>& rest);
  // The names this PC's own switches take: where other PCs share the folder,
  // no other PC's start may finish or throw away what a stop left of them.
  format::SwitchOwner OwnSwitch() const;
  // The one gate every write of a note passes (SaveNote, SaveNoteLabel):
  // false when the note is not to be written now. A closed note never is;
  // while the notes load the save is held back; otherwise a change another
  // writer made to its files is taken first.
  bool PassesSaveGate(TfrmTavlo& note);
  // The names the notes were read from, dropped once they are written under their own.
  void ForgetLoadedNames();
  void ForgetLoadedName(TfrmTavlo& note);
  // After a start-up whose rewrite changed nothing on disk: each note takes
  // the number of the file it came from again.
  void KeepNotesWhereTheyAre();
  // The auto-launch of a loaded note; approved and asked hold for one start.
  void AutoLaunchAtStart(TfrmTavlo& note, bool& approved, bool& asked);

  os::Services& services_;
};

// The whole program: single-instance check, main window, message loop.
// Returns the process exit code (always 0).
int RunTavlo(ui::Backend& backend, os::Services& services, os::InstanceLock& lock);

}  // namespace tavlo
