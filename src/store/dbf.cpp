/*
 * Reads and writes a dBASE table. Open parses the header and field descriptors, records are read
 * through a small cache of file chunks, and changes survive crashes through a journal file beside
 * the table. Each journaled write first stores its pieces (byte offset plus bytes) in the journal
 * and syncs it, then writes them into the table and syncs, then marks the entry done.
 * ReplayJournal puts a whole, consistent leftover entry back into the table. Appends raise the
 * header count in the same entry, while bulk appends write directly and FinishBulk journals the
 * count later. Every write to the file must keep cached chunks in step through UpdateCache or
 * InvalidateCache.
 */
#include "store/dbf.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace sk::store {

namespace {
// Three header date bytes hold years since 1900, month 1 to 12 and day of month, in local time;
// UpdateDate adds the 1900 back when it formats them.
std::string Today3() {
  time_t t = time(nullptr);
  struct tm tm;
  localtime_r(&t, &tm);
  std::string d(3, '\0');
  d[0] = char(tm.tm_year);
  d[1] = char(tm.tm_mon + 1);
  d[2] = char(tm.tm_mday);
  return d;
}
}  // namespace

// Every error from an open table is prefixed with the table's base name.
Status DbfFile::Fail(const std::string& what) const {
  return Status::Error(BaseName(file_.path()) + ": " + what);
}

std::string BuildDbfHeader(uint8_t version, const std::vector<FieldDef>& fields, bool has_mdx,
                           uint32_t count) {
  // Each record carries one byte ahead of its fields, so the record length is 1 plus the widths:
  // widths 10 and 8 give 19, and a header of 32 + 2 * 32 + 1 = 97 bytes.
  int reclen = 1;
  for (const auto& f : fields) reclen += f.width;
  std::string h(32 + 32 * fields.size() + 1, '\0');
  auto* p = reinterpret_cast<unsigned char*>(h.data());
  p[0] = version;
  std::string d = Today3();
  memcpy(p + 1, d.data(), 3);
  Put32(p + 4, count);
  Put16(p + 8, uint16_t(h.size()));
  Put16(p + 10, uint16_t(reclen));
  p[28] = has_mdx ? 1 : 0;
  p[29] = 0x13;
  for (size_t i = 0; i < fields.size(); ++i) {
    unsigned char* f = p + 32 + 32 * i;
    // At most 10 name bytes go into the 11-byte name area, which the zero fill leaves
    // NUL-terminated; Open reads it back with strnlen up to 11.
    memcpy(f, fields[i].name.data(), std::min<size_t>(fields[i].name.size(), 10));
    f[11] = uint8_t(fields[i].type);
    f[16] = uint8_t(fields[i].width);
    f[17] = uint8_t(fields[i].decimals);
    f[31] = fields[i].mdx_flag ? 1 : 0;
  }
  p[h.size() - 1] = 0x0D;
  return h;
}

Status DbfFile::Create(const std::string& path, const std::vector<FieldDef>& fields, bool has_mdx) {
  Close();
  bool memo = false;
  for (const auto& f : fields) memo |= f.type == 'M';
  std::string h = BuildDbfHeader(memo ? 0x8B : 0x03, fields, has_mdx, 0);
  File f;
  if (!f.Open(path, 'c')) return Status::Error(BaseName(path) + ": ファイルを作成できません");
  // With no records yet, the end mark 0x1A follows the header directly; AppendRecord overwrites it
  // with each new record and puts it back after.
  h.push_back('\x1A');
  if (!f.WriteAt(0, h.data(), h.size()) || !f.Sync())
    return Status::Error(BaseName(path) + ": ファイルに書き込めません");
  f.Close();
  // The folder is synced so the new file's name survives a power cut; Open then parses the header
  // just written and sets up a writable table.
  if (!SyncFolderOf(path)) return Status::Error(BaseName(path) + ": フォルダーに書き出せません");
  return Open(path, false);
}

Status DbfFile::Open(const std::string& path, bool read_only) {
  Close();
  read_only_ = read_only;
  struct stat st;
  // A folder is refused with its own message; trailing slashes are dropped so BaseName gives the
  // folder's name, while a lone '/' is kept.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return Status::Error(BaseName(name) +
                         ": フォルダーです。ページファイル (.dbf) を指定してください");
  }
  if (!file_.Open(path, read_only ? 'r' : 'w'))
    return Status::Error(BaseName(path) + ": ファイルを開けません (" + strerror(errno) + ")");
  unsigned char h[32];
  int64_t size = file_.Size();
  if (size < 32 || !file_.ReadExact(0, h, 32)) {
    Close();
    return Status::Error(BaseName(path) + ": ヘッダーが途中で切れています");
  }
  version_ = h[0];
  // Only four version bytes are accepted; any other is shown in hex in the error.
  if (version_ != 0x8B && version_ != 0x83 && version_ != 0x03 && version_ != 0x04) {
    Close();
    return Status::Error(BaseName(path) + ": dBASE のテーブルではありません (先頭バイト 0x" + [&] {
      char b[8];
      snprintf(b, sizeof b, "%02X", version_);
      return std::string(b);
    }() + ")");
  }
  count_ = Get32(h + 4);
  hdrlen_ = Get16(h + 8);
  reclen_ = Get16(h + 10);
  mdx_flag_ = h[28] == 1;
  language_ = h[29];
  // The header must hold the 32 fixed bytes plus the 0x0D terminator and fit in the file; reclen_
  // >= 1 also keeps later divisions by the record length away from zero.
  if (hdrlen_ < 33 || hdrlen_ > size || reclen_ < 1) {
    Close();
    return Status::Error(BaseName(path) + ": ヘッダーの長さが不正です");
  }
  std::string desc(size_t(hdrlen_ - 32), '\0');
  if (!file_.ReadExact(32, desc.data(), desc.size())) {
    Close();
    return Status::Error(BaseName(path) + ": ヘッダーが途中で切れています");
  }
  fields_.clear();
  int off = 0;
  // Descriptors are 32 bytes each; the walk stops at the terminator or when fewer than 32 bytes
  // remain, and offsets count from the first field byte, after the record's leading byte.
  for (size_t i = 0; i + 32 <= desc.size() && desc[i] != '\x0D'; i += 32) {
    const auto* f = reinterpret_cast<const unsigned char*>(desc.data() + i);
    FieldDef fd;
    fd.name.assign(reinterpret_cast<const char*>(f), strnlen(reinterpret_cast<const char*>(f), 11));
    fd.type = char(f[11]);
    fd.width = f[16];
    fd.decimals = f[17];
    fd.mdx_flag = f[31] == 1;
    fd.offset = off;
    off += fd.width;
    fields_.push_back(fd);
  }
  // The descriptors must account for every byte of the record length, or field offsets would be
  // wrong in every record.
  if (fields_.empty() || 1 + off != reclen_) {
    Close();
    return Status::Error(BaseName(path) + ": フィールド定義がレコード長と合いません");
  }
  // Computed in 64 bits so a huge count times the record length cannot overflow.
  uint64_t need = uint64_t(hdrlen_) + uint64_t(count_) * uint64_t(reclen_);
  if (need > uint64_t(size)) {
    std::string fault = BaseName(path) + ": ヘッダーのレコード数 " + std::to_string(count_) +
                        " がファイルの大きさを越えています";
    // A count cut by a power failure is set right from the journal (ReplayJournal).
    if (!read_only && FileExists(JournalPath(path))) {
      // Only kept here: ReplayJournal rechecks the file size after any replay and returns this
      // message if the records are still missing.
      count_fault_ = fault;
    } else {
      Close();
      return Status::Error(fault);
    }
  }
  InvalidateCache();
  // count_on_disk_ is the count the header holds; it lags count_ during bulk appends.
  count_on_disk_ = count_;
  return Status::Ok();
}

void DbfFile::Close() {
  bulk_ = false;
  // A write left unfinished stays in the journal for the next writable open.
  if (file_.is_open() && FinishUnfinished().ok())
    (void)CloseJournal();
  else
    journal_.Close();
  // Header flag writes from SetMdxFlag and SetFieldMdxFlag are not synced when made; they reach
  // the disk here unless a journaled write synced them first.
  if (unsynced_ && file_.is_open()) file_.Sync();
  unsynced_ = false;
  unfinished_.clear();
  count_fault_.clear();
  file_.Close();
  fields_.clear();
  count_ = 0;
  InvalidateCache();
}

namespace {

// 64-bit FNV-1a; passing a previous result as h continues the hash, so hashing two ranges in turn
// equals hashing them joined.
uint64_t Fnv1a(const unsigned char* p, size_t n, uint64_t h = 1469598103934665603ull) {
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Low 32 bits at p, high 32 bits at p + 4, each through Put32; Get64 reads them back the same way.
void Put64(unsigned char* p, uint64_t v) {
  Put32(p, uint32_t(v));
  Put32(p + 4, uint32_t(v >> 32));
}

uint64_t Get64(const unsigned char* p) { return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32; }

}  // namespace

std::string JournalPath(const std::string& table_path) { return table_path + ".jnl"; }

// SKJ1 entry: magic, 8-byte offset at 4, 4-byte length at 12, hash at 16 over bytes 4 to 15 and
// then the image, which starts at 24.
std::string EncodeJournal(uint64_t offset, std::string_view image) {
  std::string e(24 + image.size(), '\0');
  auto* p = reinterpret_cast<unsigned char*>(e.data());
  memcpy(p, "SKJ1", 4);
  Put64(p + 4, offset);
  Put32(p + 12, uint32_t(image.size()));
  memcpy(p + 24, image.data(), image.size());
  uint64_t h = Fnv1a(p + 4, 12);
  h = Fnv1a(p + 24, image.size(), h);
  Put64(p + 16, h);
  return e;
}

// SKJ2 entry: a 24-byte head (magic, piece count at 4, total size at 8, zero at 12, hash at 16),
// then each piece as 8-byte offset, 4-byte length and its bytes; one 20-byte piece gives a total
// of 24 + 12 + 20 = 56.
std::string EncodeJournal2(const std::vector<std::pair<uint64_t, std::string>>& pieces) {
  std::string e(24, '\0');
  for (const auto& [off, bytes] : pieces) {
    unsigned char h[12];
    Put64(h, off);
    Put32(h + 8, uint32_t(bytes.size()));
    e.append(reinterpret_cast<const char*>(h), 12);
    e += bytes;
  }
  auto* p = reinterpret_cast<unsigned char*>(e.data());
  memcpy(p, "SKJ2", 4);
  Put32(p + 4, uint32_t(pieces.size()));
  Put32(p + 8, uint32_t(e.size()));
  // The hash covers the head's count, size and zero field and every byte after the head, so
  // ReplayJournal can reject a partly written entry.
  uint64_t h = Fnv1a(p + 4, 12);
  h = Fnv1a(p + 24, e.size() - 24, h);
  Put64(p + 16, h);
  return e;
}

Status DbfFile::CloseJournal() {
  if (!journal_.is_open()) return Status::Ok();
  std::string path = journal_.path();
  journal_.Close();
  // Every entry is done (the table was synced after it): the journal goes, for good, so that a
  // later slimming or copy never meets it.
  if (!RemoveFile(path) || !SyncFolderOf(path))
    return Fail("ジャーナル " + BaseName(path) + " を消せません");
  return Status::Ok();
}

Status DbfFile::ReplayJournal(bool* replayed) {
  *replayed = false;
  std::string path = JournalPath(file_.path());
  File j;
  if (!j.Open(path, 'r')) {
    // No journal means nothing to replay, but a count fault kept by Open then stands as the error.
    if (!count_fault_.empty()) return Status::Error(count_fault_);
    return Status::Ok();
  }
  int64_t size = j.Size();
  std::string e(size_t(std::max<int64_t>(size, 0)), '\0');
  // Fewer than 24 bytes cannot hold an entry head, so such a journal is not parsed.
  bool read = size >= 24 && j.ReadExact(0, e.data(), e.size());
  j.Close();
  // The pieces of a whole entry, each checked to lie on the header's count or on a record slot
  // within the count the entry leaves.
  std::vector<Piece> pieces;
  uint32_t new_count = count_;
  bool whole = false;
  const auto* p = reinterpret_cast<const unsigned char*>(e.data());
  const uint64_t hdr = uint64_t(hdrlen_), len = uint64_t(reclen_);
  if (read && memcmp(p, "SKJ1", 4) == 0) {
    uint64_t off = Get64(p + 4);
    uint32_t n = Get32(p + 12);
    // An SKJ1 entry counts only if it holds exactly one record, its size matches the file and the
    // hash matches.
    whole = n == uint32_t(reclen_) && e.size() == 24 + size_t(n) &&
            Fnv1a(p + 24, n, Fnv1a(p + 4, 12)) == Get64(p + 16);
    if (whole) pieces.push_back({off, e.substr(24, n)});
  } else if (read && memcmp(p, "SKJ2", 4) == 0) {
    uint32_t count = Get32(p + 4), total = Get32(p + 8);
    // The stored total, not the file size, bounds the entry: WriteThroughJournal overwrites from
    // offset 0 without truncating, so bytes of a longer earlier entry may follow and are ignored.
    whole = total >= 24 && total <= e.size() && uint64_t(count) * 12 <= total - 24 &&
            Fnv1a(p + 24, total - 24, Fnv1a(p + 4, 12)) == Get64(p + 16);
    // Each piece's 12-byte head and bytes must end within the total; one that runs over makes the
    // entry not whole.
    for (size_t at = 24, i = 0; whole && i < count; ++i) {
      if (at + 12 > total) {
        whole = false;
        break;
      }
      uint64_t off = Get64(p + at);
      uint32_t n = Get32(p + at + 8);
      at += 12;
      if (n > total - at) {
        whole = false;
        break;
      }
      pieces.push_back({off, e.substr(at, n)});
      at += n;
    }
  }
  // An 8-byte piece at offset 0 that starts with the table's version byte is the header's version,
  // date and count (HeaderCountBytes); its count is the one the entry leaves.
  for (const Piece& pc : pieces)
    if (pc.offset == 0 && pc.bytes.size() == 8 && uint8_t(pc.bytes[0]) == version_)
      new_count = Get32(reinterpret_cast<const unsigned char*>(pc.bytes.data()) + 4);
  // The file (with the pieces) holds every record of the new count.
  uint64_t end = uint64_t(std::max<int64_t>(file_.Size(), 0));
  for (const Piece& pc : pieces) end = std::max<uint64_t>(end, pc.offset + pc.bytes.size());
  // With header 97, record length 19 and new count 5, the file or the pieces written past its end
  // must reach 97 + 5 * 19 = 192 bytes.
  bool fits = whole && !pieces.empty() && hdr + uint64_t(new_count) * len <= end;
  for (const Piece& pc : pieces) {
    if (pc.offset == 0 && pc.bytes.size() == 8 && uint8_t(pc.bytes[0]) == version_) continue;
    // slot only means something when the piece starts at or after the header; on_slot also demands
    // a record boundary.
    uint64_t slot = pc.offset >= hdr ? (pc.offset - hdr) / len : 0;
    bool on_slot = pc.offset >= hdr && (pc.offset - hdr) % len == 0 && slot < new_count;
    // One record, or a run of whole records that the count holds (a batch write).
    const uint64_t run = pc.bytes.size() / len;
    bool record = !pc.bytes.empty() && pc.bytes.size() % len == 0 && slot + run <= new_count;
    // The appended last record with its end mark, e.g. 20 bytes at 97 + 4 * 19 = 173 when the new
    // count is 5.
    bool last_with_mark =
        pc.bytes.size() == len + 1 && slot + 1 == new_count && pc.bytes.back() == '\x1A';
    fits = fits && on_slot && (record || last_with_mark);
  }
  // A read-only table writes no pieces and keeps the journal for a writable open.
  if (fits && !read_only_) {
    for (const Piece& pc : pieces)
      if (!file_.WriteAt(pc.offset, pc.bytes.data(), pc.bytes.size()))
        return Fail("ジャーナルのレコードを書き戻せません");
    if (!file_.Sync()) return Fail("ジャーナルのレコードを書き戻せません");
    count_ = count_on_disk_ = new_count;
    InvalidateCache();
    *replayed = true;
  }
  // A journal that is empty, done or cut short belongs to a write that never began or ended.
  if (!read_only_ && ((!RemoveFile(path) && errno != ENOENT) || !SyncFolderOf(path)))
    return Fail("ジャーナル " + BaseName(path) + " を消せません");
  // The fault kept by Open is cleared only when the file, after any replay, holds every record of
  // count_.
  if (!count_fault_.empty()) {
    int64_t now = file_.Size();
    if (now < 0 || hdr + uint64_t(count_) * len > uint64_t(now)) return Status::Error(count_fault_);
    count_fault_.clear();
  }
  return Status::Ok();
}

int FindField(const std::vector<FieldDef>& fields, const std::string& name) {
  // Called for every field read: names of another length are passed over without a compare.
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name.size() == name.size() &&
        strcasecmp(fields[i].name.c_str(), name.c_str()) == 0)
      return int(i);
  return -1;
}

int DbfFile::FieldIndex(const std::string& name) const { return FindField(fields_, name); }

// Reads the date bytes from disk, not the cache; empty when the read fails.
std::string DbfFile::UpdateDate() const {
  unsigned char h[4];
  if (!file_.ReadExact(0, h, 4)) return {};
  char b[16];
  snprintf(b, sizeof b, "%04d-%02d-%02d", 1900 + h[1], h[2], h[3]);
  return b;
}

// Every slot is replaced by a fresh one, dropping all cached chunk data.
void DbfFile::InvalidateCache() const {
  cache_.clear();
  cache_.resize(kSlots);
}

// Direct-mapped: chunk index modulo kSlots picks the only slot a chunk may occupy, and a miss
// overwrites it. A short read at the file's end shrinks the slot to the bytes read; a failed read
// marks it UINT64_MAX. The pointer holds only until another chunk of the same slot is read.
const DbfFile::Slot* DbfFile::ChunkAt(uint64_t pos) const {
  uint64_t index = pos / kChunk;
  // Recorded on hits as well, so ThroughCache can tell a sequential scan from a jump.
  last_chunk_ = index;
  Slot& s = cache_[index % kSlots];
  if (s.index != index) {
    int64_t r = file_.ReadAt(index * kChunk, s.data.Reset(kChunk), kChunk);
    if (r < 0) {
      s.index = UINT64_MAX;
      return nullptr;
    }
    s.data.Shrink(size_t(r));
    s.index = index;
  }
  return &s;
}

// A table that fits in the whole cache always reads through it; a larger one does so only for a
// chunk already cached or next to the last one read, so random reads bypass the cache instead of
// evicting chunks a scan still needs.
bool DbfFile::ThroughCache(uint64_t off) const {
  const uint64_t index = off / kChunk, last = last_chunk_;
  if (uint64_t(hdrlen_) + uint64_t(count_) * uint64_t(reclen_) <= kSlots * kChunk) return true;
  return cache_[index % kSlots].index == index || index == last || index + 1 == last ||
         index == last + 1;
}

Status DbfFile::ReadRecord(uint32_t recno, std::string* out) const {
  if (recno < 1 || recno > count_)
    return Fail("レコード " + std::to_string(recno) + " は存在しません");
  uint64_t off = uint64_t(hdrlen_) + uint64_t(recno - 1) * uint64_t(reclen_);
  out->resize(size_t(reclen_));
  if (!ThroughCache(off)) {
    // Still noted, so a read of a neighbouring record next goes through the cache.
    last_chunk_ = off / kChunk;
    int64_t got = file_.ReadAt(off, out->data(), out->size());
    if (got < 0) return Fail("レコード " + std::to_string(recno) + " を読めません");
    if (got != int64_t(out->size()))
      return Fail("レコード " + std::to_string(recno) + " がファイルの末尾を越えています");
    return Status::Ok();
  }
  size_t done = 0;
  // A record can span a chunk boundary, so the copy continues from each following chunk.
  while (done < size_t(reclen_)) {
    uint64_t pos = off + done;
    const Slot* s = ChunkAt(pos);
    if (!s) return Fail("レコード " + std::to_string(recno) + " を読めません");
    size_t in = size_t(pos - s->index * kChunk);
    if (in >= s->data.size())
      return Fail("レコード " + std::to_string(recno) + " がファイルの末尾を越えています");
    size_t n = std::min(size_t(reclen_) - done, s->data.size() - in);
    memcpy(out->data() + done, s->data.data() + in, n);
    done += n;
  }
  return Status::Ok();
}

Status DbfFile::ViewRecord(uint32_t recno, std::string_view* out, std::string* spill) const {
  if (recno >= 1 && recno <= count_) {
    uint64_t off = uint64_t(hdrlen_) + uint64_t(recno - 1) * uint64_t(reclen_);
    // The view points into the cached chunk, so only a record wholly inside one chunk avoids a
    // copy; the view lasts until that slot is refilled.
    if (off / kChunk == (off + uint64_t(reclen_) - 1) / kChunk && ThroughCache(off)) {
      const Slot* s = ChunkAt(off);
      if (s) {
        size_t in = size_t(off - s->index * kChunk);
        if (in + size_t(reclen_) <= s->data.size()) {
          *out = std::string_view(s->data.data() + in, size_t(reclen_));
          return Status::Ok();
        }
      }
    }
  }
  // Across two chunks, or a fault: the copying read gives the bytes or the message.
  Status st = ReadRecord(recno, spill);
  *out = st.ok() ? std::string_view(*spill) : std::string_view();
  return st;
}

// Gives a pointer to recno's record in its cached chunk and how many consecutive records, from
// recno forward or backward and including it, lie wholly in that chunk and within the table;
// callers step by the record length from *first. Unlike ReadRecord it always uses the cache.
Status DbfFile::ViewRun(uint32_t recno, bool forward, const char** first, uint32_t* count) const {
  *first = nullptr;
  *count = 0;
  if (recno < 1 || recno > count_)
    return Fail("レコード " + std::to_string(recno) + " は存在しません");
  const uint64_t len = uint64_t(reclen_);
  const uint64_t off = uint64_t(hdrlen_) + uint64_t(recno - 1) * len;
  const Slot* s = ChunkAt(off);
  if (!s) return Fail("レコード " + std::to_string(recno) + " を読めません");
  const uint64_t start = s->index * kChunk, end = start + s->data.size();
  if (off + len > end) return Status::Ok();  // crosses into the next chunk, or cut short
  *first = s->data.data() + (off - start);
  if (forward) {
    // With end - off = 60 and length 19 there are 3 whole records, cut to 2 when recno is the last
    // but one.
    uint64_t whole = (end - off) / len;  // records from recno that end inside the chunk
    *count = uint32_t(std::min<uint64_t>(whole, uint64_t(count_ - recno) + 1));
  } else {
    // The whole records between the chunk start and off are records before recno, limited to the
    // recno - 1 that exist; the + 1 counts recno itself.
    uint64_t back = (off - start) / len;  // whole records before recno in the chunk
    *count = uint32_t(std::min<uint64_t>(back, uint64_t(recno - 1)) + 1);
  }
  return Status::Ok();
}

void DbfFile::UpdateCache(uint64_t off, const std::string& bytes) {
  // Keep cached chunks in step with the file.
  if (bytes.empty()) return;
  // Every chunk the write touches is checked, since a write may cross chunk boundaries.
  for (uint64_t i = off / kChunk; i <= (off + bytes.size() - 1) / kChunk; ++i) {
    Slot& s = cache_[i % kSlots];
    if (s.index != i) continue;
    uint64_t cs = i * kChunk, ce = cs + s.data.size();
    uint64_t a = std::max(cs, off), b = std::min(ce, off + bytes.size());
    if (a < b) memcpy(s.data.data() + (a - cs), bytes.data() + (a - off), size_t(b - a));
    // The copy above only covers bytes the slot already held, so a short chunk at the file's end
    // is dropped when the write runs past it.
    if (off + bytes.size() > ce) s.index = UINT64_MAX;  // the chunk grew: read it again
  }
}

// Rewrites the pieces of a journaled write whose table write failed, which the journal entry still
// holds. A header count piece among them raises count_ and count_on_disk_ to its count, never
// lowering them.
Status DbfFile::FinishUnfinished() {
  if (unfinished_.empty()) return Status::Ok();
  bool ok = true;
  for (const Piece& pc : unfinished_)
    ok = ok && file_.WriteAt(pc.offset, pc.bytes.data(), pc.bytes.size());
  if (!ok || !file_.Sync())
    return Fail("レコードの書き込みに失敗しました (ディスクに書き出せません)");
  for (const Piece& pc : unfinished_)
    if (pc.offset == 0 && pc.bytes.size() == 8)
      count_ = count_on_disk_ =
          std::max(count_, Get32(reinterpret_cast<const unsigned char*>(pc.bytes.data()) + 4));
  unfinished_.clear();
  InvalidateCache();
  return Status::Ok();
}

// The entry is in the journal and synced before any table byte changes, so a power cut leaves
// either the old bytes with a whole entry to replay or a torn entry that ReplayJournal rejects.
Status DbfFile::WriteThroughJournal(const std::vector<Piece>& pieces) {
  const std::string jpath = JournalPath(file_.path());
  // A write that failed half-way is finished from its entry before the entry is replaced:
  // otherwise its record would stay torn with nothing left to mend it.
  if (Status st = FinishUnfinished(); !st.ok()) return st;
  if (!journal_.is_open()) {
    if (!journal_.Open(jpath, 'c')) return Fail("ジャーナル " + BaseName(jpath) + " を作れません");
    // The journal's name must survive a power cut as well as its entry.
    if (!SyncFolderOf(jpath)) {
      journal_.Close();
      return Fail("ジャーナル " + BaseName(jpath) + " を作れません");
    }
  }
  std::vector<std::pair<uint64_t, std::string>> entry_pieces;
  for (const Piece& pc : pieces) entry_pieces.push_back({pc.offset, pc.bytes});
  std::string entry = EncodeJournal2(entry_pieces);
  // Each entry goes to offset 0, replacing the previous one; the file is not truncated.
  if (!journal_.WriteAt(0, entry.data(), entry.size()) || !journal_.Sync())
    return Fail("ジャーナルの書き込みに失敗しました");
  bool ok = true;
  for (const Piece& pc : pieces)
    ok = ok && file_.WriteAt(pc.offset, pc.bytes.data(), pc.bytes.size());
  ok = ok && file_.Sync();
  if (!ok) {
    // The journal holds the whole write: the next write or writable open finishes it.
    unfinished_ = pieces;
    // After a failed write the table's bytes are unknown, so every cached chunk is dropped.
    InvalidateCache();
    return Fail("レコードの書き込みに失敗しました (ディスクに書き出せません)");
  }
  // The sync above also covered any unsynced header flag writes.
  unsynced_ = false;
  for (const Piece& pc : pieces) UpdateCache(pc.offset, pc.bytes);
  // Done.  Not synced: should the old magic come back after a power cut, the entry only writes
  // what the table already holds, since every later write replaces it first.
  (void)journal_.WriteAt(0, "SKJ0", 4);
  return Status::Ok();
}

// The first 8 header bytes (version, today's date, count), the shape ReplayJournal and
// FinishUnfinished take as a header count piece.
std::string DbfFile::HeaderCountBytes(uint32_t count) const {
  std::string h(8, '\0');
  auto* p = reinterpret_cast<unsigned char*>(h.data());
  p[0] = version_;
  std::string d = Today3();
  memcpy(p + 1, d.data(), 3);
  Put32(p + 4, count);
  return h;
}

// While bulk_ is set, appends change only count_ in memory; the appended records are synced before
// the count that includes them is journaled, so the header never counts records missing from the
// disk.
Status DbfFile::FinishBulk() {
  if (!bulk_ || count_on_disk_ == count_) return Status::Ok();
  if (!file_.Sync()) return Fail("レコードをディスクに書き出せません");
  Status st = WriteThroughJournal({{0, HeaderCountBytes(count_)}});
  if (st.ok()) count_on_disk_ = count_;
  return st;
}

Status DbfFile::WriteRecord(uint32_t recno, const std::string& rec) {
  if (read_only_) return Fail("読み取り専用で開かれています");
  // A journal entry counts on the records the header holds.
  if (Status st = FinishBulk(); !st.ok()) return st;
  if (recno < 1 || recno > count_ || rec.size() != size_t(reclen_))
    return Fail("レコード " + std::to_string(recno) + " に書き込めません");
  uint64_t off = uint64_t(hdrlen_) + uint64_t(recno - 1) * uint64_t(reclen_);
  return WriteThroughJournal({{off, rec}});
}

Status DbfFile::WriteRecords(const std::vector<std::pair<uint32_t, std::string>>& records) {
  if (read_only_) return Fail("読み取り専用で開かれています");
  if (records.empty()) return Status::Ok();
  if (Status st = FinishBulk(); !st.ok()) return st;
  // Records that follow each other in the file go into one piece.
  std::vector<Piece> pieces;
  // Records 4, 5 and 7 give one piece holding 4 and 5 and another holding 7; out-of-order or
  // repeated numbers start new pieces, written in the given order, so a later copy of a record
  // wins.
  uint32_t next = 0;  // the record number that would extend the last piece
  for (const auto& [recno, rec] : records) {
    // One bad record fails the whole call before anything is written.
    if (recno < 1 || recno > count_ || rec.size() != size_t(reclen_))
      return Fail("レコード " + std::to_string(recno) + " に書き込めません");
    if (!pieces.empty() && recno == next) {
      pieces.back().bytes += rec;
    } else {
      pieces.push_back({uint64_t(hdrlen_) + uint64_t(recno - 1) * uint64_t(reclen_), rec});
    }
    next = recno + 1;
  }
  return WriteThroughJournal(pieces);
}

Status DbfFile::AppendRecord(const std::string& rec, uint32_t* recno) {
  if (read_only_) return Fail("読み取り専用で開かれています");
  if (rec.size() != size_t(reclen_)) return Fail("レコード長が違います");
  // The new record goes where the end mark sits and is followed by a new mark.
  uint64_t off = uint64_t(hdrlen_) + uint64_t(count_) * uint64_t(reclen_);
  std::string data = rec;
  data.push_back('\x1A');
  // Bulk appends go straight to the file with no journal, no sync and no header count; FinishBulk
  // writes that count later.
  if (bulk_) {
    if (!file_.WriteAt(off, data.data(), data.size())) return Fail("レコードの追加に失敗しました");
    UpdateCache(off, data);
    *recno = ++count_;
    return Status::Ok();
  }
  // The record and its end mark before the header count that includes it.
  Status st = WriteThroughJournal({{off, data}, {0, HeaderCountBytes(count_ + 1)}});
  if (!st.ok()) return st;
  // The header count on disk now matches count_.
  count_on_disk_ = ++count_;
  *recno = count_;
  return Status::Ok();
}

Status DbfFile::SetMdxFlag(bool on) {
  if (read_only_) return Fail("読み取り専用で開かれています");
  // One header byte written directly, outside the journal; unsynced_ makes Close sync it.
  unsigned char b = on ? 1 : 0;
  if (!file_.WriteAt(28, &b, 1)) return Fail("ヘッダーの書き込みに失敗しました");
  unsynced_ = true;
  mdx_flag_ = on;
  // Chunk 0, where the header starts, can only be held by slot 0, so only that slot is dropped.
  cache_[0].index = UINT64_MAX;
  return Status::Ok();
}

Status DbfFile::SetFieldMdxFlag(int field) {
  if (read_only_) return Fail("読み取り専用で開かれています");
  unsigned char one = 1;
  // Descriptor field starts at 32 + 32 * field, and its flag byte is at offset 31 within it.
  if (!file_.WriteAt(32 + 32 * uint64_t(field) + 31, &one, 1))
    return Fail("ヘッダーの書き込みに失敗しました");
  unsynced_ = true;
  fields_[size_t(field)].mdx_flag = true;
  // The descriptor may lie in any chunk, so the whole cache is dropped.
  InvalidateCache();
  return Status::Ok();
}

}  // namespace sk::store
