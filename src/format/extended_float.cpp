#include "format/extended_float.h"

#include <bit>

namespace tavlo::format {

namespace {

constexpr int kDoubleBias = 1023;
constexpr int kExtendedBias = 16383;
constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleQuiet = std::uint64_t{1} << 51;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kExtendedQuiet = std::uint64_t{1} << 62;
constexpr std::uint16_t kExtendedMaxExponent = 0x7FFF;

ExtendedBytes Pack(bool negative, std::uint16_t exponent, std::uint64_t mantissa) {
  ExtendedBytes out{};
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  const std::uint16_t top = static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0));
  out[8] = static_cast<std::uint8_t>(top);
  out[9] = static_cast<std::uint8_t>(top >> 8);
  return out;
}

// value >> shift, rounded to nearest with ties to even.
std::uint64_t ShiftRounded(std::uint64_t value, int shift) {
  if (shift == 0) return value;
  if (shift > 64) return 0;
  if (shift == 64) return value > kIntegerBit ? 1 : 0;  // an exact half goes to the even 0
  const std::uint64_t kept = value >> shift;
  const std::uint64_t rest = value & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return (rest > half || (rest == half && (kept & 1) != 0)) ? kept + 1 : kept;
}

}  // namespace

ExtendedBytes DoubleToExtended(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits & kDoubleSign) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & kDoubleFraction;

  if (exponent == 0x7FF) {
    // Infinity has an empty fraction; a NaN carries its payload over, quiet.
    const std::uint64_t mantissa =
        fraction == 0 ? kIntegerBit : (kIntegerBit | kExtendedQuiet | (fraction << 11));
    return Pack(negative, kExtendedMaxExponent, mantissa);
  }
  if (exponent == 0) {
    if (fraction == 0) return Pack(negative, 0, 0);
    // Subnormal double: the extended exponent range is wide enough to normalise it.
    const int shift = std::countl_zero(fraction);
    const int unbiased = 1 - kDoubleBias - (shift - 11);
    return Pack(negative, static_cast<std::uint16_t>(unbiased + kExtendedBias), fraction << shift);
  }
  return Pack(negative, static_cast<std::uint16_t>(exponent - kDoubleBias + kExtendedBias),
              kIntegerBit | (fraction << 11));
}

double ExtendedToDouble(const std::uint8_t* bytes) {
  std::uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
  const unsigned top = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
  const std::uint64_t sign = (top & 0x8000) != 0 ? kDoubleSign : 0;
  const int exponent = static_cast<int>(top & kExtendedMaxExponent);

  if (exponent == kExtendedMaxExponent) {
    const std::uint64_t fraction = mantissa & ~kIntegerBit;
    if (fraction == 0) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
    return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) | kDoubleQuiet |
                                 ((fraction >> 11) & kDoubleFraction));
  }
  if (mantissa == 0) return std::bit_cast<double>(sign);

  // The value is mantissa * 2^(e - 63); exponent 0 counts as 1 (denormal).
  // Normalising first also gives unnormals and pseudo-denormals a value.
  const int leading = std::countl_zero(mantissa);
  mantissa <<= leading;
  const int unbiased = (exponent == 0 ? 1 : exponent) - kExtendedBias - leading;
  if (unbiased > kDoubleBias) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));

  const int biased = unbiased + kDoubleBias;
  if (biased <= 0) {
    // Subnormal result; rounding up to 2^52 lands exactly on the smallest normal.
    return std::bit_cast<double>(sign | ShiftRounded(mantissa, 11 + 1 - biased));
  }
  // rounded holds the integer bit, so adding it carries into the exponent; a
  // mantissa that rounds up to 2^53 moves one exponent further, up to infinity.
  const std::uint64_t rounded = ShiftRounded(mantissa, 11);
  return std::bit_cast<double>(sign | ((static_cast<std::uint64_t>(biased - 1) << 52) + rounded));
}

}  // namespace tavlo::format
