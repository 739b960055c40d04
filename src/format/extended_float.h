#pragma once
// The 10-byte x87 extended float that component streams use for floating-point
// properties: a 64-bit mantissa with an explicit integer bit, a 15-bit exponent
// (bias 16383) and a sign bit, little-endian. Converted bit by bit, so the
// result does not depend on the compiler's long double (only 64 bits on MSVC).
#include <array>
#include <cstdint>

namespace tavlo::format {

using ExtendedBytes = std::array<std::uint8_t, 10>;

// Exact for every double, subnormals included; infinities keep their sign and
// a NaN keeps its sign and payload.
ExtendedBytes DoubleToExtended(double value);

// Reads 10 bytes. Rounds to the nearest double (ties to even); magnitudes
// beyond double's range become +-infinity, those below half the smallest
// subnormal become +-0. Encodings the x87 itself rejects are still given a
// value: an unnormal or pseudo-denormal is taken as mantissa * 2^exponent, a
// pseudo-infinity as infinity.
double ExtendedToDouble(const std::uint8_t* bytes);

}  // namespace tavlo::format
