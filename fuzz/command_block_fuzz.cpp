// Random command blocks against a program with three notes. Each input is up
// to eight 520-byte blocks, each sent with the command message. The first
// byte of a block may point its Handle at a note's real reference, so that
// commands reach notes too. No crash, no hang, and a command changes or
// removes no note file but those of the note its Handle names; the reading
// commands change none. A read of a note's text answers with a piece of
// well-formed UTF-8 within its area; a walk gives open notes only; a read of
// a note gives texts that end within their areas.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "base/utf.h"
#include "note/def_tavlo.h"
#include "support/program_fixture.h"
#include "tavlo_command.h"

using namespace tavlo;
using namespace tavlo::testing;

namespace {

const char* Base() {
  const char* shm = "/dev/shm";
  return ::access(shm, W_OK) == 0 ? shm : "";
}

std::map<std::string, std::string> NoteFiles(const ProgramFolder& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : folder.Names())
    if (name.rfind("Label", 0) == 0) files[name] = folder.Read(name);
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  constexpr size_t kBlock = TAVLO_COMMAND_BLOCK_SIZE;
  static_assert(sizeof(TavloCommandBlock) == kBlock);
  ProgramFolder folder(Base());
  folder.Write("tavlo.xxx", Da2({"130", "177", "33", "200", "240", "0", "0", "10", " ", " ", " ",
                                 "a", "b", "c", "d", "e", "f", "g"}));
  for (int n = 1; n <= 3; ++n) {
    std::string name = "Label" + std::to_string(n);
    folder.Write(name + ".da2", Da2({std::to_string(10 * n), "177", "20", "33", "0", "0", "8454143",
                                     " ", n == 2 ? "key2" : " ", "32", "32"}));
    folder.Write(name + ".dat", LabelStream("note " + std::to_string(n)));
  }
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    std::vector<std::uint32_t> references;
    for (TfrmTavlo* note : main.FNoteList) references.push_back(main.CommandReference(*note));
    for (size_t at = 0; at + kBlock <= size && at < 8 * kBlock; at += kBlock) {
      TavloCommandBlock block;
      std::memcpy(&block, data + at, kBlock);
      std::uint8_t pick = data[at];
      if (pick & 0x80 && !references.empty()) block.Handle = references[pick % references.size()];
      // Small codes are the commands (0 to 104, and 105, which is none); the
      // rest of the range stays reachable.
      if (pick & 0x40)
        block.Code = static_cast<std::int32_t>(static_cast<std::uint8_t>(block.Code) % 106);
      bool reads = block.Code == TAVLO_CMD_READ_TEXT_UTF8 || block.Code == TAVLO_CMD_NOTE_AFTER ||
                   block.Code == TAVLO_CMD_READ_NOTE;

      TfrmTavlo* named = main.NoteByCommandReference(block.Handle);
      std::string namedPrefix = named ? "Label" + std::to_string(named->Number()) + "." : "";
      std::map<std::string, std::string> before = NoteFiles(folder);
      std::span<std::uint8_t> shared = run.sharedMemory.Bytes(TAVLO_COMMAND_BLOCK_NAME);
      if (shared.size() != kBlock) std::abort();
      std::memcpy(shared.data(), &block, kBlock);
      main.NotifyUserMessage(TAVLO_WM_NOTECOMMAND, 0, 0);

      std::map<std::string, std::string> after = NoteFiles(folder);
      for (const auto& [name, bytes] : before) {
        if (!reads && !namedPrefix.empty() && name.rfind(namedPrefix, 0) == 0) continue;
        auto found = after.find(name);
        if (found == after.end() || found->second != bytes) {
          std::fprintf(stderr, "code %d, handle %u: %s changed\n", block.Code, block.Handle,
                       name.c_str());
          std::abort();
        }
      }
      TavloCommandBlock result;
      std::memcpy(&result, shared.data(), kBlock);
      if (block.Code == TAVLO_CMD_CREATE && result.Code == TAVLO_RESULT_OK)
        references.push_back(result.Handle);
      if (block.Code == TAVLO_CMD_NOTE_AFTER && result.Code == TAVLO_RESULT_OK) {
        if (result.Handle != 0 && !main.NoteByCommandReference(result.Handle)) {
          std::fprintf(stderr, "walk from %u gave %u, no open note\n", block.Handle, result.Handle);
          std::abort();
        }
        if (result.Handle != 0) references.push_back(result.Handle);
      }
      if (block.Code == TAVLO_CMD_READ_NOTE && result.Code == TAVLO_RESULT_OK) {
        const auto& note = result.Text2.Note;
        if (!std::memchr(note.Key, 0, sizeof note.Key) ||
            !std::memchr(result.Text1, 0, sizeof result.Text1) || note.Forms > 0x0F) {
          std::fprintf(stderr, "read of note %u: a text runs past its area\n", block.Handle);
          std::abort();
        }
      }
      if (block.Code == TAVLO_CMD_READ_TEXT_UTF8 && result.Code == TAVLO_RESULT_OK) {
        const auto& read = result.Text2.Read;
        bool fits = read.Offset == block.Text2.Read.Offset && read.Length <= sizeof read.Piece &&
                    read.Offset <= read.Total && read.Length <= read.Total - read.Offset &&
                    IsValidUtf8(std::string_view(read.Piece, read.Length));
        for (std::size_t i = read.Length; fits && i < sizeof read.Piece; ++i) fits = !read.Piece[i];
        if (!fits) {
          std::fprintf(stderr, "read at %u: piece of %u bytes of %u does not fit\n", read.Offset,
                       read.Length, read.Total);
          std::abort();
        }
      }
    }
  });
  return 0;
}
