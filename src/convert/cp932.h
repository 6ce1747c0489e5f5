// CP932 <-> Unicode at the boundary to Qt, the clipboard and platform file names: the conversions
// on QString, beside the byte-level ones of cp932_bytes.h (how bytes decode and what encodes is
// described there).
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "convert/cp932_bytes.h"

namespace sk::cp932 {

QString Decode(std::string_view bytes);

// Strict encoding: false when some character cannot be held; *bad (when given) receives the
// first such character as a code point.  out is replaced by the bytes encoded up to that point.
bool Encode(const QString& text, std::string* out, char32_t* bad = nullptr);

// Encoding that replaces every unencodable character by "〓"; *replaced counts them.
std::string EncodeReplacing(const QString& text, int* replaced = nullptr);

// Convenience for UTF-8 text (the command line and the tests).
inline QString FromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace sk::cp932
