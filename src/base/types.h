#pragma once
// Plain value types shared by every room of the program.
#include <cstdint>

namespace tavlo {

// A colour as 0x00BBGGRR, or a system colour with the high byte 0x80.
using TColor = std::int32_t;

// A local wall-clock date-time: days since 1899-12-30 00:00, the fraction being
// the time of day. 0 means "no timer".
using TDateTime = double;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);

}  // namespace tavlo
