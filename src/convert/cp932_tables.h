// The conversion tables of CP932, shared by the byte-level conversions (cp932_bytes.cpp) and the
// QString ones (cp932.cpp).  Not for use outside this folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "convert/cp932_bytes.h"
#include "convert/sjis.h"

namespace sk::cp932::detail {

constexpr char16_t kNoChar = 0xFFFF;  // a noncharacter: never the decoding of a CP932 code
constexpr uint16_t kNoCode = 0xFFFF;  // 0xFF is never a lead byte
constexpr uint16_t kGetaCode = 0x81AC;

struct Tables {
  std::array<char16_t, 256> single;      // byte -> character, kNoChar when not a character
  std::array<char16_t, 128 * 256> pair;  // ((lead - 0x80) << 8 | trail) -> character
  std::array<uint16_t, 0x10000> encode;  // BMP character -> code (< 0x100: one byte)

  char16_t Pair(unsigned lead, unsigned trail) const { return pair[((lead - 0x80) << 8) | trail]; }
  bool IsCharCode(uint16_t code) const {
    if (code < 0x100) return single[code] != kNoChar;
    unsigned lead = code >> 8, trail = code & 0xFF;
    return sjis::IsLeadByte(lead) && sjis::IsTrailByte(trail) && Pair(lead, trail) != kNoChar;
  }
};

// Built from the system's converter on first use (thread-safe).
const Tables& GetTables();

// The code the tables give a BMP character, asked of the converter alone: the converter's code
// when that decodes as a character, and the stand-ins' bytes.  Two conversions, against some
// 75,000 for the whole tables, for a short text to encode (a search string) before anything needed
// the tables.  False for any other character (its code comes from the decoding tables, from the
// JIS forms or from nowhere): it needs the tables.  Thread-safe.
bool AskCode(char16_t ch, uint16_t* code);

inline void AppendCode(std::string* out, uint16_t code) {
  if (code >= 0x100) out->push_back(char(code >> 8));
  out->push_back(char(code & 0xFF));
}

}  // namespace sk::cp932::detail
