#include "convert/cp932.h"

#include <cstdint>

#include "convert/cp932_tables.h"
#include "convert/sjis.h"

namespace sk::cp932 {

using detail::AppendCode;
using detail::GetTables;
using detail::kGetaCode;
using detail::kNoChar;
using detail::kNoCode;
using detail::Tables;

namespace {

// Walks text by code point; calls fn(code point, CP932 code or kNoCode).  Returns early when fn
// returns false.
template <typename Fn>
void ForEachChar(const QString& text, Fn fn) {
  const Tables& t = GetTables();
  const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char16_t u = p[i];
    char32_t cp = u;
    uint16_t code = kNoCode;
    // A surrogate always keeps kNoCode, whether paired or lone. For a pair, D83D DE00 joins to cp
    // 0x1F600, which lies outside the BMP table. A lone surrogate is reported as itself.
    if (u >= 0xD800 && u <= 0xDFFF) {
      if (u <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00);
        ++i;
      }
    } else {
      code = t.encode[u];
    }
    if (!fn(cp, code)) return;
  }
}

}  // namespace

QString Decode(std::string_view bytes) {
  const Tables& t = GetTables();
  QString out;
  out.reserve(qsizetype(bytes.size()));
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned b = static_cast<unsigned char>(bytes[i]);
    size_t len = sjis::CharLen(bytes, i);
    if (len == 1) {
      char16_t ch = t.single[b];
      // An undefined single byte becomes kStandInBase plus the byte; for example, 0x80 becomes
      // U+F780.
      out.append(QChar(ch != kNoChar ? ch : char16_t(kStandInBase + b)));
    } else {
      unsigned trail = static_cast<unsigned char>(bytes[i + 1]);
      char16_t ch = t.Pair(b, trail);
      if (ch != kNoChar) {
        out.append(QChar(ch));
      } else {
        out.append(QChar(char16_t(kStandInBase + b)));
        out.append(QChar(char16_t(kStandInBase + trail)));
      }
    }
    i += len;
  }
  return out;
}

bool Encode(const QString& text, std::string* out, char32_t* bad) {
  out->clear();
  out->reserve(size_t(text.size()) * 2);
  bool ok = true;
  ForEachChar(text, [&](char32_t cp, uint16_t code) {
    if (code == kNoCode) {
      ok = false;
      if (bad) *bad = cp;
      // Returning false ends the walk, so out holds only the bytes encoded before the refused
      // character.
      return false;
    }
    AppendCode(out, code);
    return true;
  });
  return ok;
}

std::string EncodeReplacing(const QString& text, int* replaced) {
  std::string out;
  out.reserve(size_t(text.size()) * 2);
  int count = 0;
  ForEachChar(text, [&](char32_t, uint16_t code) {
    if (code == kNoCode) {
      ++count;
      code = kGetaCode;
    }
    AppendCode(&out, code);
    return true;
  });
  if (replaced) *replaced = count;
  return out;
}

}  // namespace sk::cp932
