// Following the program folder while the program runs. Other writers share
// it: a sync engine bringing another PC's changes, the user restoring a pair
// from the Recycle Bin, a backup tool. What they write is shown, as the
// start-up load would show it; what the program wrote itself is known by its
// bytes (each note's FOnDisk) and passes unseen.
//
// The watch's report only names files; a pair is read once neither of its
// files has changed for a while, since engines write a temporary file and
// rename it, and bring a note's two files one after the other.
#include "store/folder_follow.h"

#include <algorithm>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "format/file_switch.h"
#include "format/note_file_names.h"
#include "format/note_lines.h"
#include "format/note_reader.h"
#include "format/program_folder.h"
#include "knowledge/folder_knowledge.h"
#include "note/def_tavlo.h"
#include "os/folder_listing.h"
#include "pairs/half_pairs.h"
#include "store/note_label.h"
#include "store/note_numbers.h"
#include "ui/timer.h"

namespace tavlo {

namespace store {

std::string FolderFollow::PendingKey(std::string_view fileName) {
  return format::PairKeyOf(format::NoteFileKey(fileName));
}

std::string FolderFollow::PendingKey(int number) { return format::PairKeyOf(number); }

void FolderFollow::Changed(const std::string& key, std::uint32_t now) {
  Forget(key);
  waiting_[key] = changes_.insert(changes_.end(), Change{key, now});
}

void FolderFollow::Forget(const std::string& key) {
  auto it = waiting_.find(key);
  if (it == waiting_.end()) return;
  changes_.erase(it->second);
  waiting_.erase(it);
}

void FolderFollow::ForgetAll() {
  waiting_.clear();
  changes_.clear();
  toCompare_.clear();
  compareNext_ = 0;
}

std::optional<std::string> FolderFollow::TakeSettled(std::uint32_t now) {
  // The tick count wraps after 49 days: the difference is right across it.
  if (changes_.empty() || now - changes_.front().at < kSettleMs) return std::nullopt;
  std::string key = std::move(changes_.front().key);
  waiting_.erase(key);
  changes_.pop_front();
  return key;
}

void FolderFollow::CompareInFull(std::vector<std::intptr_t> notes) {
  toCompare_ = std::move(notes);
  compareNext_ = 0;
}

std::optional<std::intptr_t> FolderFollow::NextToCompare() {
  if (compareNext_ < toCompare_.size()) return toCompare_[compareNext_++];
  toCompare_.clear();
  compareNext_ = 0;
  return std::nullopt;
}

void FolderFollow::SetTimer(std::uint32_t now, bool putOff, std::optional<unsigned> alsoDueIn) {
  if (!timer) return;
  bool comparing = compareAfterLoad || compareNext_ < toCompare_.size();
  if (changes_.empty() && !compareOnTimer && !comparing && !alsoDueIn) {
    timer->SetEnabled(false);
    return;
  }
  unsigned in = kTickMs;
  if (!putOff && comparing) {
    in = kAgainMs;
  } else if (!putOff && !changes_.empty()) {
    std::uint32_t quiet = now - changes_.front().at;
    unsigned due = quiet >= kSettleMs ? kAgainMs : static_cast<unsigned>(kSettleMs - quiet);
    in = compareOnTimer ? std::min(in, due) : due;
  }
  if (!putOff && alsoDueIn) {
    unsigned other = std::max(*alsoDueIn, kAgainMs);
    bool onlyOther = changes_.empty() && !compareOnTimer && !comparing;
    in = onlyOther ? other : std::min(in, other);
  }
  timer->SetInterval(in);
  timer->SetEnabled(true);
}

FolderFollow::Slice FolderFollow::NextSlice(size_t count) {
  if (compareAt_ >= count) compareAt_ = 0;
  Slice slice{compareAt_, std::min(compareAt_ + kCompareSlice, count), compareAt_ == 0};
  compareAt_ = slice.end >= count ? 0 : slice.end;
  return slice;
}

}  // namespace store

namespace {
// Syncthing registers nothing with the system; it marks the root of every
// folder it keeps with this folder.
constexpr char kSyncthingMarker[] = ".stfolder";

// The folder above dir (both ending with a separator); empty at the top.
std::string ParentFolder(const std::string& dir) {
  if (dir.size() < 2) return {};
  size_t at = dir.find_last_of("\\/", dir.size() - 2);
  if (at == std::string::npos) return {};
  return dir.substr(0, at + 1);
}
}  // namespace

bool TfrmMain::FolderIsShared(const os::FolderListing& listing) {
  if (Services().folderKind && Services().folderKind->IsShared(FProgramDir)) return true;
  if (listing.HasEntry(kSyncthingMarker)) return true;
  for (std::string dir = ParentFolder(FProgramDir); !dir.empty(); dir = ParentFolder(dir))
    if (Services().files.EntryExists(dir + kSyncthingMarker)) return true;
  return false;
}

void TfrmMain::StartFollowingFolder() {
  if (FFollow->Following()) return;
  FFollow->timer = std::make_unique<ui::Timer>(App(), store::FolderFollow::kTickMs);
  FFollow->timer->OnTimer = [this](ui::Timer&) { App().Guard([this] { FollowTimerTick(); }); };
  // Without a watch, nothing tells of a change but the folder itself: it is
  // compared a slice at a time, on the timer.
  FFollow->compareOnTimer = !StartWatch();
  SetFollowTimer(Services().clock.TickCount(), false);
}

bool TfrmMain::StartWatch() {
  os::FolderWatch* watch = Services().folderWatch;
  return watch &&
         watch->Start(FProgramDir, App().GetBackend().WindowHandle(*this), WM_FOLDERCHANGED);
}

void TfrmMain::StopFollowingFolder() {
  if (!FFollow->Following()) return;
  if (Services().folderWatch && !FFollow->compareOnTimer) Services().folderWatch->Stop();
  FFollow->timer.reset();
  FFollow->ForgetAll();
}

void TfrmMain::NoteFilesChanged(const std::string& key) {
  // A change restarts the wait; nothing is read until the pair is quiet.
  std::uint32_t now = Services().clock.TickCount();
  FFollow->Changed(UpperCase(key), now);
  // Due for the pair that has waited longest, this one or an earlier one;
  // a timer set for a half pair's longer wait is brought forward.
  SetFollowTimer(now, false);
}

void TfrmMain::WMFolderChanged() {
  os::FolderWatch* watch = Services().folderWatch;
  if (!watch || !FFollow->Following()) return;
  os::FolderChanges changes = watch->Take();
  for (const std::string& name : changes.names)
    if (std::string key = store::FolderFollow::PendingKey(name); !key.empty()) NoteFilesChanged(key);
  if (changes.overflow) {
    // The watch lost count: it starts again, and every note file is read
    // once for what it missed (sizes and times can miss a change: engines
    // give a file the other PC's time, FAT keeps times to two seconds).
    // While the notes load, the numbers are not yet theirs: after the load.
    watch->Stop();
    if (!StartWatch()) {
      FFollow->compareOnTimer = true;
      SetFollowTimer(Services().clock.TickCount(), false);
    }
    FFollow->compareAfterLoad = FLoading;
    if (FLoading)
      SetFollowTimer(Services().clock.TickCount(), true);
    else
      CompareFolderInFull();
  }
}

void TfrmMain::CompareFolderInFull() {
  if (!FFollow->Following()) return;
  // The listing at once, the notes' files a slice of time a tick: there may
  // be thousands.
  ComparePairsNoNoteHolds();
  std::vector<std::intptr_t> notes;
  notes.reserve(FNoteList.size());
  for (TfrmTavlo* note : FNoteList) notes.push_back(reinterpret_cast<std::intptr_t>(note));
  FFollow->CompareInFull(std::move(notes));
  SetFollowTimer(Services().clock.TickCount(), false);
}

void TfrmMain::ComparePairsNoNoteHolds() {
  // The keys of the notes' own files, looked up once for the whole listing.
  std::set<std::string> held;
  for (const TfrmTavlo* note : FNoteList)
    for (const char* extension : {format::kDatExtension, format::kDa2Extension})
      held.insert(store::FolderFollow::PendingKey(ExtractFileName(NotePath(*note, extension))));
  for (const std::string& name : Services().files.List(FProgramDir, format::kNoteFilesPattern)) {
    std::string key = store::FolderFollow::PendingKey(name);
    if (key.empty() || held.count(key) || FFollow->Waiting(key) ||
        FFollow->toldLoneCopies.count(key))
      continue;
    NoteFilesChanged(key);
  }
}

void TfrmMain::CompareNoteFiles(TfrmTavlo& note) {
  std::string key =
      store::FolderFollow::PendingKey(ExtractFileName(NotePath(note, format::kDatExtension)));
  if (!FFollow->Waiting(key) && NoteFilesDiffer(note)) NoteFilesChanged(key);
}

void TfrmMain::CompareFolderSlice() {
  // A round begins with the folder's listing, for pairs no note holds, and
  // goes on through the notes a slice a tick.
  store::FolderFollow::Slice at = FFollow->NextSlice(FNoteList.size());
  if (at.roundBegins) ComparePairsNoNoteHolds();
  // A comparison may open or close notes: the slice is taken first.
  std::vector<TfrmTavlo*> slice(FNoteList.begin() + static_cast<std::ptrdiff_t>(at.begin),
                                FNoteList.begin() + static_cast<std::ptrdiff_t>(at.end));
  for (TfrmTavlo* note : slice)
    if (FindNote(reinterpret_cast<std::intptr_t>(note))) CompareNoteFiles(*note);
}

bool TfrmMain::NoteFilesDiffer(TfrmTavlo& note) {
  os::FileSystem& files = Services().files;
  // Read first, as nearly every file is there: only a read that fails asks
  // whether the file is gone.
  auto differs = [&](const std::optional<std::string>& known, const std::string& path) {
    try {
      return files.ReadAtMost(path, format::kMaxNoteFileBytes) != known;
    } catch (const FileError&) {
      return files.Exists(path) || known.has_value();
    }
  };
  return differs(note.FOnDisk.dat, NotePath(note, format::kDatExtension)) ||
         differs(note.FOnDisk.da2, NotePath(note, format::kDa2Extension));
}

void TfrmMain::FollowTimerTick() {
  // Inside a dialog, a message box or a menu, the code that opened it may
  // hold a note or walk the note list: the changes wait until it returns.
  // While the notes load, what the watch reports waits: the numbers are
  // not yet the notes' own.
  os::Clock& clock = Services().clock;
  std::uint32_t now = clock.TickCount();
  if (App().InNestedLoop() || FLoading) {
    SetFollowTimer(now, true);
    return;
  }
  // What this tick lists, it lists afresh.
  FFollow->listedThisTick.clear();
  if (FFollow->compareAfterLoad) {
    FFollow->compareAfterLoad = false;
    CompareFolderInFull();
  }
  if (FFollow->compareOnTimer) CompareFolderSlice();
  // A slice of the work due now: whatever arrived at once, the tick lets the
  // message loop run again after its share of time. A comparison in full
  // first, so that what it finds waits from the moment it is found.
  auto sliceUsed = [&] { return clock.TickCount() - now >= store::FolderFollow::kSliceMs; };
  while (!sliceUsed()) {
    std::optional<std::intptr_t> next = FFollow->NextToCompare();
    if (!next) break;
    if (TfrmTavlo* note = FindNote(*next)) CompareNoteFiles(*note);
  }
  while (!sliceUsed()) {
    std::optional<std::string> key = FFollow->TakeSettled(now);
    if (!key) break;
    FollowNoteFiles(*key);
  }
  // Half pairs are few: each settled one is decided in this tick.
  for (const std::string& key : FHalfPairs->TakeSettled(now)) SettleHalfPair(key);
  SetFollowTimer(clock.TickCount(), false);
}

void TfrmMain::SetFollowTimer(std::uint32_t now, bool putOff) {
  FFollow->SetTimer(now, putOff, FHalfPairs->DueIn(now));
}

TfrmTavlo* TfrmMain::NoteOfFile(const std::string& name) const {
  int number = format::OwnNoteNumber(name);
  // Compared in place: with many copies open, a string made for each note
  // and each file would cost more than the follow itself.
  for (TfrmTavlo* note : FNoteList) {
    if (note->FOwnDat.empty()) {
      if (number > 0 && note->Number() == number) return note;
    } else if (SameTextAscii(note->FOwnDat, name) || SameTextAscii(note->FOwnDa2, name)) {
      return note;
    }
  }
  return nullptr;
}

void TfrmMain::RenumberPastFolder(TfrmTavlo& note) {
  ReserveUnloadedNoteNumbers();
  // Its place in the list and its stored hint stay.
  RenumberNote(note, NextNoteNumber());
}

void TfrmMain::FollowNoteFiles(const std::string& key) {
  // Not while the notes load: the number may still be another note's then.
  if (FLoading) return;
  os::FileSystem& files = Services().files;
  TfrmTavlo* note = NoteOfFile(key);
  format::NoteFilePair pair;
  if (note) {
    pair.dat = ExtractFileName(NotePath(*note, format::kDatExtension));
    pair.da2 = ExtractFileName(NotePath(*note, format::kDa2Extension));
    pair.ownName = note->FOwnDat.empty();
    pair.number = note->Number();
  } else if (int number = format::OwnNoteNumber(key)) {
    // Under a number's names: no listing needed.
    pair.dat = format::NoteFileName(number, format::kDatExtension);
    pair.da2 = format::NoteFileName(number, format::kDa2Extension);
    pair.ownName = true;
    pair.number = number;
  } else {
    // A name of its own: its ".da2" may carry another name (a Syncthing
    // copy's time), so the folder says which files go together; for an
    // engine's copy, only the files of its note's stem are listed.
    std::optional<format::EngineCopy> copy = format::EngineCopyOf(key);
    std::string pattern = copy ? format::NoteFileName(copy->number, "*") : format::kNoteFilesPattern;
    auto [listed, fresh] = FFollow->listedThisTick.try_emplace(pattern);
    if (fresh) {
      format::NoteFilePairs pairs = format::PairNoteFiles(files.List(FProgramDir, pattern));
      for (format::NoteFilePair& found : pairs.notes) {
        std::string datKey = store::FolderFollow::PendingKey(found.dat);
        if (found.da2Found)
          listed->second.pairs.emplace(store::FolderFollow::PendingKey(found.da2), found);
        listed->second.pairs.emplace(std::move(datKey), std::move(found));
      }
      for (std::string& lone : pairs.loneDa2Copies)
        listed->second.loneDa2Copies.emplace(store::FolderFollow::PendingKey(lone), std::move(lone));
    }
    const store::FolderFollow::StemListing& stem = listed->second;
    std::string wanted = UpperCase(key);
    auto found = stem.pairs.find(wanted);
    if (found == stem.pairs.end()) {
      if (auto lone = stem.loneDa2Copies.find(wanted); lone != stem.loneDa2Copies.end()) {
        std::string name = lone->second;
        EngineCopyFound(name);
        if (files.Exists(FProgramDir + name)) TellLoneDa2Copies({name});
      }
      return;
    }
    pair = found->second;
    note = NoteOfFile(pair.dat);
  }
  if (pair.ownName && FNumbers->Blocked(pair.number)) return;
  if (FShared && pair.ownName) FKnowledge->SawNumber(pair.number);
  std::string datPath = FProgramDir + pair.dat;
  std::string da2Path = FProgramDir + pair.da2;
  if (!files.Exists(datPath)) {
    if (!note) return;
    // One file gone, the other there: the engine may not have finished, or
    // an edit elsewhere kept that file against a delete.
    if (files.Exists(da2Path))
      HalfPairSeen(*note, true);
    else
      NoteFilesGone(*note);
    return;
  }
  if (note) {
    std::string key = PairKey(*note);
    if (!files.Exists(da2Path) && (note->FOnDisk.da2 || FHalfPairs->IsWaiting(key))) {
      HalfPairSeen(*note, true);
      return;
    }
    // Whole again.
    FHalfPairs->End(key);
  }
  format::NoteRecord record;
  if (note)
    NoteToRecord(*note, record);  // a missing ".da2" changes none of its values
  else
    NewNoteDefaults(record);
  format::NoteFilesRead read = format::ReadNoteFiles(files, datPath, da2Path, record);
  record.Text.reset();
  record.Font = nullptr;
  if (!read.Loadable()) {
    // Too large for any note, now and later (a copy of a note grown past the
    // limit elsewhere): set aside and told of, as a start does. Anything else
    // (half written, locked, not a note at all) is looked at again at its
    // next change.
    if (!note && (read.labelTooLarge || read.linesTooLarge)) {
      size_t before = FSetAside.size();
      SetAsideNoteFiles(datPath, da2Path);
      // Told with the engines' copies, once the follow is over: never a box
      // inside a tick.
      for (size_t at = before; at < FSetAside.size(); ++at)
        TellFile(ExtractFileName(FSetAside[at]),
                 "4 MB を超えていて付箋として読めないため、読まずにこの名前で残しました。");
    }
    return;
  }
  bool ownDa2 = read.linesState == format::NoteFilesRead::Lines::Read;
  // The program's own write, seen again.
  if (note && read.datBytes == note->FOnDisk.dat &&
      (ownDa2 ? std::optional(read.da2Bytes) : std::nullopt) == note->FOnDisk.da2)
    return;

  if (note) {
    TakeChangeFromElsewhere(*note, read, record);
    // The copies an engine made of this note's files, if any wait for it.
    if (FindNote(reinterpret_cast<std::intptr_t>(note)) && note->FOwnDat.empty())
      ResolveCopiesOf(note->Number());
    return;
  }
  // A new pair under a number a note with files of its own holds: that note
  // moves on, so that the number and its files stay together.
  TfrmTavlo* moved = pair.ownName ? NoteByNumber(pair.number) : nullptr;
  if (moved) RenumberPastFolder(*moved);
  store::NotePieces pieces = store::TakeNotePieces(std::move(read));
  if (!pieces.ownDa2) pair.da2 = format::Da2PathFor(pair.dat);
  bool half = !pieces.ownDa2;
  if (TfrmTavlo* opened = OpenFollowedNote(pair, record, pieces.label, std::move(pieces.onDisk))) {
    opened->FReadForms = std::move(pieces.forms);
    // A ".dat" alone of a note this PC never held shows, and writes nothing
    // until its pair is whole.
    if (half) HalfPairSeen(*opened, false);
    if (!pair.ownName) {
      std::string dat = pair.dat;
      // Its ".da2" copy goes with it.
      EngineCopyFound(dat);
      if (files.Exists(FProgramDir + dat)) TellCopyOpened(dat);
    }
  }
  // Its label holds its number: written under its own names.
  if (moved && FindNote(reinterpret_cast<std::intptr_t>(moved))) SaveNote(*moved);
}

TfrmTavlo* TfrmMain::NoteByNumber(int number) const {
  for (TfrmTavlo* note : FNoteList)
    if (note->Number() == number) return note;
  return nullptr;
}

void TfrmMain::ApplyFollowedNote(TfrmTavlo& note, format::NoteRecord& record,
                                 const store::NoteLabelStream& label, format::NoteOnDisk onDisk) {
  // Nothing is saved on the way: the note is being made what its files hold.
  note.FSettingUp = true;
  bool wasHidden = note.FFlags.Hidden();
  unsigned layerBefore = note.FFlags.Layer();
  bool wasShown = note.Visible();
  std::string captionBefore = note.lbNaiyou.Caption();

  record.Font = nullptr;
  record.Text.reset();
  ApplyRecord(note, record);
  // The label as a new one, then what the stream holds, as at a start.
  note.lbNaiyou.SetFont(note.Font());
  note.lbNaiyou.SetParentFont(true);
  PutStoredLabel(note, label);
  // An open editor stays on top: what came is in the hidden label, which the
  // commit weighs against what the user typed.
  if (note.Editing()) note.lbNaiyou.SetVisible(false);

  // Hidden elsewhere: listed under 表示 here too; shown again elsewhere: the
  // entry goes.
  if (note.FFlags.Hidden() && !wasHidden) {
    AddHiddenEntry(note);
  } else if (!note.FFlags.Hidden() && wasHidden) {
    RemoveHiddenEntries(note);
  } else if (note.FFlags.Hidden() && note.lbNaiyou.Caption() != captionBefore) {
    // The entry is captioned with the text: made again with the new one.
    RemoveHiddenEntries(note);
    AddHiddenEntry(note);
  }
  note.FOnDisk = std::move(onDisk);
  KnowTaken(note);
  note.FSettingUp = false;
  // Its row in the notes list says what came (whether it shows is no value
  // of the row).
  NotesChanged(&note);
  // Whether it shows is the layer's, as at a start, once the other side
  // changed its layer or hidden bit; otherwise it stays as it is here (a
  // reminder brought to the front, a note shown from 表示). A note the user
  // hid here stays hidden while no one shows it again.
  if (note.FFlags.Layer() != layerBefore || note.FFlags.Hidden() != wasHidden) {
    bool staysHidden = wasHidden && note.FFlags.Hidden() && !wasShown;
    bool shows = !staysHidden && LayerShown(note.FFlags.Layer());
    // Shown without the focus: the user may be typing into another note.
    if (shows && !note.Visible())
      note.ShowInactive();
    else if (!shows)
      note.SetVisible(false);
  }
  // A place another PC gave it may be out of this PC's screens: shown
  // within reach, and kept as its own for the files.
  if (note.Visible()) BringOnScreen(note);
}

TfrmTavlo* TfrmMain::OpenFollowedNote(const format::NoteFilePair& pair, format::NoteRecord& record,
                                      const store::NoteLabelStream& label,
                                      format::NoteOnDisk onDisk) {
  // Made without a save, in its place in the list by number, as a start
  // leaves it: under the number of its files, or a free number for files
  // under a name of their own, which it keeps.
  record.SkipSave = 1;
  TfrmTavlo* made = MakeNote(record, pair.ownName ? pair.number : 0, &label);
  if (!made) return nullptr;
  TfrmTavlo& note = *made;
  if (!pair.ownName) {
    note.FOwnDat = pair.dat;
    note.FOwnDa2 = pair.da2;
  }
  note.FSettingUp = false;
  note.FOnDisk = std::move(onDisk);
  KnowTaken(note);
  // Hidden elsewhere, it is listed under 表示 as a note loaded at start is.
  if (note.FFlags.Hidden()) AddHiddenEntry(note);
  // A note opened while the program runs never launches by itself.
  return &note;
}

void TfrmMain::NoteFilesGone(TfrmTavlo& note) {
  // A change beats a delete, as the engines have it: a note in editing, or
  // one that changed here since its last write, writes its files back.
  if (note.Editing() || HalfPairChangedHere(note)) {
    FHalfPairs->End(PairKey(note));
    note.FOnDisk = {};
    SaveNote(note);
    return;
  }
  FKnowledge->Forget(PairKey(note));
  FHalfPairs->End(PairKey(note));
  CloseNote(note);
}

}  // namespace tavlo
