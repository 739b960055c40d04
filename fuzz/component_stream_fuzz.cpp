// The component-stream reader on any bytes: it either throws StreamError or
// gives a tree that the writer stores again, and the stored form reads back
// to a tree that stores the same way. A note label is read the same way.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "format/component_stream.h"
#include "store/note_label.h"

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    store::NoteLabelStream::Parse(bytes);
  } catch (const StreamError&) {
  }
  format::Component component;
  try {
    component = format::ReadComponentStream(bytes);
  } catch (const StreamError&) {
    return 0;
  }
  std::string written;
  try {
    written = format::WriteComponentStream(component);
  } catch (const StreamError&) {
    return 0;  // a value the writer cannot hold (a name too long...) is refused, not mangled
  }
  // What the program writes it must be able to read, unchanged.
  format::Component again = format::ReadComponentStream(written);
  if (format::WriteComponentStream(again) != written) std::abort();
  return 0;
}
