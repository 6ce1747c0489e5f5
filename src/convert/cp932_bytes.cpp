#include "convert/cp932_bytes.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "convert/cp932_tables.h"
#include "convert/sjis.h"

namespace sk::cp932 {

using detail::kNoChar;
using detail::kNoCode;
using detail::Tables;

namespace {

constexpr char16_t kStandInFirst = kStandInBase + 0x40;  // lowest byte a stand-in can hold
constexpr char16_t kStandInLast = kStandInBase + 0xFF;

// The converter is asked once per code when the tables are built, never while converting text.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in` completely; returns the number of output bytes, or -1 when the converter
  // refuses any part of it.
  int Convert(const char* in, size_t in_len, char* out, size_t out_cap) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    char* dst = out;
    size_t src_left = in_len;
    size_t dst_left = out_cap;
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return -1;
    if (src_left != 0) return -1;
    char* flush_dst = dst;
    if (iconv(cd_, nullptr, nullptr, &flush_dst, &dst_left) == static_cast<size_t>(-1)) return -1;
    return static_cast<int>(flush_dst - out);
  }

 private:
  iconv_t cd_;
};

// The two converters the tables are asked of.
struct Converters {
  Iconv dec{"UCS-4LE", "CP932"};
  Iconv enc{"CP932", "UCS-4LE"};
};

// One character from UCS-4LE output, or kNoChar when the output is not a single BMP character
// usable here.
char16_t OneBmpChar(const char* out, int len) {
  if (len != 4) return kNoChar;
  const auto* u = reinterpret_cast<const unsigned char*>(out);
  uint32_t cp = u[0] | (u[1] << 8) | (u[2] << 16) | (uint32_t(u[3]) << 24);
  if (cp >= 0x10000 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == kNoChar) return kNoChar;
  if (cp >= kStandInFirst && cp <= kStandInLast) return kNoChar;
  return char16_t(cp);
}

// The character of a single byte: ASCII and the half-width katakana only.  0x80, 0xA0 and
// 0xFD-0xFF stay stand-ins even if a converter gives them a meaning.
char16_t AskSingle(Iconv& dec, unsigned b) {
  if (b >= 0x80 && (b < 0xA1 || b > 0xDF)) return kNoChar;
  char in = char(b);
  char out[16];
  return OneBmpChar(out, dec.Convert(&in, 1, out, sizeof out));
}

// The character of a lead and a trail byte.
char16_t AskPair(Iconv& dec, unsigned lead, unsigned trail) {
  if (!sjis::IsLeadByte(lead) || !sjis::IsTrailByte(trail)) return kNoChar;
  char in[2] = {char(lead), char(trail)};
  char out[16];
  return OneBmpChar(out, dec.Convert(in, 2, out, sizeof out));
}

// The code the converter gives a BMP character, kNoCode when it gives none of one or two bytes.
uint16_t AskConverterCode(Iconv& enc, uint32_t cp) {
  char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), 0, 0};
  char out[16];
  const int len = enc.Convert(in, 4, out, sizeof out);
  if (len == 1) return static_cast<unsigned char>(out[0]);
  if (len == 2)
    return uint16_t((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
  return kNoCode;
}

// Whether the code decodes as a character (Tables::IsCharCode), asked of the converter.
bool AskIsCharCode(Iconv& dec, uint16_t code) {
  if (code < 0x100) return AskSingle(dec, code) != kNoChar;
  return AskPair(dec, code >> 8, code & 0xFF) != kNoChar;
}

std::unique_ptr<Tables> BuildTables() {
  auto t = std::make_unique<Tables>();
  t->single.fill(kNoChar);
  t->pair.fill(kNoChar);
  t->encode.fill(kNoCode);

  Converters c;
  if (c.dec.ok()) {
    for (unsigned b = 0; b < 256; ++b) t->single[b] = AskSingle(c.dec, b);
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
        t->pair[((lead - 0x80) << 8) | trail] = AskPair(c.dec, lead, trail);
  }
  if (c.enc.ok()) {
    for (uint32_t cp = 0; cp < 0x10000; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      const uint16_t code = AskConverterCode(c.enc, cp);
      // Only codes that decode as characters here; anything else would not come back.
      if (code != kNoCode && t->IsCharCode(code)) t->encode[cp] = code;
    }
  }
  // Every character that some code decodes to must encode; the lowest such code is the canonical
  // one.
  for (unsigned b = 0; b < 256; ++b) {
    char16_t ch = t->single[b];
    if (ch != kNoChar && t->encode[ch] == kNoCode) t->encode[ch] = uint16_t(b);
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      char16_t ch = t->Pair(lead, trail);
      if (ch != kNoChar && t->encode[ch] == kNoCode) t->encode[ch] = uint16_t((lead << 8) | trail);
    }
  }
  // The forms Linux input methods and UTF-8 files use for some JIS X 0208 characters.
  static constexpr std::pair<char16_t, uint16_t> kJisForms[] = {
      {0x301C, 0x8160}, {0x2212, 0x817C}, {0x2016, 0x8161}, {0x2014, 0x815C}, {0x00A2, 0x8191},
      {0x00A3, 0x8192}, {0x00AC, 0x81CA}, {0x00A5, 0x005C}, {0x203E, 0x007E}};
  for (auto [ch, code] : kJisForms) {
    if (t->encode[ch] == kNoCode) t->encode[ch] = code;
  }
  for (char16_t ch = kStandInFirst;; ++ch) {
    t->encode[ch] = uint16_t(ch - kStandInBase);
    if (ch == kStandInLast) break;
  }
  return t;
}

// The tables once built (for readers that must not build them).
std::atomic<const Tables*> g_built{nullptr};

// The characters asked of the converter alone (detail::AskCode), and their codes.
class AskedCodes {
 public:
  bool Find(char16_t ch, uint16_t* code) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = known_.find(ch); it != known_.end()) {
      *code = it->second;
      return true;
    }
    if (!converters_.dec.ok() || !converters_.enc.ok()) return false;
    const uint16_t c = AskConverterCode(converters_.enc, ch);
    if (c == kNoCode || !AskIsCharCode(converters_.dec, c)) return false;
    known_.emplace(ch, c);
    *code = c;
    return true;
  }

 private:
  std::mutex mutex_;
  Converters converters_;
  std::unordered_map<char16_t, uint16_t> known_;
};

// The code of a BMP character: from the tables once they are built, else asked of the converter
// as long as it can tell.
uint16_t CodeOf(char16_t ch) {
  if (const Tables* t = g_built.load(std::memory_order_acquire)) return t->encode[ch];
  uint16_t code;
  if (detail::AskCode(ch, &code)) return code;
  return detail::GetTables().encode[ch];
}

// The next code point of the UTF-8 at p (p < end), p moved past it; false for a malformed
// sequence: an overlong form, a surrogate, a code point past U+10FFFF, a sequence cut short or a
// stray continuation byte.
bool NextCodePoint(const unsigned char*& p, const unsigned char* end, char32_t* cp) {
  const unsigned b = *p;
  if (b < 0x80) {
    *cp = b;
    ++p;
    return true;
  }
  size_t n;  // continuation bytes
  char32_t c;
  unsigned lo = 0x80, hi = 0xBF;  // the range of the first continuation byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 1;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 2;
    c = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 3;
    c = b & 0x07;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return false;
  }
  if (size_t(end - p) <= n) return false;
  for (size_t i = 1; i <= n; ++i) {
    const unsigned x = p[i];
    if (x < (i == 1 ? lo : 0x80u) || x > (i == 1 ? hi : 0xBFu)) return false;
    c = (c << 6) | (x & 0x3F);
  }
  p += n + 1;
  *cp = c;
  return true;
}

}  // namespace

namespace detail {

const Tables& GetTables() {
  static const std::unique_ptr<Tables> tables = [] {  // thread-safe static init
    std::unique_ptr<Tables> t = BuildTables();
    g_built.store(t.get(), std::memory_order_release);
    return t;
  }();
  return *tables;
}

bool AskCode(char16_t ch, uint16_t* code) {
  if (ch >= kStandInFirst && ch <= kStandInLast) {
    *code = uint16_t(ch - kStandInBase);
    return true;
  }
  // ASCII is itself in CP932 (the converter need not be started for it).
  if (ch < 0x80) {
    *code = ch;
    return true;
  }
  static AskedCodes asked;
  return asked.Find(ch, code);
}

}  // namespace detail

using detail::GetTables;

namespace {

static_assert(std::endian::native == std::endian::little, "packed UTF-8 is stored little-endian");

// UTF-8 of each decoding, packed for one 4-byte store: the bytes in memory order in the low three
// bytes, the count in the top byte (0: no character).
struct Utf8Tables {
  std::array<uint32_t, 256> single;      // byte -> its character or its stand-in
  std::array<uint32_t, 256> stand_in;    // byte -> its stand-in
  std::array<uint32_t, 256 * 256> pair;  // (trail << 8 | lead) -> character, or 0
};

uint32_t PackUtf8(char16_t ch) {
  unsigned char b[3];
  unsigned n;
  if (ch < 0x80) {
    b[0] = uint8_t(ch);
    n = 1;
  } else if (ch < 0x800) {
    b[0] = uint8_t(0xC0 | (ch >> 6));
    b[1] = uint8_t(0x80 | (ch & 0x3F));
    n = 2;
  } else {
    b[0] = uint8_t(0xE0 | (ch >> 12));
    b[1] = uint8_t(0x80 | ((ch >> 6) & 0x3F));
    b[2] = uint8_t(0x80 | (ch & 0x3F));
    n = 3;
  }
  uint32_t v = n << 24;
  for (unsigned i = 0; i < n; ++i) v |= uint32_t(b[i]) << (8 * i);
  return v;
}

std::unique_ptr<Utf8Tables> BuildUtf8Tables() {
  const Tables& t = GetTables();
  auto u = std::make_unique<Utf8Tables>();
  for (unsigned b = 0; b < 256; ++b) {
    char16_t ch = t.single[b];
    u->single[b] = PackUtf8(ch != kNoChar ? ch : char16_t(kStandInBase + b));
    u->stand_in[b] = PackUtf8(char16_t(kStandInBase + b));
  }
  u->pair.fill(0);
  for (unsigned lead = 0x80; lead < 0x100; ++lead) {
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      char16_t ch = t.Pair(lead, trail);
      if (ch != kNoChar) u->pair[(trail << 8) | lead] = PackUtf8(ch);
    }
  }
  return u;
}

const Utf8Tables& GetUtf8Tables() {
  static const std::unique_ptr<Utf8Tables> tables = BuildUtf8Tables();
  return *tables;
}

// Stores the packed character at o (4 bytes: the slack allows the one past it) and returns the
// end of its bytes.
inline char* Put(char* o, uint32_t packed) {
  memcpy(o, &packed, 4);
  return o + (packed >> 24);
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// The bytes of x that need more than a copy, each marked by its top bit: non-ASCII bytes and,
// with escapes, controls and the escaped printable characters.  The lowest marked byte is exact
// (the marks above it may not be).
template <bool kEscape>
inline uint64_t SpecialBytes(uint64_t x, const AsciiEscapes* escapes) {
  uint64_t m = x & kHighs;
  if constexpr (kEscape) {
    auto zero_bytes = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    m |= (x - 0x20 * kOnes) & ~x & kHighs;  // bytes below 0x20
    for (size_t i = 0; i < escapes->printable_count; ++i)
      m |= zero_bytes(x ^ (escapes->printable[i] * kOnes));
  }
  return m;
}

template <bool kEscape>
char* DecodeUtf8Impl(std::string_view bytes, char* o, const AsciiEscapes* escapes) {
  const Utf8Tables& u = GetUtf8Tables();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  const bool wide_steps = !kEscape || escapes->few_printable;
  auto put_ascii = [&](unsigned c) {  // one ASCII byte, or its escape
    if (kEscape && escapes->len[c] != 0) {
      memcpy(o, escapes->text[c].data(), 8);
      o += escapes->len[c];
    } else {
      *o++ = char(c);
    }
  };
  while (p < end) {
    unsigned b = *p;
    if (b < 0x80) {
      // ASCII: eight bytes copied at a time, up to the first byte that needs more; an escape
      // on the way is written and the copying goes on.
      if (wide_steps) {
        while (end - p >= 8) {
          uint64_t x;
          memcpy(&x, p, 8);
          memcpy(o, &x, 8);
          const uint64_t special = SpecialBytes<kEscape>(x, escapes);
          const size_t plain = special ? size_t(std::countr_zero(special) >> 3) : 8;
          p += plain;
          o += plain;
          if (plain == 8) continue;
          b = *p;
          if (b >= 0x80) break;
          put_ascii(b);
          ++p;
        }
        if (p == end) break;
        b = *p;
        if (b >= 0x80) continue;
      }
      put_ascii(b);
      ++p;
      continue;
    }
    // A run of double-byte characters.  A table entry is non-zero only for a lead byte, a trail
    // byte and a defined character.
    do {
      if (end - p < 2) {
        o = Put(o, u.single[b]);
        ++p;
        break;
      }
      uint16_t two;
      memcpy(&two, p, 2);  // lead in the low byte
      if (uint32_t packed = u.pair[two]) {
        o = Put(o, packed);
        p += 2;
      } else if (sjis::IsLeadByte(b) && sjis::IsTrailByte(p[1])) {  // undefined: two stand-ins
        o = Put(o, u.stand_in[b]);
        o = Put(o, u.stand_in[p[1]]);
        p += 2;
      } else {
        o = Put(o, u.single[b]);
        ++p;
      }
    } while (p < end && (b = *p) >= 0x80);
  }
  return o;
}

}  // namespace

void AsciiEscapes::Set(char c, std::string_view t) {
  const auto i = static_cast<unsigned char>(c);
  if (i >= 0x80 || t.size() > 8) return;
  text[i] = {};
  std::copy(t.begin(), t.end(), text[i].begin());
  len[i] = uint8_t(t.size());
  if (i < 0x20) return;
  for (size_t k = 0; k < printable_count; ++k)
    if (printable[k] == i) return;
  if (printable_count < printable.size())
    printable[printable_count++] = uint8_t(i);
  else
    few_printable = false;
}

size_t Utf8BytesPerByte(const AsciiEscapes* escapes) {
  size_t per_byte = 3;
  if (escapes)
    for (uint8_t n : escapes->len) per_byte = std::max<size_t>(per_byte, n);
  return per_byte;
}

char* DecodeUtf8To(std::string_view bytes, char* dst, const AsciiEscapes* escapes) {
  return escapes ? DecodeUtf8Impl<true>(bytes, dst, escapes)
                 : DecodeUtf8Impl<false>(bytes, dst, nullptr);
}

std::string ToUtf8(std::string_view cp932_bytes) {
  std::string out(cp932_bytes.size() * 3 + kUtf8Slack, '\0');
  out.resize(size_t(DecodeUtf8To(cp932_bytes, out.data()) - out.data()));
  return out;
}

bool CanEncode(char32_t ch) {
  if (ch >= 0x10000 || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
  return GetTables().encode[ch] != kNoCode;
}

bool FromUtf8ToCp932(std::string_view utf8, std::string* out, char32_t* bad) {
  // Written aside: utf8 may be the text of *out.
  std::string bytes;
  bytes.reserve(utf8.size());  // never more bytes than the UTF-8
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  if (utf8.starts_with("\xEF\xBB\xBF")) p += 3;  // the byte-order mark, as Qt drops it
  bool ok = true;
  while (p < end) {
    char32_t cp;
    uint16_t code = kNoCode;
    // A malformed sequence reads as U+FFFD, which CP932 cannot hold: the encoding stops there.
    if (!NextCodePoint(p, end, &cp))
      cp = 0xFFFD;
    else if (cp < 0x10000)
      code = CodeOf(char16_t(cp));
    if (code == kNoCode) {
      if (bad) *bad = cp;
      ok = false;
      break;
    }
    detail::AppendCode(&bytes, code);
  }
  *out = std::move(bytes);
  return ok;
}

}  // namespace sk::cp932
