#pragma once
// A strong digest of a file's bytes (SHA-256, in hex): what this PC keeps of
// its own writes, to know a file an engine kept as its own without keeping
// every version it wrote.
#include <string>
#include <string_view>

namespace tavlo::knowledge {

// 64 lower-case hexadecimal digits.
std::string Digest(std::string_view bytes);

}  // namespace tavlo::knowledge
