#pragma once
// What this PC knows of the notes of one program folder, kept outside it in
// this PC's own data folder (never shared, never roaming): for each note the
// bytes it last took from the folder and the digests of its own writes since,
// the note numbers it has seen there, and the files it has told the user of.
// The folder's files are shared by every PC; this knowledge is one PC's, so
// that a start resolves half pairs and engines' copies as a running program
// does.
//
// It is a cache. A record that is missing or cannot be read counts as no
// knowledge (the safe side: nothing deleted, nothing merged), and is written
// afresh by the next take or write. Each note has two files of its own: what
// it took (written at a take) and the digests of this PC's writes since
// (small, written at each save), each replaced whole.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavlo::os {
class FileSystem;
}

namespace tavlo::knowledge {

// What this PC knows of one note's pair (known by its key,
// format::PairKeyOf).
struct NoteKnown {
  // The bytes of each file as this PC last took them from the folder; none:
  // the file was not there, or no take is known.
  std::optional<std::string> dat, da2;
  bool taken = false;
  // Digests (knowledge/digest.h) of the files this PC wrote since that take,
  // oldest first.
  std::vector<std::string> ownWrites;
  // The take before, with this PC's writes after it: an engine brings the
  // file that won a clash and the copy of this PC's write that lost it
  // together, and the copy is known by the writes made before that take.
  std::optional<std::string> priorDat, priorDa2;
  std::vector<std::string> priorOwnWrites;

  bool operator==(const NoteKnown&) const = default;
};

// A pair's files as this PC took them; none: a file not there.
struct TakenFiles {
  std::optional<std::string> dat, da2;
};

// A file the user was told of: the same name, size and time is not told again.
struct ToldFile {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t time = 0;
  auto operator<=>(const ToldFile&) const = default;
};

class FolderKnowledge {
 public:
  // Own writes kept per note: enough to know a copy an engine made of any
  // recent write, bounded for a note saved at every step of a drag.
  static constexpr size_t kOwnWritesKept = 64;

  // localDataDir: this PC's own folder with a trailing separator, or empty
  // for none: then what this run learns is known for this run only.
  FolderKnowledge(os::FileSystem& files, std::string localDataDir, const std::string& programDir);
  // Keeps the index of the takes, when it changed.
  ~FolderKnowledge();

  // Whether the knowledge outlives the run (kept in this PC's data folder).
  bool Persists() const { return !dir_.empty(); }

  // What this PC knows of the pair; none when it knows nothing.
  const NoteKnown* Of(const std::string& key);
  // Whether the pair had a record that could not be read: knowledge lost,
  // not a pair this PC never knew.
  bool Lost(const std::string& key) {
    Of(key);
    return lost_.count(key) > 0;
  }
  // This PC took the pair's files as they are now (none: a file not there);
  // its own writes before are forgotten.
  void Took(const std::string& key, const std::optional<std::string>& dat,
            const std::optional<std::string>& da2);
  // This PC read the pair's files as they are now (none: a file not there).
  // Bytes it took before or wrote itself since are no news, nor is a file
  // gone: what it last knew of that file stays. Anything else is a take.
  void Saw(const std::string& key, const std::optional<std::string>& dat,
           const std::optional<std::string>& da2);
  // This PC wrote one of the pair's files with these bytes.
  void Wrote(const std::string& key, const std::string& bytes);
  // Whether these bytes are one of this PC's writes since its last take.
  bool WroteHere(const std::string& key, const std::string& bytes);
  // The pair's files as this PC took them before it wrote these bytes (the
  // base of a three-way merge of a copy of its own write); none when the
  // bytes are no write of this PC's.
  std::optional<TakenFiles> BaseOfOwnWrite(const std::string& key, const std::string& bytes);
  // The note is gone from the folder: nothing of it is kept.
  void Forget(const std::string& key);

  // Writes the index of every note's take (what a start compares the
  // folder's files with, one file for all notes) when it changed since.
  void KeepIndex();

  // The highest note number this PC has seen in the folder (0: none).
  int HighestNumberSeen();
  void SawNumber(int number);

  // Whether the user was told of this file, as it is now.
  bool Told(const ToldFile& file);
  // The files told of now, beside those told before that are still there
  // (present says which are).
  void RememberTold(const std::vector<ToldFile>& told,
                    const std::function<bool(const std::string& name)>& present);

 private:
  std::string RecordPath(const std::string& key, const char* extension) const;
  void Store(const std::string& key, const NoteKnown& known);
  bool MakeDir();
  void LoadNumbers();
  void LoadTold();
  void LoadIndex();
  // Whether the index says these are the files this PC last took of the
  // pair (a file not there is no news): then its record need not be read.
  bool IndexHolds(const std::string& key, const std::optional<std::string>& dat,
                  const std::optional<std::string>& da2);

  os::FileSystem& files_;
  std::string localDataDir_, programDir_;
  std::string dir_;
  bool dirMade_ = false;
  // Records read or written in this run, by key.
  std::map<std::string, std::optional<NoteKnown>> records_;
  std::set<std::string> lost_;
  // The digest of each take's file as written, which its writes name.
  std::map<std::string, std::string> takenDigests_, priorDigests_;
  // For each note, the digests of the two files of its take ("-" for a
  // file not there): a start over a folder of notes this PC took as they are
  // reads this one file rather than a record per note.
  struct IndexEntry {
    std::string dat, da2;
  };
  std::optional<std::map<std::string, IndexEntry>> index_;
  bool indexChanged_ = false;
  std::optional<int> highestSeen_;
  std::optional<std::set<ToldFile>> told_;
};

}  // namespace tavlo::knowledge
