#include "format/note_file_names.h"

#include "base/convert.h"

namespace tavlo::store {

int NoteNumberInName(std::string_view name) {
  if (name.size() < 6 || UpperCase(name.substr(0, 5)) != "LABEL") return 0;
  size_t i = 5;
  long long n = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && n < 100000000)
    n = n * 10 + (name[i++] - '0');
  return i > 5 && i < name.size() && name[i] == '.' ? static_cast<int>(n) : 0;
}

std::string Da2PathFor(const std::string& datPath) {
  return datPath.substr(0, datPath.size() - 3) + "da2";
}

}  // namespace tavlo::store
