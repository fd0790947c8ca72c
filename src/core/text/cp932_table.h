// What the converter of code page 932 gives for every byte and byte pair,
// written out once (scripts/cp932_table.cpp), so a Japanese file is read
// without opening the converter, whose code and data cost a small run more
// memory than its files.
#pragma once

namespace mokuji {

constexpr int cp932_lead_count = 60;
constexpr int cp932_first_trail = 0x40;
constexpr int cp932_last_trail = 0xFC;
constexpr int cp932_trail_count = cp932_last_trail - cp932_first_trail + 1;

// Each byte alone; a lead byte alone is U+FFFD.
extern const char16_t cp932_single[256];
// The lead bytes, ascending.
extern const unsigned char cp932_leads[cp932_lead_count];
// A lead byte and the byte after it, from cp932_first_trail on: the one
// character they give, or 0 when that byte is no trail byte and each byte
// counts alone (as every byte below or above them).
extern const char16_t cp932_pairs[cp932_lead_count][cp932_trail_count];

} // namespace mokuji
