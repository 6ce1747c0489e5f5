// The text index file N.tri (little-endian).
//
//   header, 128 bytes:
//     0  "SKTRIGM1"                      8  u32 format version (2)
//     12 u32 pages covered (records 1..n as they were at the build)
//     16 u32 trigrams (directory entries) 20 u32 pages unreadable at the build
//     24 u64 offset of the directory     32 u64 offset of the postings
//     40 u64 size of the postings        48 u64 offset of the unreadable pages
//     56 u64 end of the built part: the change section starts there
//     64 u64 build id (random)           72 u64 offset of the block index
//     80 u32 blocks                      88 u64 hash of the block index
//     96 u64 hash of the unreadable pages (u32 each)
//     120 u64 hash of bytes 0..119
//   A trigram is three bytes from a character start (b0 << 16 | b1 << 8 | b2), or four when two
//   double-byte characters stand there (b0 << 24 | ... | b3).
//   directory: an entry per trigram, sorted by trigram, 24 bytes: u32 trigram, u32 pages,
//     u64 offset of its list in the postings, u32 size of the list (bit 31 set: a bitmap),
//     u32 low half of the list's hash.
//   block index: per 1024 directory entries, u32 the first entry's trigram and u64 the hash of
//     the block's entries (12 bytes each).
//   postings: per trigram the pages holding it, either the differences between successive page
//     numbers (from 0) as 7-bit groups, low group first, high bit set on all but the last, or a
//     bitmap: u32 index of its first 64-bit word, then the words (bit r%64 of word r/64: page r).
//   unreadable pages: u32 page numbers (always candidates).
//   change section (written at each close of a table that wrote pages): "SKTRCHG1", u32 pages
//     changed since the build, u32 records of the page file, then per page u32 page number,
//     u32 trigrams (0xFFFFFFFF: unreadable, always a candidate), the trigrams (sorted); then the
//     stamp: for N.dbf and N.dbt u64 device, u64 inode, u64 size, i64 change time (ns); u64 build
//     id; finally u64 hash of the section.
//
// The index is used only when the stamp matches N.dbf and N.dbt as they are and the index file
// was modified after both files last changed (their change times are below its modification
// time), so that a later write by any program, in the same clock tick or not, is seen.
#include "store/text_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <random>

#include "convert/sjis.h"
#include "store/dbf.h"
#include "store/dbt.h"
#include "store/file_io.h"

namespace sk::store {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'T', 'R', 'I', 'G', 'M', '1'};
constexpr char kChangeMagic[8] = {'S', 'K', 'T', 'R', 'C', 'H', 'G', '1'};
constexpr uint32_t kVersion = 2;
constexpr size_t kHeader = 128;
constexpr size_t kEntry = 24;
constexpr size_t kBlockEntries = 1024;
constexpr size_t kBlockIndexEntry = 12;
constexpr uint32_t kBitmapFlag = 0x80000000u;
constexpr size_t kStampBytes = 2 * 32 + 8;
constexpr uint32_t kUnknownPage = 0xFFFFFFFFu;  // in the change section: a page to read

uint64_t Hash(const void* data, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  uint64_t h = 0x243F6A8885A308D3ull ^ n;
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  uint64_t w = 0;
  std::memcpy(&w, p, n);
  h = (h ^ w ^ (uint64_t(n) << 56)) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

uint64_t Get64(const unsigned char* p) { return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32; }
void Put64(unsigned char* p, uint64_t v) {
  Put32(p, uint32_t(v));
  Put32(p + 4, uint32_t(v >> 32));
}
void Append32(std::string* s, uint32_t v) {
  unsigned char b[4];
  Put32(b, v);
  s->append(reinterpret_cast<char*>(b), 4);
}
void Append64(std::string* s, uint64_t v) {
  unsigned char b[8];
  Put64(b, v);
  s->append(reinterpret_cast<char*>(b), 8);
}

FileStamp StampOf(const struct stat& s) {
  FileStamp f;
  f.dev = uint64_t(s.st_dev);
  f.ino = uint64_t(s.st_ino);
  f.size = uint64_t(s.st_size);
  f.ctime_ns = int64_t(s.st_ctim.tv_sec) * 1000000000 + s.st_ctim.tv_nsec;
  return f;
}
// A file that does not exist stamps as zeros (a page file without a memo file).
bool StampPath(const std::string& path, FileStamp* out) {
  struct stat s;
  if (::stat(path.c_str(), &s) != 0) {
    *out = FileStamp{};
    return errno == ENOENT;
  }
  *out = StampOf(s);
  return true;
}
void AppendStamp(std::string* s, const FileStamp& f) {
  Append64(s, f.dev);
  Append64(s, f.ino);
  Append64(s, f.size);
  Append64(s, uint64_t(f.ctime_ns));
}
FileStamp ReadStamp(const unsigned char* p) {
  return FileStamp{Get64(p), Get64(p + 8), Get64(p + 16), int64_t(Get64(p + 24))};
}

std::string MemoPath(const std::string& dbf_path) { return SiblingPath(dbf_path, "dbt"); }

// The searchable text of the pages of a page file, read through descriptors of its own.
class PageReader {
 public:
  Status Open(const std::string& dbf_path, bool map_memos) {
    Status st = dbf_.Open(dbf_path, true);
    if (!st.ok()) return st;
    for (const char* name : kSearchableFields) {
      const int f = dbf_.FieldIndex(name);
      if (f >= 0) fields_.push_back(f);
    }
    if (dbf_.FieldIndex("TEXT") < 0)
      return Status::Error(BaseName(dbf_path) + ": TEXT フィールドがありません");
    bool memo = false;
    for (const auto& f : dbf_.fields()) memo |= f.type == 'M';
    if (memo) {
      st = dbt_.Open(MemoPath(dbf_path), true, dbf_.dbase3_memos());
      if (!st.ok()) return st;
      if (map_memos) dbt_.MapForReading();
    }
    return Status::Ok();
  }
  uint32_t records() const { return dbf_.record_count(); }
  const DbfFile& dbf() const { return dbf_; }

  // The page's text into *out from its record's bytes; false when a memo cannot be read.
  bool Text(const char* rec, std::string* out) {
    out->clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i > 0) out->push_back(kFieldSeparator);
      const FieldDef& fd = dbf_.fields()[size_t(fields_[i])];
      const char* v = rec + 1 + fd.offset;
      if (fd.type != 'M') {
        size_t n = size_t(fd.width);
        while (n > 0 && (v[n - 1] == ' ' || v[n - 1] == '\0')) --n;
        out->append(v, n);
        continue;
      }
      uint32_t block = 0;
      if (!ParseMemoPointer(v, fd.width, &block)) return false;
      if (block == 0 || !dbt_.is_open()) continue;
      std::string_view view;
      if (!dbt_.ReadView(block, &view, &scratch_).ok()) return false;
      out->append(view);
    }
    return true;
  }
  // The text of record r; false when it cannot be read (or is deleted: *deleted).
  bool RecordText(uint32_t r, std::string* out, bool* deleted) {
    *deleted = false;
    if (!dbf_.ReadRecord(r, &rec_).ok()) return false;
    if (rec_[0] == '*') {
      *deleted = true;
      return true;
    }
    return Text(rec_.data(), out);
  }

 private:
  DbfFile dbf_;
  DbtFile dbt_;
  std::vector<int> fields_;
  std::string scratch_, rec_;
};

void SortUnique(std::vector<Trigram>* v) {
  std::sort(v->begin(), v->end());
  v->erase(std::unique(v->begin(), v->end()), v->end());
}

// The keys at the character starts of an already folded text: three bytes, or four when two
// double-byte characters follow each other (the third byte alone, a lead byte, would tell
// little).  A four-byte key starts with a lead byte, a three-byte one with a zero byte in its
// top byte, so the two kinds never meet.
void FoldedTrigrams(std::string_view s, std::vector<Trigram>* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  auto is_double = [&](size_t i) {
    return sjis::IsLeadByte(p[i]) && i + 1 < n && sjis::IsTrailByte(p[i + 1]);
  };
  size_t i = 0;
  while (i + 3 <= n) {
    const bool first_double = is_double(i);
    Trigram t = Trigram(p[i]) << 16 | Trigram(p[i + 1]) << 8 | p[i + 2];
    if (first_double && is_double(i + 2)) t = t << 8 | p[i + 3];
    out->push_back(t);
    i += first_double ? 2 : 1;
  }
}

// The pages of a list of differences the build wrote (sound by construction).
template <class Fn>
void ForEachPage(const std::string& bytes, Fn fn) {
  uint32_t r = 0, v = 0;
  int shift = 0;
  for (unsigned char c : bytes) {
    v |= uint32_t(c & 0x7F) << shift;
    if (c & 0x80) {
      shift += 7;
      continue;
    }
    r += v;
    v = 0;
    shift = 0;
    fn(r);
  }
}

void PutVarint(std::string* s, uint32_t v) {
  while (v >= 0x80) {
    s->push_back(char(v | 0x80));
    v >>= 7;
  }
  s->push_back(char(v));
}

}  // namespace

void AppendTrigrams(std::string_view text, std::vector<Trigram>* out) {
  const sjis::CaseFoldTables& f = sjis::CaseFold();
  thread_local std::string folded;
  folded.resize(text.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (sjis::IsLeadByte(c) && i + 1 < n && sjis::IsTrailByte(p[i + 1])) {
      folded[i] = char(c);
      folded[i + 1] = char(f.trail[c][p[i + 1]]);
      i += 2;
    } else {
      folded[i] = char(f.single[c]);
      ++i;
    }
  }
  FoldedTrigrams(folded, out);
}

std::vector<Trigram> StringTrigrams(std::string_view s) {
  std::vector<Trigram> t;
  AppendTrigrams(s, &t);
  SortUnique(&t);
  return t;
}

// ---- PageSet ----

uint32_t PageSet::Next(uint32_t r, bool forward) const {
  if (words_.empty()) return 0;
  if (forward) {
    if (r > last_) return 0;
    size_t w = r >> 6;
    uint64_t bits = words_[w] & (~uint64_t(0) << (r & 63));
    while (true) {
      if (bits) {
        const uint32_t found = uint32_t(w * 64 + size_t(std::countr_zero(bits)));
        return found <= last_ ? found : 0;
      }
      if (++w >= words_.size()) return 0;
      bits = words_[w];
    }
  }
  if (r > last_) r = last_;
  size_t w = r >> 6;
  uint64_t bits = words_[w] & (~uint64_t(0) >> (63 - (r & 63)));
  while (true) {
    if (bits) return uint32_t(w * 64 + 63 - size_t(std::countl_zero(bits)));
    if (w == 0) return 0;
    bits = words_[--w];
  }
}

uint32_t PageSet::Count() const {
  uint32_t n = 0;
  for (uint64_t w : words_) n += uint32_t(std::popcount(w));
  return n;
}

void PageSet::And(const PageSet& o) {
  for (size_t i = 0; i < words_.size(); ++i) words_[i] &= i < o.words_.size() ? o.words_[i] : 0;
}

void PageSet::Or(const PageSet& o) {
  for (size_t i = 0; i < words_.size() && i < o.words_.size(); ++i) words_[i] |= o.words_[i];
}

// ---- the mapped file ----

struct TextIndex::Base {
  int fd = -1;
  const unsigned char* map = nullptr;
  size_t size = 0;
  uint32_t records = 0, entries = 0, always_count = 0, blocks = 0;
  uint64_t dir = 0, postings = 0, postings_size = 0, always = 0, end = 0, id = 0, block_index = 0;
  int64_t mtime_ns = 0;
  mutable std::vector<bool> verified;  // directory blocks whose hash was checked
  mutable bool damaged = false;        // a list or block did not match its hash

  ~Base() {
    if (map) ::munmap(const_cast<unsigned char*>(map), size);
    if (fd >= 0) ::close(fd);
  }

  // Opens and maps the file and checks its header; the errno in *err when it cannot be opened.
  // The reason when it cannot be used.
  std::string Map(const std::string& path, int* err) {
    *err = 0;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat s;
    if (fd < 0 || ::fstat(fd, &s) != 0) {
      *err = errno;
      return std::strerror(errno);
    }
    size = size_t(s.st_size);
    mtime_ns = int64_t(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
    if (size >= kHeader) {
      void* m = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
      if (m == MAP_FAILED) return std::strerror(errno);
      map = static_cast<const unsigned char*>(m);
    }
    return Load();
  }

  // Reads and checks the header; the reason when the file cannot be used.
  std::string Load() {
    if (size < kHeader) return "短すぎます";
    const unsigned char* h = map;
    if (std::memcmp(h, kMagic, 8) != 0) return "索引ファイルではありません";
    if (Get32(h + 8) != kVersion) return "形式の版が違います";
    if (Get64(h + 120) != Hash(h, 120)) return "ヘッダーが壊れています";
    records = Get32(h + 12);
    entries = Get32(h + 16);
    always_count = Get32(h + 20);
    dir = Get64(h + 24);
    postings = Get64(h + 32);
    postings_size = Get64(h + 40);
    always = Get64(h + 48);
    end = Get64(h + 56);
    id = Get64(h + 64);
    block_index = Get64(h + 72);
    blocks = Get32(h + 80);
    auto fits = [&](uint64_t off, uint64_t n) { return off <= end && n <= end - off; };
    if (end > size || !fits(dir, uint64_t(entries) * kEntry) ||
        blocks != (entries + kBlockEntries - 1) / kBlockEntries ||
        !fits(block_index, uint64_t(blocks) * kBlockIndexEntry) || !fits(postings, postings_size) ||
        !fits(always, uint64_t(always_count) * 4))
      return "大きさが合いません";
    if (Get64(h + 88) != Hash(map + block_index, size_t(blocks) * kBlockIndexEntry) ||
        Get64(h + 96) != Hash(map + always, size_t(always_count) * 4))
      return "目次が壊れています";
    verified.assign(blocks, false);
    return {};
  }

  // The directory entry of a trigram; nullptr when no page holds it (or the block is damaged:
  // *bad).
  const unsigned char* Find(Trigram t, bool* bad) const {
    *bad = false;
    if (blocks == 0) return nullptr;
    // The last block whose first trigram is at most t.
    uint32_t lo = 0, hi = blocks;
    while (hi - lo > 1) {
      const uint32_t mid = (lo + hi) / 2;
      if (Get32(map + block_index + size_t(mid) * kBlockIndexEntry) <= t)
        lo = mid;
      else
        hi = mid;
    }
    const size_t first = size_t(lo) * kBlockEntries;
    const size_t n = std::min<size_t>(kBlockEntries, entries - first);
    const unsigned char* e = map + dir + first * kEntry;
    if (!verified[lo]) {
      if (Hash(e, n * kEntry) != Get64(map + block_index + size_t(lo) * kBlockIndexEntry + 4)) {
        *bad = damaged = true;
        return nullptr;
      }
      verified[lo] = true;
    }
    size_t a = 0, b = n;
    while (a < b) {
      const size_t mid = (a + b) / 2;
      const Trigram k = Get32(e + mid * kEntry);
      if (k == t) return e + mid * kEntry;
      if (k < t)
        a = mid + 1;
      else
        b = mid;
    }
    return nullptr;
  }

  // The pages of an entry into *out (a set over at least the built pages); false when damaged.
  bool Decode(const unsigned char* e, PageSet* out) const {
    const uint64_t off = Get64(e + 8);
    const uint32_t raw = Get32(e + 16);
    const uint32_t bytes = raw & ~kBitmapFlag;
    if (off > postings_size || bytes > postings_size - off) return Bad();
    const unsigned char* p = map + postings + off;
    if (uint32_t(Hash(p, bytes)) != Get32(e + 20)) return Bad();
    auto& words = out->words();
    if (raw & kBitmapFlag) {
      if (bytes < 4 || (bytes - 4) % 8 != 0) return Bad();
      const size_t first = Get32(p);
      const size_t n = (bytes - 4) / 8;
      for (size_t i = 0; i < n && first + i < words.size(); ++i)
        words[first + i] |= Get64(p + 4 + i * 8);
      // Bits past the set's last page (none in a sound file) stay out of it.
      if (!words.empty()) words.back() &= ~uint64_t(0) >> (63 - (out->last() & 63));
      return true;
    }
    uint64_t r = 0;
    uint32_t v = 0;
    int shift = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
      if (shift > 28) return Bad();
      v |= uint32_t(p[i] & 0x7F) << shift;
      if (p[i] & 0x80) {
        shift += 7;
        continue;
      }
      r += v;
      if (r > records) return Bad();
      out->Set(uint32_t(r));
      v = 0;
      shift = 0;
    }
    return shift == 0;
  }
  bool Bad() const {
    damaged = true;
    return false;
  }
};

// ---- TextIndex ----

TextIndex::TextIndex() = default;
TextIndex::~TextIndex() = default;

std::string TextIndex::PathOf(const std::string& dbf_path) { return SiblingPath(dbf_path, "tri"); }

void TextIndex::Reset() {
  state_ = State::kNone;
  why_.clear();
  path_.clear();
  base_.reset();
  base_records_ = 0;
  changed_.clear();
  building_ = false;
  touched_in_build_.clear();
  sealed_ = false;
}

void TextIndex::Fail(State s, std::string why) {
  state_ = s;
  why_ = std::move(why);
  base_.reset();
  changed_.clear();
}

void TextIndex::Open(const std::string& dbf_path, uint32_t record_count) {
  Load(dbf_path, record_count, true);
}

void TextIndex::OpenUnstamped(const std::string& dbf_path, uint32_t record_count) {
  Load(dbf_path, record_count, false);
}

Status TextIndex::Restamp(const std::string& dbf_path, uint32_t record_count) {
  if (!usable()) return Status::Error(BaseName(path_) + ": " + why_);
  path_ = PathOf(dbf_path);
  sealed_ = false;
  return Seal(dbf_path, record_count);
}

void TextIndex::Load(const std::string& dbf_path, uint32_t record_count, bool check_stamp) {
  Reset();
  path_ = PathOf(dbf_path);
  auto base = std::make_unique<Base>();
  int err = 0;
  const std::string why = base->Map(path_, &err);
  if (err == ENOENT) return Fail(State::kMissing, "");
  if (!why.empty()) return Fail(State::kDamaged, why);
  // The change section and the stamp.
  const unsigned char* c = base->map + base->end;
  const size_t n = base->size - size_t(base->end);
  if (n == 0) return Fail(State::kStale, "作成の途中で終わっています");
  if (n < 16 + kStampBytes + 8 || std::memcmp(c, kChangeMagic, 8) != 0 ||
      Get64(c + n - 8) != Hash(c, n - 8))
    return Fail(State::kDamaged, "変更の記録が壊れています");
  const uint32_t pages = Get32(c + 8);
  const uint32_t stamped_records = Get32(c + 12);
  const unsigned char* stamp = c + n - 8 - kStampBytes;
  FileStamp dbf_now, dbt_now;
  if (!StampPath(dbf_path, &dbf_now) || !StampPath(MemoPath(dbf_path), &dbt_now))
    return Fail(State::kStale, "ページファイルの状態を読めません");
  const FileStamp dbf_then = ReadStamp(stamp), dbt_then = ReadStamp(stamp + 32);
  if (Get64(stamp + 64) != base->id) return Fail(State::kDamaged, "変更の記録が合いません");
  if (check_stamp &&
      (!(dbf_then == dbf_now) || !(dbt_then == dbt_now) || stamped_records != record_count ||
       base->mtime_ns <= dbf_now.ctime_ns || base->mtime_ns <= dbt_now.ctime_ns))
    return Fail(State::kStale, "ページファイルが索引の後に変更されています");
  const unsigned char* p = c + 16;
  for (uint32_t i = 0; i < pages; ++i) {
    if (size_t(stamp - p) < 8) return Fail(State::kDamaged, "変更の記録が壊れています");
    const uint32_t r = Get32(p), count = Get32(p + 4);
    p += 8;
    if (count == kUnknownPage) {
      changed_[r];
      continue;
    }
    if (size_t(stamp - p) / 4 < count) return Fail(State::kDamaged, "変更の記録が壊れています");
    Changed& ch = changed_[r];
    ch.known = true;
    ch.trigrams.resize(count);
    for (uint32_t k = 0; k < count; ++k) ch.trigrams[k] = Get32(p + 4 * k);
    p += 4 * size_t(count);
  }
  base_records_ = base->records;
  base_ = std::move(base);
  state_ = State::kCurrent;
  sealed_ = true;
  stamped_dbf_ = dbf_now;
  stamped_dbt_ = dbt_now;
}

std::string TextIndex::Describe() const {
  switch (state_) {
    case State::kNone:
      return "none";
    case State::kMissing:
      return "none (" + BaseName(path_) + " is missing; sorakumo-tool reindex builds it)";
    case State::kStale:
      return "stale, not used (" + why_ + "; sorakumo-tool reindex builds it again)";
    case State::kDamaged:
      return "damaged, not used (" + why_ + "; sorakumo-tool reindex builds it again)";
    case State::kCurrent:
      break;
  }
  return "current (" + BaseName(path_) + ", " + std::to_string(base_->size) + " bytes, " +
         std::to_string(base_->entries) + " trigrams, " + std::to_string(base_records_) +
         " pages indexed, " + std::to_string(changed_.size()) + " changed since)";
}

bool TextIndex::Candidates(const std::vector<std::string>& strings, bool any, uint32_t record_count,
                           PageSet* out) const {
  if (!usable() || base_->damaged) return false;
  bool narrowed = false;
  PageSet result(record_count);
  PageSet one(record_count), list(record_count);
  for (const std::string& s : strings) {
    const std::vector<Trigram> need = StringTrigrams(s);
    if (need.empty()) {
      if (any) return false;
      continue;
    }
    // The built pages holding every trigram, the rarest list first.
    std::vector<const unsigned char*> entries;
    bool absent = false;
    for (Trigram t : need) {
      bool bad = false;
      const unsigned char* e = base_->Find(t, &bad);
      if (bad) return false;
      if (!e) {
        absent = true;
        break;
      }
      entries.push_back(e);
    }
    std::fill(one.words().begin(), one.words().end(), 0);
    if (!absent) {
      std::sort(entries.begin(), entries.end(), [](const unsigned char* a, const unsigned char* b) {
        return Get32(a + 4) < Get32(b + 4);
      });
      if (!base_->Decode(entries[0], &one)) return false;
      for (size_t k = 1; k < entries.size() && one.Next(1, true) != 0; ++k) {
        std::fill(list.words().begin(), list.words().end(), 0);
        if (!base_->Decode(entries[k], &list)) return false;
        one.And(list);
      }
    }
    // Pages the build did not see, or saw before they changed.
    for (uint32_t r = base_records_ + 1; r <= record_count; ++r) one.Set(r);
    for (uint32_t k = 0; k < base_->always_count; ++k)
      one.Set(Get32(base_->map + base_->always + 4 * k));
    for (const auto& [r, ch] : changed_) {
      bool may = !ch.known ||
                 std::includes(ch.trigrams.begin(), ch.trigrams.end(), need.begin(), need.end());
      if (may)
        one.Set(r);
      else
        one.Clear(r);
    }
    if (!narrowed)
      result = one;
    else if (any)
      result.Or(one);
    else
      result.And(one);
    narrowed = true;
  }
  if (!narrowed) return false;
  *out = std::move(result);
  return true;
}

void TextIndex::Touch(uint32_t r) {
  if (building_) touched_in_build_.insert(r);
  if (state_ != State::kCurrent) return;
  Changed& ch = changed_[r];
  ch.known = false;
  ch.trigrams.clear();
  sealed_ = false;
}

void TextIndex::BeginBuild() {
  building_ = true;
  touched_in_build_.clear();
}

Status TextIndex::Install(const std::string& built_path, const std::string& dbf_path) {
  building_ = false;
  const std::string path = PathOf(dbf_path);
  if (!RenameFile(built_path, path) || !SyncFolderOf(path)) {
    RemoveFile(built_path);
    return Status::Error(BaseName(path) + ": 索引ファイルを置けません (" + std::strerror(errno) +
                         ")");
  }
  // Read it back as any open would, with the pages written during the build as changed.
  auto touched = std::move(touched_in_build_);
  touched_in_build_.clear();
  Reset();
  path_ = path;
  auto base = std::make_unique<Base>();
  int err = 0;
  const std::string why = base->Map(path, &err);
  if (!why.empty()) {
    Fail(State::kDamaged, why);
    return Status::Error(BaseName(path) + ": " + why);
  }
  base_records_ = base->records;
  base_ = std::move(base);
  state_ = State::kCurrent;
  for (uint32_t r : touched) changed_[r];
  return Status::Ok();
}

Status TextIndex::Rebuild(const std::string& dbf_path, bool map_files,
                          const TextIndexProgress& progress, bool* cancelled) {
  const std::string built = PathOf(dbf_path) + ".new";
  Status st = BuildTextIndex(dbf_path, built, progress, cancelled, map_files);
  if (!st.ok()) {
    RemoveFile(built);
    building_ = false;
    return st;
  }
  return Install(built, dbf_path);
}

Status TextIndex::LoadChangedTrigrams(const std::string& dbf_path) {
  PageReader reader;
  bool opened = false;
  std::string text;
  for (auto& [r, ch] : changed_) {
    if (ch.known) continue;
    if (!opened) {
      Status st = reader.Open(dbf_path, false);
      if (!st.ok()) return st;
      opened = true;
    }
    bool deleted = false;
    ch.trigrams.clear();
    if (r > reader.records()) continue;  // stays unknown: a candidate
    if (!reader.RecordText(r, &text, &deleted)) continue;
    if (!deleted) {
      AppendTrigrams(text, &ch.trigrams);
      SortUnique(&ch.trigrams);
    }
    ch.known = true;
  }
  return Status::Ok();
}

Status TextIndex::Seal(const std::string& dbf_path, uint32_t record_count) {
  if (!usable()) return Status::Ok();
  if (sealed_) {
    // No page written: the table may still have written its header or field flags.
    FileStamp dbf_now, dbt_now;
    if (StampPath(dbf_path, &dbf_now) && StampPath(MemoPath(dbf_path), &dbt_now) &&
        dbf_now == stamped_dbf_ && dbt_now == stamped_dbt_)
      return Status::Ok();
  }
  size_t unknown = 0;
  for (const auto& [r, ch] : changed_) unknown += !ch.known;
  if (changed_.size() > std::max<size_t>(2048, record_count / 16)) {
    // Many pages changed (a file filled or merged): built again as a whole.
    Status st = Rebuild(dbf_path, false);
    if (!st.ok()) return st;
  } else if (unknown > 0) {
    Status st = LoadChangedTrigrams(dbf_path);
    if (!st.ok()) return st;
  }
  std::string section(kChangeMagic, 8);
  std::vector<uint32_t> pages;
  for (const auto& [r, ch] : changed_) pages.push_back(r);
  std::sort(pages.begin(), pages.end());
  Append32(&section, uint32_t(pages.size()));
  Append32(&section, record_count);
  for (uint32_t r : pages) {
    const Changed& ch = changed_[r];
    Append32(&section, r);
    // A page whose text could not be read stays a candidate.
    Append32(&section, ch.known ? uint32_t(ch.trigrams.size()) : kUnknownPage);
    for (Trigram t : ch.trigrams) Append32(&section, t);
  }
  FileStamp dbf_now, dbt_now;
  if (!StampPath(dbf_path, &dbf_now) || !StampPath(MemoPath(dbf_path), &dbt_now))
    return Status::Error(BaseName(dbf_path) + ": ファイルの状態を読めません");
  AppendStamp(&section, dbf_now);
  AppendStamp(&section, dbt_now);
  Append64(&section, base_->id);
  Append64(&section, Hash(section.data(), section.size()));

  File f;
  const std::string fail = BaseName(path_) + ": 索引ファイルに書き込めません";
  if (!f.Open(path_, 'w') || !f.WriteAt(base_->end, section.data(), section.size()) ||
      !f.Truncate(base_->end + section.size()) || !f.Sync())
    return Status::Error(fail + " (" + std::strerror(errno) + ")");
  // The index counts as written after the page file's last change only when its time is later:
  // within one tick of the clock the times are touched again until it is.
  const int64_t last_change = std::max(dbf_now.ctime_ns, dbt_now.ctime_ns);
  for (int i = 0; i < 200; ++i) {
    struct stat s;
    if (::fstat(f.fd(), &s) != 0) break;
    if (int64_t(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec > last_change) break;
    const struct timespec pause = {0, 1000000};
    ::nanosleep(&pause, nullptr);
    ::futimens(f.fd(), nullptr);
  }
  f.Close();
  sealed_ = true;
  stamped_dbf_ = dbf_now;
  stamped_dbt_ = dbt_now;
  return Status::Ok();
}

// ---- whole files ----

namespace {

bool RecordCount(const std::string& dbf_path, uint32_t* count) {
  DbfFile dbf;
  if (!dbf.Open(dbf_path, true).ok()) return false;
  *count = dbf.record_count();
  return true;
}

}  // namespace

Status RebuildTextIndexFile(const std::string& dbf_path) {
  uint32_t count = 0;
  if (!RecordCount(dbf_path, &count)) return Status::Error(BaseName(dbf_path) + ": 読めません");
  TextIndex index;
  Status st = index.Rebuild(dbf_path, true);
  return st.ok() ? index.Seal(dbf_path, count) : st;
}

bool TextIndexMatches(const std::string& dbf_path) {
  uint32_t count = 0;
  if (!RecordCount(dbf_path, &count)) return false;
  TextIndex index;
  index.Open(dbf_path, count);
  return index.usable();
}

Status RestampTextIndex(const std::string& dbf_path) {
  uint32_t count = 0;
  if (!RecordCount(dbf_path, &count)) return Status::Error(BaseName(dbf_path) + ": 読めません");
  TextIndex index;
  index.OpenUnstamped(dbf_path, count);
  return index.Restamp(dbf_path, count);
}

// ---- building ----

Status BuildTextIndex(const std::string& dbf_path, const std::string& out_path,
                      const TextIndexProgress& progress, bool* cancelled, bool map_files) {
  if (cancelled) *cancelled = false;
  PageReader reader;
  Status st = reader.Open(dbf_path, map_files);
  if (!st.ok()) return st;
  const uint32_t n = reader.records();

  // A trigram's pages: differences while few, a bitmap (from the word of its first page on) once
  // that is smaller, so that a trigram of nearly every page costs a bit per page.
  struct List {
    Trigram key = 0;
    uint32_t first = 0, last = 0, count = 0;
    std::string bytes;
    std::vector<uint64_t> bits;
    bool dense = false;
    void Add(uint32_t r) {
      if (last == r) return;
      ++count;
      if (dense) {
        const size_t w = r / 64 - first / 64;
        if (w >= bits.size()) bits.resize(w + 1, 0);
        bits[w] |= uint64_t(1) << (r % 64);
        last = r;
        return;
      }
      PutVarint(&bytes, r - last);
      last = r;
      if (bytes.size() < 256 || bytes.size() <= (size_t(r) / 64 - first / 64 + 1) * 8) return;
      bits.assign(size_t(r) / 64 - first / 64 + 1, 0);
      ForEachPage(bytes, [&](uint32_t p) { bits[p / 64 - first / 64] |= uint64_t(1) << (p % 64); });
      std::string().swap(bytes);
      dense = true;
    }
  };
  // Key -> 1 + its list, open addressing (0: empty slot).
  std::vector<uint64_t> slots(size_t(1) << 16, 0);  // key << 32 | id
  auto slot_of = [&](Trigram t) -> uint64_t& {
    const size_t mask = slots.size() - 1;
    size_t h = size_t((uint64_t(t) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (slots[h] != 0 && uint32_t(slots[h] >> 32) != t) h = (h + 1) & mask;
    return slots[h];
  };
  std::vector<List> lists;
  std::vector<uint32_t> always;
  std::vector<Trigram> tris;
  std::string text;
  const DbfFile& dbf = reader.dbf();
  for (uint32_t r = 1; r <= n;) {
    const char* rec = nullptr;
    uint32_t run = 0;
    std::string one;
    st = dbf.ViewRun(r, true, &rec, &run);
    if (!st.ok()) return st;
    if (run == 0) {  // a record across two chunks
      st = dbf.ReadRecord(r, &one);
      if (!st.ok()) return st;
      rec = one.data();
      run = 1;
    }
    // The run is copied: reading memos does not touch the table's cache, but stay safe.
    std::string records(rec, size_t(run) * size_t(dbf.record_length()));
    for (uint32_t k = 0; k < run; ++k, ++r) {
      const char* p = records.data() + size_t(k) * size_t(dbf.record_length());
      if (p[0] == '*') continue;
      if (!reader.Text(p, &text)) {
        always.push_back(r);
        continue;
      }
      tris.clear();
      AppendTrigrams(text, &tris);
      for (Trigram t : tris) {
        uint64_t& slot = slot_of(t);
        if (slot != 0) {
          lists[uint32_t(slot) - 1].Add(r);
          continue;
        }
        lists.emplace_back();
        lists.back().key = t;
        lists.back().first = r;
        lists.back().Add(r);
        slot = uint64_t(t) << 32 | lists.size();
        if (lists.size() * 2 > slots.size()) {  // placed again in a table twice as large
          std::vector<uint64_t> old(slots.size() * 2, 0);
          old.swap(slots);
          for (uint64_t e : old)
            if (e != 0) slot_of(Trigram(e >> 32)) = e;
        }
      }
      if (progress && r % 1024 == 0 && !progress(r, n)) {
        if (cancelled) *cancelled = true;
        return Status::Error(BaseName(out_path) + ": 索引の作成を取り消しました");
      }
    }
  }
  std::vector<uint32_t> order(lists.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return lists[a].key < lists[b].key; });

  const uint32_t entries = uint32_t(lists.size());
  const uint32_t blocks = uint32_t((entries + kBlockEntries - 1) / kBlockEntries);
  const uint64_t dir = kHeader;
  const uint64_t block_index = dir + uint64_t(entries) * kEntry;
  const uint64_t postings = block_index + uint64_t(blocks) * kBlockIndexEntry;
  std::string directory(size_t(entries) * kEntry, '\0');

  File out;
  const std::string fail = BaseName(out_path) + ": 索引ファイルを書けません";
  if (!out.Open(out_path, 'c')) return Status::Error(fail + " (" + std::strerror(errno) + ")");
  std::string buf;  // postings waiting to be written
  uint64_t written = 0;
  auto flush = [&] {
    if (buf.empty()) return true;
    const bool ok = out.WriteAt(postings + written, buf.data(), buf.size());
    written += buf.size();
    buf.clear();
    return ok;
  };
  std::string bitmap;
  for (uint32_t i = 0; i < entries; ++i) {
    List& l = lists[order[i]];
    const uint64_t off = written + buf.size();
    const size_t first_word = l.first / 64;
    const size_t bitmap_bytes = 4 + (size_t(l.last) / 64 - first_word + 1) * 8;
    uint32_t size = 0;
    if (l.dense) {
      bitmap.assign(bitmap_bytes, '\0');
      unsigned char* b = reinterpret_cast<unsigned char*>(bitmap.data());
      Put32(b, uint32_t(first_word));
      for (size_t w = 0; w < l.bits.size() && 4 + w * 8 < bitmap_bytes; ++w)
        Put64(b + 4 + w * 8, l.bits[w]);
      buf += bitmap;
      size = uint32_t(bitmap.size()) | kBitmapFlag;
      std::vector<uint64_t>().swap(l.bits);
    } else if (bitmap_bytes < l.bytes.size()) {
      bitmap.assign(bitmap_bytes, '\0');
      unsigned char* b = reinterpret_cast<unsigned char*>(bitmap.data());
      Put32(b, uint32_t(first_word));
      ForEachPage(l.bytes, [&](uint32_t r) {
        b[4 + (r / 64 - first_word) * 8 + (r % 64) / 8] |= uint8_t(1u << (r % 8));
      });
      buf += bitmap;
      size = uint32_t(bitmap.size()) | kBitmapFlag;
    } else {
      buf += l.bytes;
      size = uint32_t(l.bytes.size());
    }
    const size_t len = size & ~kBitmapFlag;
    unsigned char* e = reinterpret_cast<unsigned char*>(directory.data()) + size_t(i) * kEntry;
    Put32(e, l.key);
    Put32(e + 4, l.count);
    Put64(e + 8, off);
    Put32(e + 16, size);
    Put32(e + 20, uint32_t(Hash(buf.data() + (buf.size() - len), len)));
    std::string().swap(l.bytes);
    if (buf.size() >= (4u << 20) && !flush())
      return Status::Error(fail + " (" + std::strerror(errno) + ")");
  }
  if (!flush()) return Status::Error(fail + " (" + std::strerror(errno) + ")");
  std::string always_bytes;
  for (uint32_t r : always) Append32(&always_bytes, r);
  std::string index;
  for (uint32_t b = 0; b < blocks; ++b) {
    const size_t first = size_t(b) * kBlockEntries;
    const size_t count = std::min<size_t>(kBlockEntries, entries - first);
    Append32(&index,
             Get32(reinterpret_cast<const unsigned char*>(directory.data()) + first * kEntry));
    Append64(&index, Hash(directory.data() + first * kEntry, count * kEntry));
  }
  const uint64_t always_off = postings + written;
  const uint64_t end = always_off + always_bytes.size();
  unsigned char h[kHeader] = {};
  std::memcpy(h, kMagic, 8);
  Put32(h + 8, kVersion);
  Put32(h + 12, n);
  Put32(h + 16, entries);
  Put32(h + 20, uint32_t(always.size()));
  Put64(h + 24, dir);
  Put64(h + 32, postings);
  Put64(h + 40, written);
  Put64(h + 48, always_off);
  Put64(h + 56, end);
  std::random_device rd;
  Put64(h + 64, uint64_t(rd()) << 32 ^ rd() ^ uint64_t(::time(nullptr)));
  Put64(h + 72, block_index);
  Put32(h + 80, blocks);
  Put64(h + 88, Hash(index.data(), index.size()));
  Put64(h + 96, Hash(always_bytes.data(), always_bytes.size()));
  Put64(h + 120, Hash(h, 120));
  if (!out.WriteAt(dir, directory.data(), directory.size()) ||
      !out.WriteAt(block_index, index.data(), index.size()) ||
      !out.WriteAt(always_off, always_bytes.data(), always_bytes.size()) ||
      !out.WriteAt(0, h, kHeader) || !out.Sync())
    return Status::Error(fail + " (" + std::strerror(errno) + ")");
  out.Close();
  if (progress) progress(n, n);
  return Status::Ok();
}

}  // namespace sk::store
