#pragma once
// Files of the program folder. Paths and names are UTF-8 like every text of
// the program; each back end speaks its system's own form (UTF-16 on Windows,
// the bytes as they are on POSIX).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"

namespace tavlo::os {

// One entry of a folder, as a listing finds it.
struct FolderEntry {
  enum class Kind {
    File,          // a regular file (through a link too), as List gives it
    ReadOnlyFile,  // one of those that ListReadOnly gives as well
    Other,         // a folder, a link to nothing, a pipe, a device
  };
  std::string name;
  Kind kind = Kind::File;
  // Reached through a symbolic link (a reparse point on Windows): another
  // name for a file that may be listed under its own name too.
  bool link = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Names of the files in dir (which ends with a separator) that match the
  // pattern ('*' any run, '?' one character, ASCII letters in either case), in
  // the folder's listing order: names compared as the platform's file system
  // sorts them, upper-cased, byte by byte in their Shift-JIS form (SortListing).
  // Regular files only; read-only ones too (ListReadOnly).
  virtual std::vector<std::string> List(const std::string& dir, const std::string& pattern) = 0;
  // The names List gives whose files the system keeps from being replaced or
  // deleted although they can be read (on Windows the read-only attribute).
  // None here, nor on POSIX, where replacing a file asks only for the right
  // to write its folder. In no particular order.
  virtual std::vector<std::string> ListReadOnly(const std::string&, const std::string&) {
    return {};
  }
  // Every name in dir that matches, whatever it is: files, folders, links,
  // devices. In no particular order.
  virtual std::vector<std::string> ListEntries(const std::string& dir, const std::string& pattern) {
    return List(dir, pattern);
  }
  // Every entry of dir (neither "." nor ".."), in no particular order: what
  // List, ListReadOnly and ListEntries give for "*", from one look at the
  // folder where the system allows. By default asked of those three.
  virtual std::vector<FolderEntry> ListFolder(const std::string& dir);
  // The size of a regular file; none when that cannot be known.
  virtual std::optional<std::uint64_t> FileSize(const std::string&) { return std::nullopt; }
  // When a regular file was last written, in the system's own unit (only
  // compared with another time of the same system); none when unknown.
  virtual std::optional<std::int64_t> ModifiedTime(const std::string&) { return std::nullopt; }
  virtual bool Exists(const std::string& path) = 0;
  // The same text for every name of one file (a link, the file itself), and
  // another for any other file; none when the system cannot say.
  virtual std::optional<std::string> FileIdentity(const std::string&) { return std::nullopt; }
  // Anything under this name: a file, a folder, a link (to nothing too). By
  // default asked of the folder's listing.
  virtual bool EntryExists(const std::string& path);
  // The whole file; throws FileError when it cannot be read or is no regular
  // file (a folder, a pipe, a device).
  virtual std::string ReadAll(const std::string& path) = 0;
  // The whole of a regular file when it holds at most limit bytes; throws
  // FileTooLargeError when it is larger, reading no more than limit + 1 bytes
  // of it, and FileError when it cannot be read. Never waits on a pipe.
  virtual std::string ReadAtMost(const std::string& path, std::uint64_t limit);
  // Whether the file reads as exactly these bytes: the question of a program
  // that writes over a file only as it last knew it, asked before nearly every
  // write. False when it cannot be read, whatever the reason. What it is (a
  // regular file or not) and its size need not be asked first: only the bytes
  // decide, and no more than bytes.size() + 1 of them are read. Never waits
  // on a pipe. By default asked of ReadAtMost.
  virtual bool HoldsExactly(const std::string& path, std::string_view bytes);
  // Replaces the file whole: the bytes go to a temporary file in the same
  // folder, reach the disk, and are renamed over the target, so a crash leaves
  // either the old file or the new one. Throws FileError.
  virtual void WriteAtomic(const std::string& path, std::string_view bytes) = 0;
  // Creates the file, or empties it, writes the bytes and waits until they
  // are on the disk. Not atomic: a crash may leave the file cut short, so
  // only for a file no reader trusts until something written after it says
  // it is whole. Throws FileError.
  virtual void WriteDurable(const std::string& path, std::string_view bytes) = 0;
  // False when the file did not exist or could not be deleted.
  virtual bool Delete(const std::string& path) = 0;
  // Renames without replacing; false when the target exists or the rename fails.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Renames over the target, replacing it when it exists, in one step: the
  // target name holds either the old file or the new one. Throws FileError.
  virtual void Replace(const std::string& from, const std::string& to) = 0;
  // Moves the files to the system's Recycle Bin, from which the user can put
  // them back. False when the system has no bin (here none by default) or the
  // move failed: some of the files may then still be where they were.
  virtual bool MoveToRecycleBin(const std::vector<std::string>& paths);
  // Whether a file at this path would go to a Recycle Bin that keeps it: on
  // a fixed drive whose system says it has one. Elsewhere (a removable or
  // network drive) a move to the bin may delete for good and still succeed.
  // None here by default.
  virtual bool HasRecycleBin(const std::string&) { return false; }
  // Makes the folder at path (no trailing separator) unless it is there;
  // false when there is no folder there afterwards.
  virtual bool MakeFolder(const std::string& path) = 0;
};

// The error ReadAtMost throws for a file over limit bytes.
FileTooLargeError TooLargeError(const std::string& path, std::uint64_t limit);

// How both back ends read a file that is open: measured is its size as the
// system gave it, read(into, count) reads at most count bytes and gives how
// many (0 at the end; it throws for a failure). The bytes go straight into
// the result, and the first read asks for one byte more than measured: a
// file that did not change is read whole in one call, its end known from
// that read stopping at the size measured. A file that grew is read on to
// its end, never past limit + 1 bytes; over limit it throws
// FileTooLargeError for path.
std::string ReadToEnd(std::uint64_t measured, std::uint64_t limit,
                      const std::function<size_t(char* into, size_t count)>& read,
                      const std::string& path);

// The temporary name WriteAtomic uses for path: in the same folder, and never
// matched by the program's own listing patterns.
std::string TemporaryNameFor(const std::string& path);

// '*' and '?' wildcard match ('?' one character), ASCII letters compared
// without case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Orders names as the listing does: ASCII letters upper-cased, then byte by
// byte in Shift-JIS (a character it cannot hold as '?'), then by the UTF-8
// name itself, so every name has one place.
void SortListing(std::vector<std::string>& names);
// The first of those keys: the name upper-cased, in Shift-JIS.
std::string ListingKey(std::string_view name);

}  // namespace tavlo::os
