#include "format/note_text.h"

#include <algorithm>

namespace tavlo::format {

namespace {
// The second to fourth bytes of a UTF-8 character; no cut goes before one.
bool InsideCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
}  // namespace

std::vector<std::string> SplitToFit(const std::string& text, std::size_t limit) {
  // A piece cut inside a line leaves a byte for its LF.
  const std::size_t lineRoom = std::max<std::size_t>(limit, 2) - 1;
  std::vector<std::string> pieces;
  std::size_t start = 0;
  auto restFits = [&] {
    std::size_t rest = text.size() - start;
    return rest + (rest != 0 && text.back() != '\n' ? 1 : 0) <= limit;
  };
  while (!restFits()) {
    std::size_t end;  // where the piece stops, exclusive
    std::size_t lastLf = text.rfind('\n', start + limit - 1);
    if (lastLf != std::string::npos && lastLf >= start) {
      end = lastLf + 1;
    } else {
      end = start + lineRoom;
      while (end > start && InsideCharacter(text[end])) --end;
      // No character begins within reach (bytes that are no UTF-8): cut there all the same.
      if (end == start) end = start + lineRoom;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace tavlo::format
