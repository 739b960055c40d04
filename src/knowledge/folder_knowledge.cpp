#include "knowledge/folder_knowledge.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "base/convert.h"
#include "base/errors.h"
#include "knowledge/digest.h"
#include "os/file_system.h"

namespace tavlo::knowledge {

namespace {
// The first line of every record: a record of another form is no knowledge.
constexpr std::string_view kRecordHeading = "Tavlo note knowledge 1\n";
constexpr char kFoldersName[] = "folders";
// Beside the records: the folder they are of, for a person looking in.
constexpr char kFolderPathName[] = "folder.txt";
constexpr char kNumbersName[] = "numbers.txt";
constexpr char kToldName[] = "told.txt";
constexpr char kIndexName[] = "index.txt";
constexpr std::string_view kIndexHeading = "Tavlo note knowledge index 1\n";
constexpr char kNoFile[] = "-";
// Each note's two files: what it took, and this PC's writes since.
constexpr char kTakenExtension[] = ".taken";
constexpr char kOwnExtension[] = ".own";
// A record holds both files of a note, each at most 4 MB, and its digests.
constexpr std::uint64_t kMaxRecordBytes = 9u << 20;

void PutBytes(std::string& out, std::string_view label, const std::optional<std::string>& bytes) {
  out.append(label);
  if (!bytes) {
    out += " -\n";
    return;
  }
  out += ' ' + std::to_string(bytes->size()) + '\n';
  out += *bytes;
  out += '\n';
}

// Reads what PutBytes wrote; false for anything else.
class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : rest_(text) {}
  bool Heading() { return Skip(kRecordHeading); }
  bool AtEnd() const { return rest_.empty(); }
  // label, then 64 characters to the line's end.
  bool Line(std::string_view label, std::string& value) {
    if (!Skip(label) || rest_.size() < 65 || rest_[64] != '\n') return false;
    value = std::string(rest_.substr(0, 64));
    rest_.remove_prefix(65);
    return true;
  }
  bool Bytes(std::string_view label, std::optional<std::string>& bytes) {
    if (!Skip(label) || !Skip(" ")) return false;
    if (Skip("-\n")) {
      bytes.reset();
      return true;
    }
    size_t size = 0;
    auto [end, failed] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), size);
    if (failed != std::errc()) return false;
    rest_.remove_prefix(static_cast<size_t>(end - rest_.data()));
    if (!Skip("\n") || rest_.size() < size + 1 || rest_[size] != '\n') return false;
    bytes = std::string(rest_.substr(0, size));
    rest_.remove_prefix(size + 1);
    return true;
  }
  // "own <digest>" lines up to the next section or the end.
  bool Digests(std::vector<std::string>& out, std::string_view prefix = "own ") {
    while (!rest_.empty() && rest_.starts_with(prefix)) {
      if (!Skip(prefix) || rest_.size() < 65 || rest_[64] != '\n') return false;
      out.emplace_back(rest_.substr(0, 64));
      rest_.remove_prefix(65);
    }
    return true;
  }

 private:
  bool Skip(std::string_view text) {
    if (!rest_.starts_with(text)) return false;
    rest_.remove_prefix(text.size());
    return true;
  }
  std::string_view rest_;
};

std::string FolderKey(const std::string& programDir) {
  // Windows compares paths without case; the same folder is one key.
  return Digest(UpperCase(programDir)).substr(0, 16);
}
}  // namespace

FolderKnowledge::FolderKnowledge(os::FileSystem& files, std::string localDataDir,
                                 const std::string& programDir)
    : files_(files) {
  if (localDataDir.empty() || programDir.empty()) return;
  char separator = localDataDir.back();
  dir_ = localDataDir + kFoldersName + separator + FolderKey(programDir) + separator;
  programDir_ = programDir;
  localDataDir_ = std::move(localDataDir);
}

FolderKnowledge::~FolderKnowledge() { KeepIndex(); }

namespace {
std::string DigestOrNone(const std::optional<std::string>& bytes) {
  return bytes ? Digest(*bytes) : std::string(kNoFile);
}
}  // namespace

void FolderKnowledge::LoadIndex() {
  if (index_) return;
  index_.emplace();
  if (!Persists()) return;
  try {
    std::string text = files_.ReadAtMost(dir_ + kIndexName, kMaxRecordBytes);
    std::string_view rest = text;
    if (!rest.starts_with(kIndexHeading)) return;
    rest.remove_prefix(kIndexHeading.size());
    // "<dat digest> <da2 digest> <key>" lines; a line of another form is
    // left out, and its note's record read when it is needed.
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      if (end == std::string_view::npos) break;
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
      size_t first = line.find(' ');
      size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
      if (second == std::string_view::npos || second + 1 >= line.size()) continue;
      (*index_)[std::string(line.substr(second + 1))] =
          IndexEntry{std::string(line.substr(0, first)),
                     std::string(line.substr(first + 1, second - first - 1))};
    }
  } catch (const FileError&) {
    // None yet, or unreadable: every note's record is read as it is needed.
  }
}

bool FolderKnowledge::IndexHolds(const std::string& key, const std::optional<std::string>& dat,
                                 const std::optional<std::string>& da2) {
  LoadIndex();
  auto entry = index_->find(key);
  if (entry == index_->end()) return false;
  return (!dat || Digest(*dat) == entry->second.dat) && (!da2 || Digest(*da2) == entry->second.da2);
}

void FolderKnowledge::KeepIndex() {
  if (!indexChanged_ || !index_ || !Persists() || !MakeDir()) return;
  std::string text(kIndexHeading);
  for (const auto& [key, entry] : *index_) text += entry.dat + " " + entry.da2 + " " + key + "\n";
  try {
    files_.WriteAtomic(dir_ + kIndexName, text);
    indexChanged_ = false;
  } catch (const FileError&) {
    // A cache: the records themselves are read where it is not kept.
  }
}

bool FolderKnowledge::MakeDir() {
  if (dirMade_) return true;
  std::string folders = localDataDir_ + kFoldersName;
  dirMade_ = files_.MakeFolder(localDataDir_.substr(0, localDataDir_.size() - 1)) &&
             files_.MakeFolder(folders) && files_.MakeFolder(dir_.substr(0, dir_.size() - 1));
  if (dirMade_ && !files_.Exists(dir_ + kFolderPathName)) {
    try {
      files_.WriteAtomic(dir_ + kFolderPathName, programDir_ + "\n");
    } catch (const FileError&) {
      // Only for a person's eyes.
    }
  }
  return dirMade_;
}

std::string FolderKnowledge::RecordPath(const std::string& key, const char* extension) const {
  return dir_ + "note-" + Digest(key).substr(0, 24) + extension;
}

namespace {
// What a note's take holds, its larger part, written only at a take.
std::string TakenText(const std::string& key, const NoteKnown& known) {
  std::string text(kRecordHeading);
  PutBytes(text, "key", key);
  PutBytes(text, "dat", known.dat);
  PutBytes(text, "da2", known.da2);
  PutBytes(text, "priorDat", known.priorDat);
  PutBytes(text, "priorDa2", known.priorDa2);
  return text;
}

// This PC's writes since, small, written at each of them; bound to its take
// by the take's digest, and written before a new take's file: a stop between
// the two leaves the take before, which the writes then follow, named as the
// take before theirs.
std::string OwnText(const std::string& takenDigest, const std::string& priorDigest,
                    const NoteKnown& known) {
  std::string text = std::string(kRecordHeading) + "take " + takenDigest + "\n" + "prior " +
                     (priorDigest.empty() ? std::string(64, '-') : priorDigest) + "\n";
  for (const std::string& digest : known.ownWrites) text += "own " + digest + "\n";
  for (const std::string& digest : known.priorOwnWrites) text += "priorOwn " + digest + "\n";
  return text;
}
}  // namespace

const NoteKnown* FolderKnowledge::Of(const std::string& key) {
  auto found = records_.find(key);
  if (found == records_.end()) {
    std::optional<NoteKnown> known;
    if (Persists()) try {
        std::string text = files_.ReadAtMost(RecordPath(key, kTakenExtension), kMaxRecordBytes);
        RecordReader reader(text);
        NoteKnown read;
        std::optional<std::string> storedKey;
        if (reader.Heading() && reader.Bytes("key", storedKey) && storedKey == key &&
            reader.Bytes("dat", read.dat) && reader.Bytes("da2", read.da2) &&
            reader.Bytes("priorDat", read.priorDat) && reader.Bytes("priorDa2", read.priorDa2) &&
            reader.AtEnd()) {
          read.taken = true;
          std::string takenDigest = Digest(text);
          takenDigests_[key] = takenDigest;
          try {
            std::string own = files_.ReadAtMost(RecordPath(key, kOwnExtension), kMaxRecordBytes);
            RecordReader ownReader(own);
            NoteKnown writes;
            std::optional<std::string> unused;
            std::string take, prior;
            if (ownReader.Heading() && ownReader.Line("take ", take) &&
                ownReader.Line("prior ", prior) && ownReader.Digests(writes.ownWrites) &&
                ownReader.Digests(writes.priorOwnWrites, "priorOwn ") && ownReader.AtEnd()) {
              if (take == takenDigest) {
                read.ownWrites = std::move(writes.ownWrites);
                read.priorOwnWrites = std::move(writes.priorOwnWrites);
              } else if (prior == takenDigest) {
                // Stopped before the new take was kept: the writes before it
                // follow the take that is.
                read.ownWrites = std::move(writes.priorOwnWrites);
              }
            }
          } catch (const FileError&) {
            // No writes since the take, or lost: none known.
          }
          known = std::move(read);
        } else {
          lost_.insert(key);
        }
      } catch (const FileError&) {
        // None yet, or unreadable: no knowledge, rebuilt by the next take.
      }
    found = records_.emplace(key, std::move(known)).first;
  }
  return found->second ? &*found->second : nullptr;
}

void FolderKnowledge::Store(const std::string& key, const NoteKnown& known) {
  std::optional<NoteKnown>& slot = records_[key];
  if (slot == known) return;
  bool takeChanged = !slot || slot->dat != known.dat || slot->da2 != known.da2 ||
                     slot->priorDat != known.priorDat || slot->priorDa2 != known.priorDa2 ||
                     !takenDigests_.count(key);
  slot = known;
  if (!Persists() || !MakeDir()) return;
  try {
    if (!takeChanged) {
      files_.WriteAtomic(RecordPath(key, kOwnExtension),
                         OwnText(takenDigests_[key], priorDigests_[key], known));
      return;
    }
    std::string taken = TakenText(key, known);
    std::string before = takenDigests_.count(key) ? takenDigests_[key] : std::string();
    takenDigests_[key] = Digest(taken);
    priorDigests_[key] = before;
    files_.WriteAtomic(RecordPath(key, kOwnExtension), OwnText(takenDigests_[key], before, known));
    files_.WriteAtomic(RecordPath(key, kTakenExtension), taken);
    // The index is kept after the load and at the end; one a stop left
    // behind names an older take, which the start's files then differ from
    // (and the record is read), unless they went back to those very bytes.
    LoadIndex();
    (*index_)[key] = IndexEntry{DigestOrNone(known.dat), DigestOrNone(known.da2)};
    indexChanged_ = true;
  } catch (const FileError&) {
    // A cache: what is not kept is known in this run and taken again later.
  }
}

void FolderKnowledge::Took(const std::string& key, const std::optional<std::string>& dat,
                           const std::optional<std::string>& da2) {
  const NoteKnown* known = Of(key);
  NoteKnown next{dat, da2, true, {}, {}, {}, {}};
  if (known && !known->ownWrites.empty()) {
    next.priorDat = known->dat;
    next.priorDa2 = known->da2;
    next.priorOwnWrites = known->ownWrites;
  } else if (known) {
    next.priorDat = known->priorDat;
    next.priorDa2 = known->priorDa2;
    next.priorOwnWrites = known->priorOwnWrites;
  }
  Store(key, next);
}

std::optional<TakenFiles> FolderKnowledge::BaseOfOwnWrite(const std::string& key,
                                                          const std::string& bytes) {
  const NoteKnown* known = Of(key);
  if (!known) return std::nullopt;
  std::string digest = Digest(bytes);
  auto holds = [&](const std::vector<std::string>& writes) {
    return std::find(writes.begin(), writes.end(), digest) != writes.end();
  };
  if (holds(known->ownWrites)) return TakenFiles{known->dat, known->da2};
  if (holds(known->priorOwnWrites)) return TakenFiles{known->priorDat, known->priorDa2};
  return std::nullopt;
}

void FolderKnowledge::Saw(const std::string& key, const std::optional<std::string>& dat,
                          const std::optional<std::string>& da2) {
  // The files as this PC took them: no news, and no record to read.
  if (!records_.count(key) && IndexHolds(key, dat, da2)) return;
  const NoteKnown* known = Of(key);
  auto news = [&](const std::optional<std::string>& bytes,
                  const std::optional<std::string>& taken) {
    return bytes && bytes != taken && !WroteHere(key, *bytes);
  };
  if (known && !news(dat, known->dat) && !news(da2, known->da2)) return;
  std::optional<std::string> keptDat = dat || !known ? dat : known->dat;
  std::optional<std::string> keptDa2 = da2 || !known ? da2 : known->da2;
  Took(key, keptDat, keptDa2);
}

void FolderKnowledge::Wrote(const std::string& key, const std::string& bytes) {
  const NoteKnown* known = Of(key);
  NoteKnown next = known ? *known : NoteKnown{};
  std::string digest = Digest(bytes);
  if (std::find(next.ownWrites.begin(), next.ownWrites.end(), digest) != next.ownWrites.end())
    return;
  next.ownWrites.push_back(std::move(digest));
  if (next.ownWrites.size() > kOwnWritesKept)
    next.ownWrites.erase(next.ownWrites.begin(),
                         next.ownWrites.end() - static_cast<std::ptrdiff_t>(kOwnWritesKept));
  Store(key, next);
}

bool FolderKnowledge::WroteHere(const std::string& key, const std::string& bytes) {
  const NoteKnown* known = Of(key);
  if (!known || known->ownWrites.empty()) return false;
  std::string digest = Digest(bytes);
  return std::find(known->ownWrites.begin(), known->ownWrites.end(), digest) !=
         known->ownWrites.end();
}

void FolderKnowledge::Forget(const std::string& key) {
  if (Of(key) == nullptr) return;
  records_[key].reset();
  takenDigests_.erase(key);
  priorDigests_.erase(key);
  if (!Persists()) return;
  LoadIndex();
  if (index_->erase(key) > 0) indexChanged_ = true;
  files_.Delete(RecordPath(key, kOwnExtension));
  files_.Delete(RecordPath(key, kTakenExtension));
}

void FolderKnowledge::LoadNumbers() {
  if (highestSeen_) return;
  highestSeen_ = 0;
  if (!Persists()) return;
  try {
    std::string text = files_.ReadAtMost(dir_ + kNumbersName, 64);
    int value = 0;
    auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed == std::errc() && value > 0) highestSeen_ = value;
  } catch (const FileError&) {
  }
}

int FolderKnowledge::HighestNumberSeen() {
  LoadNumbers();
  return *highestSeen_;
}

void FolderKnowledge::SawNumber(int number) {
  LoadNumbers();
  if (number <= *highestSeen_) return;
  highestSeen_ = number;
  if (!Persists() || !MakeDir()) return;
  try {
    files_.WriteAtomic(dir_ + kNumbersName, std::to_string(number) + "\n");
  } catch (const FileError&) {
  }
}

void FolderKnowledge::LoadTold() {
  if (told_) return;
  told_.emplace();
  if (!Persists()) return;
  try {
    std::string text = files_.ReadAtMost(dir_ + kToldName, 1u << 20);
    std::string_view rest = text;
    // "size time name" lines; a line of another form is left out.
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      ToldFile file;
      auto sized = std::from_chars(line.data(), line.data() + line.size(), file.size);
      if (sized.ec != std::errc() || sized.ptr == line.data() + line.size() || *sized.ptr != ' ')
        continue;
      line.remove_prefix(static_cast<size_t>(sized.ptr - line.data()) + 1);
      auto timed = std::from_chars(line.data(), line.data() + line.size(), file.time);
      if (timed.ec != std::errc() || timed.ptr == line.data() + line.size() || *timed.ptr != ' ')
        continue;
      line.remove_prefix(static_cast<size_t>(timed.ptr - line.data()) + 1);
      file.name = std::string(line);
      if (!file.name.empty()) told_->insert(std::move(file));
    }
  } catch (const FileError&) {
  }
}

bool FolderKnowledge::Told(const ToldFile& file) {
  LoadTold();
  return told_->count(file) > 0;
}

void FolderKnowledge::RememberTold(const std::vector<ToldFile>& told,
                                   const std::function<bool(const std::string&)>& present) {
  LoadTold();
  std::set<ToldFile> kept;
  for (const ToldFile& file : *told_)
    if (present(file.name)) kept.insert(file);
  kept.insert(told.begin(), told.end());
  if (kept == *told_) return;
  *told_ = std::move(kept);
  if (!Persists() || !MakeDir()) return;
  std::string text;
  for (const ToldFile& file : *told_)
    text += std::to_string(file.size) + " " + std::to_string(file.time) + " " + file.name + "\n";
  try {
    files_.WriteAtomic(dir_ + kToldName, text);
  } catch (const FileError&) {
  }
}

}  // namespace tavlo::knowledge
