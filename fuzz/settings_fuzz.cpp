// The program's start-up on the headless back end over a fuzzed settings file
// ("tavlo.xxx") and default files ("font.dat", "color.dat") beside two notes:
// no crash, no hang, and neither note's files are ever lost, whatever the
// settings hold. The input is split into the three files: two bytes give the
// length of "font.dat" (at most 511), two more that of "color.dat", the rest is
// "tavlo.xxx".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "format/component_stream.h"
#include "support/program_fixture.h"

using namespace tavlo;
using namespace tavlo::testing;

namespace {
const char* Base() {
  const char* shm = "/dev/shm";
  return ::access(shm, W_OK) == 0 ? shm : "";
}
// The note text a label stream holds; the program rewrites the stream as it
// loads, so the bytes may differ from what was put there.
std::string Caption(const std::string& bytes) {
  try {
    format::Component label = format::ReadComponentStream(bytes);
    const format::Value* caption = label.Find("Caption");
    return caption ? caption->text : std::string();
  } catch (const StreamError&) {
    return std::string();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto take = [&](size_t count) {
    std::string part(input.substr(0, count));
    input.remove_prefix(part.size());
    return part;
  };
  auto length = [&] {
    std::string bytes = take(2);
    return bytes.size() < 2 ? 0 : (static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8) % 512;
  };
  size_t fontLength = length();
  std::string font = take(fontLength);
  size_t colorLength = length();
  std::string color = take(colorLength);
  std::string settings(input);

  ProgramFolder folder(Base());
  folder.Write("tavlo.xxx", settings);
  folder.Write("font.dat", font);
  folder.Write("color.dat", color);
  const char* texts[] = {"first", "second"};
  for (int n = 1; n <= 2; ++n) {
    std::string name = "Label" + std::to_string(n);
    folder.Write(name + ".da2", Da2({"10", "177", "20", "33", "0", "0", "8454143", " ", " ",
                                     "32", "32"}));
    folder.Write(name + ".dat", LabelStream(texts[n - 1]));
  }
  size_t notes = 0;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) { notes = main.FNoteList.size(); });
  }
  // Loaded or waiting for the next start: each text is still in a note file.
  for (const char* text : texts) {
    bool found = false;
    for (const std::string& name : folder.Names())
      if (name.find(".dat") != std::string::npos && name.find("Label") != std::string::npos)
        found = found || Caption(folder.Read(name)) == text;
    if (!found) {
      std::fprintf(stderr, "note '%s' lost (%zu notes open)\n", text, notes);
      std::abort();
    }
  }
  return 0;
}
