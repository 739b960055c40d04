// Code page 932 through iconv, as glibc and most other C libraries provide it.
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "encoding.h"

namespace tavlo::notes {

namespace {
class Converter {
 public:
  Converter() : handle_(iconv_open("UTF-8", "CP932")) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("iconv cannot convert from CP932 on this system");
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t Handle() const { return handle_; }

 private:
  iconv_t handle_;
};
}  // namespace

Utf8Text Cp932ToUtf8(std::string_view bytes) {
  Converter converter;
  Utf8Text out;
  // A character of code page 932 takes at most three bytes in UTF-8, and so
  // does the replacement for a byte of it.
  std::string buffer(bytes.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* next = buffer.data();
  size_t outLeft = buffer.size();
  while (inLeft > 0) {
    if (iconv(converter.Handle(), &in, &inLeft, &next, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL)
      throw std::runtime_error("iconv failed on a text of code page 932");
    // EILSEQ: not a character; EINVAL: a lead byte at the very end.
    std::string replacement;
    AppendUtf8(replacement, 0xFFFD);
    for (char c : replacement) *next++ = c;
    outLeft -= replacement.size();
    ++in;
    --inLeft;
    out.clean = false;
    iconv(converter.Handle(), nullptr, nullptr, nullptr, nullptr);
  }
  buffer.resize(static_cast<size_t>(next - buffer.data()));
  out.text = std::move(buffer);
  return out;
}

}  // namespace tavlo::notes
