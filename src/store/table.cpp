/*
 * Implements Table: it opens a dBASE table with its memo file, production index and text index,
 * moves a cursor over live records in physical or tag order, and edits the current record. Open
 * settles interrupted slimming and changes, takes an flock on the .dbf, replays the record
 * journal, opens the memo file and text index, prepares the index, then lands on the first visible
 * record. Movement goes through Step and FromEdge, which use the filter marks, a sparse sorted
 * list, a physical scan of the read cache or the tag cursor, and Accept or AcceptBytes decides
 * whether a record may be stopped on. An edit lives in buf_ and memos_ until Settle or Post writes
 * the memo blocks, then the record, then the index keys, and a failed key update rebuilds the
 * index. Close writes a pending edit, finishes bulk appends, seals the index and text index, and
 * releases the lock.
 */
#include "store/table.h"

#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "convert/sjis.h"
#include "store/append_journal.h"
#include "store/maintenance.h"

namespace sk::store {

namespace {

// Right-aligns the block number in ten characters; e.g. block 42 gives eight spaces then "42".
std::string FormatMemoPointer(uint32_t block) {
  char b[16];
  snprintf(b, sizeof b, "%10u", block);
  return b;
}

}  // namespace

// Each spec is parsed in order. The first one that fails returns its status, and *out then holds
// only the tags resolved before it.
Status ResolveTags(const std::vector<TagSpec>& specs, const std::vector<FieldDef>& fields,
                   std::vector<TagDef>* out) {
  out->clear();
  for (const auto& s : specs) {
    TagDef t;
    Status st = ParseTag(s.name, s.expr, s.is_expr, fields, &t);
    if (!st.ok()) return st;
    out->push_back(std::move(t));
  }
  return Status::Ok();
}

// Splits at the last '/' or '\\'. A path with neither gives "", and "a/b/c.dbf" gives "a/b".
std::string GetDir(const std::string& path) {
  size_t p = path.find_last_of("/\\");
  if (p == std::string::npos) return "";
  return path.substr(0, p);
}

std::string GetName(const std::string& path) { return BaseName(path); }

bool ExistDir(const std::string& path) { return FileExists(path); }

// Destruction closes the table, so a pending edit is written and the lock released; the status of
// that close is not seen by anyone.
Table::~Table() { Close(); }

Status Table::Create(const std::string& path, const std::vector<FieldDef>& fields_in,
                     const std::vector<TagSpec>& tags) {
  // Offsets are laid out in field order from 0 and leave out the record's leading deletion byte,
  // which is why every field access in this file adds 1 to fd.offset.
  std::vector<FieldDef> fields = fields_in;
  int off = 0;
  bool memo = false;
  for (auto& f : fields) {
    f.offset = off;
    off += f.width;
    // Any 'M' field means a .dbt memo file is created beside the table.
    memo |= f.type == 'M';
    // A field gets the index flag only when a field-name tag (not an expression tag) names it,
    // compared without regard to case.
    f.mdx_flag = false;
    for (const auto& t : tags)
      if (!t.is_expr && strcasecmp(t.expr.c_str(), f.name.c_str()) == 0) f.mdx_flag = true;
  }
  std::vector<TagDef> defs;
  // Tags are resolved before any file is touched, so a bad tag expression leaves the existing
  // files as they were.
  Status st = ResolveTags(tags, fields, &defs);
  if (!st.ok()) return st;
  if (FileExists(path)) {
    // Never replace a table that is open elsewhere.
    File held;
    // Only a lock that cannot be taken at once stops the create; a file that cannot be opened for
    // reading does not.
    if (held.Open(path, 'r') && ::flock(held.fd(), LOCK_EX | LOCK_NB) != 0)
      return Status::Error(BaseName(path) + ": ほかのプログラムが開いているので作り直せません");
  }
  DbfFile dbf;
  // The third argument tells the .dbf header whether the table has a production index.
  st = dbf.Create(path, fields, !tags.empty());
  if (!st.ok()) return st;
  dbf.Close();
  if (memo) {
    DbtFile dbt;
    st = dbt.Create(SiblingPath(path, "dbt"), StemOf(path), false);
    if (!st.ok()) return st;
  }
  std::string mdx_path = SiblingPath(path, "mdx");
  if (!tags.empty()) {
    // The index is built with no entries: the callback reports nothing, because a new table has no
    // records.
    auto none = [](size_t, std::vector<IndexEntry>* out) {
      out->clear();
      return Status::Ok();
    };
    st = MdxFile::Build(mdx_path, StemOf(path), 0x13, defs, none, 0);
    if (!st.ok()) return st;
  } else if (FileExists(mdx_path)) {
    RemoveFile(mdx_path);
  }
  // Success is reported only after the containing folder has been synced.
  if (!SyncFolderOf(path)) return Status::Error(BaseName(path) + ": フォルダーに書き出せません");
  return Status::Ok();
}

Status Table::AddTags(const std::string& path, const std::vector<TagSpec>& specs) {
  Table t;
  OpenOptions o;
  Status st = t.Open(path, o);
  if (!st.ok()) return st;
  // Opening with default options can rebuild a stale index first. A table without an open index
  // starts from an empty tag list.
  std::vector<TagDef> tags = t.mdx_.is_open() ? t.mdx_.tags() : std::vector<TagDef>{};
  std::vector<TagDef> more;
  st = ResolveTags(specs, t.fields(), &more);
  if (!st.ok()) return st;
  for (auto& m : more) {
    bool dup = false;
    // A new tag whose name matches an existing one, or one added earlier in this call (without
    // regard to case), fails the call before any field flag or index is written.
    for (auto& e : tags) dup |= strcasecmp(e.name.c_str(), m.name.c_str()) == 0;
    if (dup) return Status::Error(BaseName(path) + ": タグ " + m.name + " はすでにあります");
    tags.push_back(m);
  }
  // Mark the fields that a tag is keyed on, before the index is written: an index older than
  // its table is rebuilt at the next open.
  for (const auto& s : specs) {
    if (s.is_expr) continue;
    int f = t.dbf_.FieldIndex(s.expr);
    if (f < 0) continue;
    st = t.dbf_.SetFieldMdxFlag(f);
    if (!st.ok()) return st;
  }
  st = t.RebuildIndex(tags);
  if (!st.ok()) return st;
  // Notices from the open and the rebuild are discarded; the caller gets only the status.
  t.TakeNotices();
  return t.Close();
}

Status Table::Open(const std::string& path, const OpenOptions& options) {
  // A table already open is closed first, which writes its pending edit; the status of that close
  // is ignored.
  Close();
  rebuilt_at_open_ = false;
  open_cancelled_ = false;
  read_only_ = options.read_only;
  // A slimming cut short is finished (or cleared) before the table is read.
  std::string slim_notice;
  // Interrupted work is settled before the .dbf is opened or locked. A read-only open passes
  // read_only_ down so that nothing is written.
  Status st = SettleInterruptedSlim(path, read_only_, &slim_notice);
  if (!st.ok()) return st;
  if (!slim_notice.empty()) AddNotice(slim_notice);
  st = SettleInterruptedChanges(path, read_only_, [this](const std::string& n) { AddNotice(n); });
  if (!st.ok()) return st;
  st = dbf_.Open(path, read_only_);
  if (!st.ok()) return st;
  // LOCK_NB makes a conflicting open fail at once instead of waiting: a writer needs the lock
  // exclusive, a reader shared.
  if (::flock(dbf_.file().fd(), (read_only_ ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    dbf_.Close();
    return Status::Error(BaseName(path) + ": ほかのプログラムがすでに開いています");
  }
  path_ = path;
  // Bulk mode is ignored for a read-only open.
  bulk_ = options.bulk && !read_only_;
  if (!read_only_) {
    bool replayed = false;
    // Only a writable open replays the journal, since the replay writes to the .dbf.
    st = dbf_.ReplayJournal(&replayed);
    if (!st.ok()) {
      dbf_.Close();
      return st;
    }
    if (replayed)
      AddNotice(BaseName(path) + ": 途中で止まったレコードの書き込みを、控えから書き終えました");
  }
  has_memo_ = false;
  for (const auto& f : dbf_.fields()) has_memo_ |= f.type == 'M';
  if (has_memo_) {
    std::string dbt_path = SiblingPath(path, "dbt");
    // The memo file is opened only when some field is 'M'. The .dbf's memo format is passed along
    // with it.
    st = dbt_.Open(dbt_path, read_only_, dbf_.dbase3_memos());
    if (!st.ok()) {
      dbf_.Close();
      return st;
    }
  }
  // The text index is checked against the files before this open writes to them.
  if (dbf_.FieldIndex("TEXT") >= 0) text_.Open(path, dbf_.record_count());
  // A failed index preparation undoes the open in reverse order (index, memo file, lock, table),
  // so the Table is left closed.
  st = PrepareIndex(options);
  if (!st.ok()) {
    mdx_.Close();
    dbt_.Close();
    ::flock(dbf_.file().fd(), LOCK_UN);
    dbf_.Close();
    return st;
  }
  // Bulk writing starts only once the index is ready.
  if (bulk_) dbf_.StartBulk();
  state_ = State::kBrowse;
  tag_ = -1;
  filtered_ = false;
  // The open ends on the first visible record in physical order, or, when there is none, with cur_
  // at 0 and Bof and Eof set; that move's status is Open's.
  return First();
}

Status Table::Close() {
  Status result;
  if (dbf_.is_open()) {
    // A pending edit is settled while the files are still open. Its error becomes the result but
    // does not stop the close.
    if (state_ == State::kEdit || state_ == State::kInsert) result = Settle();
    if (bulk_) {
      Status done = FinishBulk();
      if (result.ok()) result = done;
    }
    // The index's "being written" byte is cleared once its blocks are on disk.
    if (!read_only_ && index_usable_ && mdx_.is_open()) {
      Status sealed = mdx_.Seal(dbf_.record_count());
      if (result.ok()) result = sealed;
    }
  }
  // The record count is taken before dbf_ closes, because the text index is sealed after the files
  // are closed.
  const uint32_t records = dbf_.record_count();
  const bool seal = dbf_.is_open() && !read_only_ && text_.usable();
  if (seal) {
    // The files are closed (and synced) first: the text index is stamped with them as they stay.
    mdx_.Close();
    dbt_.Close();
    // The duplicate descriptor shares the open file description and therefore the flock. The table
    // stays locked while dbf_ is closed, until the text index is stamped.
    const int lock_fd = ::dup(dbf_.file().fd());
    dbf_.Close();
    Status sealed = text_.Seal(path_, records);
    // A failed seal of the text index becomes only a notice; Close's result does not carry it.
    if (!sealed.ok()) AddNotice(sealed.message());
    if (lock_fd >= 0) {
      ::flock(lock_fd, LOCK_UN);
      ::close(lock_fd);
    }
  } else if (dbf_.is_open()) {
    ::flock(dbf_.file().fd(), LOCK_UN);
  }
  // Every cursor, order, edit and filter field is reset, so a closed Table looks like a fresh one:
  // no record, Bof and Eof set, physical order.
  text_.Reset();
  cursor_.reset();
  cursor_valid_ = false;
  mem_order_ = false;
  mem_.reset();
  mem_tags_.clear();
  mdx_.Close();
  dbt_.Close();
  dbf_.Close();
  state_ = State::kInactive;
  cur_ = 0;
  loaded_ = false;
  memos_.clear();
  bof_ = eof_ = true;
  tag_ = -1;
  filtered_ = false;
  DropMarks();
  return result;
}

std::vector<std::string> Table::TakeNotices() {
  std::vector<std::string> n;
  // Swapping leaves notices_ empty, so each notice is handed out once.
  n.swap(notices_);
  return n;
}

Status Table::CheckActive() const {
  if (!dbf_.is_open()) return Status::Error("テーブルが開かれていません");
  return Status::Ok();
}

int Table::RecNo() const {
  // During an insert cur_ is 0, but a record is pending, so -1 tells that apart from 0 (no
  // record).
  if (state_ == State::kInsert) return -1;
  return int(cur_);
}

std::string Table::IndexName() const {
  return tag_ >= 0 ? Tags()[size_t(tag_)].name : std::string();
}

std::string Table::FirstTagExpression() const {
  return !Tags().empty() ? Tags()[0].expr : std::string();
}

std::vector<std::string> Table::TagNames() const {
  std::vector<std::string> v;
  for (const auto& t : Tags()) v.push_back(t.name);
  return v;
}

// All spaces, which also makes the deletion byte ' ', marking the record as live.
std::string Table::BlankRecord() const { return std::string(size_t(dbf_.record_length()), ' '); }

Status Table::LoadCurrent() const {
  // loaded_ keeps the same record from being read twice. Record 0 (none, or a new record) gets a
  // blank record instead of a read. Reading a record drops the memo edits held for the previous
  // one.
  if (loaded_) return Status::Ok();
  if (cur_ == 0) {
    buf_ = orig_ = BlankRecord();
    loaded_ = true;
    return Status::Ok();
  }
  Status st = dbf_.ReadRecord(cur_, &orig_);
  if (!st.ok()) return st;
  buf_ = orig_;
  memos_.clear();
  loaded_ = true;
  return Status::Ok();
}

bool Table::IsDeleted() const {
  // No current record, or one that cannot be read, counts as not deleted.
  if (cur_ == 0 || !LoadCurrent().ok()) return false;
  return orig_[0] == '*';
}

// ---- moving ----

Status Table::Accept(uint32_t recno, bool* ok) {
  // Makes recno current (without state change) and tells whether the cursor may stop there.
  cur_ = recno;
  // Loading is deferred: the record is read only when a field or its bytes are asked for.
  loaded_ = false;
  memos_.clear();
  *ok = true;
  // In a tag's order without the filter, no record is read. This relies on the tag not listing
  // deleted records, whose keys Delete removes.
  if (tag_ >= 0 && !filtered_) return Status::Ok();
  // With marks, the record's bit already holds the filter's answer, so the file is not read.
  if (UseMarks()) {
    *ok = Marked(recno);
    return Status::Ok();
  }
  std::string_view rec;
  // The view points into the read cache, or into spill_ when the record straddles two chunks.
  Status st = dbf_.ViewRecord(recno, &rec, &spill_);
  if (!st.ok()) return st;
  *ok = AcceptBytes(rec.data());
  return Status::Ok();
}

bool Table::AcceptBytes(const char* rec) {
  // A deleted record ('*' first) is never accepted, filter or not.
  if (rec[0] == '*') return false;
  if (!filtered_ || !filter_) return true;
  // The hook sees the raw record through filter_view_ while in_filter_ is set, so
  // CurrentRecordBytes can answer without loading it. Both are cleared afterwards.
  filter_view_ = std::string_view(rec, size_t(dbf_.record_length()));
  in_filter_ = true;
  bool ok = filter_(*this);
  in_filter_ = false;
  filter_view_ = {};
  return ok;
}

Status Table::PhysicalScan(uint32_t from, bool forward, bool* found) {
  // The records are looked at where they lie in the table's read cache, a chunk at a time, never
  // copied: a scan over a large file tests every record and keeps few.
  *found = false;
  // With marks, the nearest marked record in the direction is taken directly; NextMarked gives 0
  // when there is none.
  if (UseMarks()) {
    uint32_t r = NextMarked(from, forward);
    if (r == 0) return Status::Ok();
    cur_ = r;
    loaded_ = false;
    memos_.clear();
    *found = true;
    return Status::Ok();
  }
  const uint32_t n = dbf_.record_count();
  const int64_t step = forward ? 1 : -1;
  // The signed byte distance to the next record in the scan direction, so a backward run walks
  // down through its chunk.
  const ptrdiff_t stride = forward ? dbf_.record_length() : -dbf_.record_length();
  memos_.clear();
  int64_t r = from;
  // A 64-bit counter can step to 0 or to n+1 at either end without wrapping, which ends the loop.
  while (r >= 1 && r <= int64_t(n)) {
    const char* rec = nullptr;
    uint32_t run = 0;
    Status st = dbf_.ViewRun(uint32_t(r), forward, &rec, &run);
    if (!st.ok()) return st;
    if (run == 0) {  // a record across two chunks
      bool ok = false;
      // Accept reads this record through the spill buffer.
      st = Accept(uint32_t(r), &ok);
      if (!st.ok()) return st;
      if (ok) {
        *found = true;
        return Status::Ok();
      }
      r += step;
      continue;
    }
    // Each record of the run is tested in place. cur_ follows along, so a filter hook, and the
    // caller on success, see the right record number.
    for (uint32_t i = 0; i < run; ++i, r += step, rec += stride) {
      cur_ = uint32_t(r);
      loaded_ = false;
      if (AcceptBytes(rec)) {
        *found = true;
        return Status::Ok();
      }
    }
  }
  // When nothing is found, cur_ is left on the last record tested rather than where the scan
  // began; the callers restore it.
  return Status::Ok();
}

Status Table::SeekCursorToCurrent() {
  // The cursor is placed by the current record's key together with its number. cursor_valid_ is
  // true only when the seek lands on exactly this record, which a deleted record, its keys
  // removed, cannot do.
  if (tag_ < 0 || cur_ == 0) return Status::Ok();
  Status st = cursor_ ? Status::Ok() : MakeCursor();
  if (st.ok()) st = LoadCurrent();
  if (!st.ok()) return st;
  bool found = false;
  std::string key = MakeKey(Tags()[size_t(tag_)], dbf_.fields(), orig_);
  st = CursorSeek(key, cur_, &found);
  if (!st.ok()) return st;
  cursor_valid_ = found && cursor_->recno() == cur_;
  return Status::Ok();
}

Status Table::FromEdge(bool last) {
  Status st = Settle();
  if (!st.ok()) return st;
  uint32_t saved = cur_;
  bool found = false;
  // Marks with none set mean nothing can be shown: found stays false, and the table ends empty
  // with Bof and Eof set.
  if (NoneMarked()) {
    cursor_valid_ = false;  // nothing to walk
  } else if (tag_ >= 0 && SparseReady()) {
    SparseEdge(last, &found);
  } else if (tag_ < 0) {
    // Last scans backward from the record count; First scans forward from 1.
    st = PhysicalScan(last ? dbf_.record_count() : 1, !last, &found);
  } else {
    if (!cursor_) st = MakeCursor();
    if (st.ok()) st = CursorEdge(last, &found);
    // Walks inward from the edge until Accept approves a record; each step goes away from the
    // edge.
    while (st.ok() && found) {
      bool ok = false;
      st = Accept(cursor_->recno(), &ok);
      if (!st.ok() || ok) break;
      st = CursorStep(!last, &found);
    }
    cursor_valid_ = st.ok() && found;
  }
  if (!st.ok()) {
    cur_ = saved;
    loaded_ = false;
    return st;
  }
  // No acceptable record: cur_ becomes 0 with both ends set, the state of an empty table.
  if (!found) {
    cur_ = 0;
    loaded_ = false;
    bof_ = eof_ = true;
    return Status::Ok();
  }
  // Reaching the first record sets only Bof; reaching the last sets only Eof.
  bof_ = !last;
  eof_ = last;
  return Status::Ok();
}

Status Table::First() {
  Status st = CheckActive();
  return st.ok() ? FromEdge(false) : st;
}

Status Table::Last() {
  Status st = CheckActive();
  return st.ok() ? FromEdge(true) : st;
}

Status Table::Step(bool forward, bool* moved) {
  *moved = false;
  // No current record, or marks with none set, leaves the cursor where it is with *moved false.
  if (cur_ == 0 || NoneMarked()) return Status::Ok();
  // A few marks in a tag's order are walked through the sorted sparse list instead of the tag.
  if (tag_ >= 0 && SparseReady()) return SparseStep(forward, moved);
  uint32_t saved = cur_;
  bool found = false;
  Status st;
  if (tag_ < 0) {
    // Physical order scans from the record next to the current one in the direction of the move.
    st = PhysicalScan(forward ? cur_ + 1 : cur_ - 1, forward, &found);
  } else {
    // The cursor is placed again after an edit, a filter change or a jump has left it unplaced.
    if (!cursor_valid_) st = SeekCursorToCurrent();
    if (st.ok() && cursor_valid_) {
      st = CursorStep(forward, &found);
    } else if (st.ok()) {
      // The current record is no longer in the tag (it was deleted): the seek has left the
      // cursor on the entry after where it stood.
      std::string key = MakeKey(Tags()[size_t(tag_)], dbf_.fields(), orig_);
      st = CursorSeek(key, cur_, &found);
      // Going backward, the entry before the seek position is wanted: one step back, or the last
      // entry when the seek went past the end.
      if (st.ok() && !forward) st = found ? CursorStep(false, &found) : CursorEdge(true, &found);
    }
    while (st.ok() && found) {
      bool ok = false;
      st = Accept(cursor_->recno(), &ok);
      if (!st.ok() || ok) break;
      st = CursorStep(forward, &found);
    }
  }
  // On failure, or with no further record, the current record comes back and the cursor is placed
  // on it again, so a move past either end keeps the record.
  if (!st.ok() || !found) {
    cur_ = saved;
    loaded_ = false;
    memos_.clear();
    if (tag_ >= 0) {
      Status s2 = SeekCursorToCurrent();
      if (st.ok()) st = s2;
    }
    return st;
  }
  // The cursor stands on the record only when a tag is in use.
  cursor_valid_ = tag_ >= 0;
  *moved = true;
  return Status::Ok();
}

Status Table::Move(bool forward) {
  Status st = CheckActive();
  if (!st.ok()) return st;
  st = Settle();
  if (!st.ok()) return st;
  bool moved = false;
  st = Step(forward, &moved);
  if (!st.ok()) return st;
  // A step that moves leaves the far end; one that cannot sets the near end and stays.
  bool& from_end = forward ? bof_ : eof_;
  bool& to_end = forward ? eof_ : bof_;
  if (moved) from_end = false;
  to_end = !moved;
  // cur_ at 0 means an empty view, where both ends hold.
  if (cur_ == 0) bof_ = eof_ = true;
  return Status::Ok();
}

Status Table::Next() { return Move(true); }

Status Table::Prior() { return Move(false); }

Status Table::MoveBy(int n) {
  // Steps one record at a time and stops early at Eof or Bof. E.g. MoveBy(5) with three records
  // after the current one ends on the last of them with Eof set.
  for (; n > 0; --n) {
    Status st = Next();
    if (!st.ok() || eof_) return st;
  }
  for (; n < 0; ++n) {
    Status st = Prior();
    if (!st.ok() || bof_) return st;
  }
  return Status::Ok();
}

Status Table::GotoBookmark(Bookmark b) {
  Status st = CheckActive();
  if (!st.ok()) return st;
  st = Settle();
  if (!st.ok()) return st;
  // Bookmarks are physical record numbers: 0, or one past the record count, is rejected.
  if (b < 1 || b > dbf_.record_count())
    return Status::Error(BaseName(path_) + ": レコード " + std::to_string(b) + " はありません");
  std::string rec;
  st = dbf_.ReadRecord(b, &rec);
  if (!st.ok()) return st;
  // A deleted record is an error rather than a move.
  if (rec[0] == '*')
    return Status::Error(BaseName(path_) + ": レコード " + std::to_string(b) +
                         " は削除されています");
  cur_ = b;
  loaded_ = false;
  memos_.clear();
  bof_ = eof_ = false;
  cursor_valid_ = false;
  // The filter is not asked, so a bookmark can land on a record the filter would skip.
  return SeekCursorToCurrent();
}

Status Table::ForEachRecord(const std::function<void(std::string_view)>& fn) const {
  Status st = CheckActive();
  if (!st.ok()) return st;
  // A local buffer serves records that straddle two cache chunks, so this const pass leaves the
  // spill_ member behind filter views alone.
  std::string spill;
  for (uint32_t r = 1; r <= dbf_.record_count(); ++r) {
    std::string_view rec;
    st = dbf_.ViewRecord(r, &rec, &spill);
    if (!st.ok()) return st;
    // Empty views are skipped along with deleted records.
    if (!rec.empty() && rec[0] != '*') fn(rec);
  }
  return Status::Ok();
}

Status Table::FindNearest(const std::string& name, const std::string& value) {
  Status st = CheckActive();
  if (!st.ok()) return st;
  st = Settle();
  if (!st.ok()) return st;
  if (tag_ < 0) return Status::Error(BaseName(path_) + ": 索引の順序が選ばれていません");
  int f = dbf_.FieldIndex(name);
  if (f < 0) return Status::Error(BaseName(path_) + ": フィールド " + name + " がありません");
  const FieldDef& fd = dbf_.fields()[size_t(f)];
  // The key is made from a blank record with only this field filled, at its offset after the
  // deletion byte and cut to its width. E.g. a C field of width 4 given "ABCDEF" holds "ABCD".
  std::string rec = BlankRecord();
  std::string v = value.substr(0, size_t(fd.width));
  memcpy(rec.data() + 1 + fd.offset, v.data(), v.size());
  std::string key = MakeKey(Tags()[size_t(tag_)], dbf_.fields(), rec);
  if (!cursor_) st = MakeCursor();
  uint32_t saved = cur_;
  bool found = false;
  if (st.ok()) st = CursorSeek(key, 0, &found);
  while (st.ok() && found) {
    bool ok = false;
    st = Accept(cursor_->recno(), &ok);
    if (!st.ok() || ok) break;
    st = CursorStep(true, &found);
  }
  // On error the previous record and its cursor position come back. The status of placing the
  // cursor again is dropped, so the first error is the one returned.
  if (!st.ok()) {
    cur_ = saved;
    loaded_ = false;
    memos_.clear();
    Status s2 = SeekCursorToCurrent();
    (void)s2;
    return st;
  }
  if (!found) return FromEdge(true);  // Eof stays set on the last record
  cursor_valid_ = true;
  bof_ = eof_ = false;
  return Status::Ok();
}

// ---- order and filter ----

Status Table::SetIndexName(const std::string& name) {
  Status st = CheckActive();
  if (!st.ok()) return st;
  st = Settle();
  if (!st.ok()) return st;
  int t = -1;
  if (!name.empty()) {
    // Choosing a tag needs a usable index or orders in memory; choosing "" (physical order) does
    // not.
    if (!index_usable_ && !mem_order_) return Status::Error(BaseName(path_) + ": 索引が使えません");
    // The first tag whose name matches without regard to case is chosen.
    for (size_t i = 0; i < Tags().size() && t < 0; ++i)
      if (strcasecmp(Tags()[i].name.c_str(), name.c_str()) == 0) t = int(i);
    if (t < 0) return Status::Error(BaseName(path_) + ": 索引タグ " + name + " がありません");
  }
  tag_ = t;
  // The old cursor belongs to the previous tag, so it is dropped before a new one is made.
  cursor_.reset();
  cursor_valid_ = false;
  if (tag_ >= 0) {
    st = MakeCursor();
    if (!st.ok()) {
      // When no cursor can be made, the table stays in physical order.
      tag_ = -1;
      return st;
    }
    if (cur_ != 0) return SeekCursorToCurrent();
  }
  return Status::Ok();
}

Status Table::SetFiltered(bool on) {
  Status st = CheckActive();
  if (!st.ok()) return st;
  st = Settle();
  if (!st.ok()) return st;
  filtered_ = on;
  // With no current record, changing the flag restarts from the first visible record.
  if (cur_ == 0) return First();
  bool ok = false;
  uint32_t here = cur_;
  st = Accept(here, &ok);
  if (!st.ok()) return st;
  if (ok) return SeekCursorToCurrent();
  // The current record is filtered out: go on to the next accepted one, else the one before.
  st = SeekCursorToCurrent();
  if (!st.ok()) return st;
  return MoveToNeighbour();
}

Status Table::MoveToNeighbour() {
  bool moved = false;
  // Forward first, then backward. A move to either side clears both Bof and Eof; when neither side
  // has an accepted record, the view becomes empty.
  Status st = Step(true, &moved);
  if (st.ok() && !moved) st = Step(false, &moved);
  if (!st.ok()) return st;
  if (!moved) {
    cur_ = 0;
    loaded_ = false;
  }
  bof_ = eof_ = !moved;
  return Status::Ok();
}

// ---- editing ----

Status Table::Edit() {
  Status st = CheckActive();
  if (!st.ok()) return st;
  if (read_only_) return Status::Error(BaseName(path_) + ": 読み取り専用で開かれています");
  // When already editing or inserting, the pending changes stay as they are.
  if (state_ == State::kEdit || state_ == State::kInsert) return Status::Ok();
  // With no current record, Edit starts a new record instead.
  if (cur_ == 0) return Append();
  st = LoadCurrent();
  if (!st.ok()) return st;
  state_ = State::kEdit;
  modified_ = false;
  return Status::Ok();
}

Status Table::Append() {
  Status st = CheckActive();
  if (!st.ok()) return st;
  if (read_only_) return Status::Error(BaseName(path_) + ": 読み取り専用で開かれています");
  // A previous edit is written before its buffer is replaced.
  st = Settle();
  if (!st.ok()) return st;
  // The record to return to if the insert is cancelled.
  before_insert_ = cur_;
  cur_ = 0;
  buf_ = orig_ = BlankRecord();
  memos_.clear();
  loaded_ = true;
  state_ = State::kInsert;
  modified_ = false;
  bof_ = eof_ = false;
  return Status::Ok();
}

void Table::Cancel() {
  // A dropped insert goes back to the record that was current before Append; if that was 0, the
  // view is empty. loaded_ false makes the next read fetch the file's bytes, which discards the
  // edits in buf_.
  if (state_ == State::kInsert) {
    cur_ = before_insert_;
    bof_ = eof_ = cur_ == 0;
  }
  if (state_ != State::kInactive) state_ = State::kBrowse;
  loaded_ = false;
  memos_.clear();
  modified_ = false;
}

Status Table::Settle() {
  if (state_ != State::kEdit && state_ != State::kInsert) return Status::Ok();
  // An edit or insert that set no field is dropped instead of written, so Append followed by a
  // move adds no blank record.
  if (!modified_) {
    Cancel();
    return Status::Ok();
  }
  return Post();
}

Status Table::FinishBulk() {
  // The pass's memos, then its records, then their count.
  Status st = dbt_.Sync();
  return st.ok() ? dbf_.FinishBulk() : st;
}

Status Table::WriteMemosInto(std::string* rec) {
  // Only memos set in this edit are written. Each one gets a new block, and its pointer is put
  // into the record copy; an emptied memo becomes a blank pointer and no block is written for it.
  bool wrote = false;
  for (auto& [f, m] : memos_) {
    if (!m.dirty) continue;
    const FieldDef& fd = dbf_.fields()[size_t(f)];
    std::string ptr;
    if (m.value.empty()) {
      ptr.assign(size_t(fd.width), ' ');
    } else {
      uint32_t block = 0;
      Status st = dbt_.Write(m.value, &block);
      if (!st.ok()) return st;
      wrote = true;
      ptr = FormatMemoPointer(block);
      ptr.resize(size_t(fd.width), ' ');
      if (ptr.size() > size_t(fd.width)) ptr = ptr.substr(ptr.size() - size_t(fd.width));
    }
    memcpy(rec->data() + 1 + fd.offset, ptr.data(), size_t(fd.width));
  }
  // On disk before the record that points at them (in bulk, new records count only at Close).
  return wrote && !(bulk_ && state_ == State::kInsert) ? dbt_.Sync() : Status::Ok();
}

Status Table::Post() {
  Status st = CheckActive();
  if (!st.ok()) return st;
  if (state_ != State::kEdit && state_ != State::kInsert) return Status::Ok();
  std::string rec = buf_;
  // The written record is always live: the deletion byte is forced to ' '.
  rec[0] = ' ';
  // Memo blocks first: nothing points at them until the record is written.
  st = WriteMemosInto(&rec);
  if (!st.ok()) return st;
  // The index is marked as being written before the record is, so a failure in between leaves it
  // to be checked at the next open.
  bool use_index = index_usable_ && mdx_.is_open();
  if (use_index) {
    st = mdx_.BeginWrite();
    if (!st.ok()) return st;
  }
  const auto& tags = mdx_.tags();
  Status index_status;
  if (state_ == State::kInsert) {
    uint32_t recno = 0;
    st = dbf_.AppendRecord(rec, &recno);
    if (!st.ok()) {
      // The edit stays pending in the buffer; the index is checked at the next open.
      if (use_index) mdx_.AbandonWrite();
      return st;
    }
    cur_ = recno;
    text_.Touch(recno);
    // Keys go into every tag in order. The first failure ends the loop and is handled after the
    // cursor state below is updated.
    if (use_index)
      for (size_t t = 0; t < tags.size() && index_status.ok(); ++t)
        index_status = mdx_.Insert(int(t), MakeKey(tags[t], dbf_.fields(), rec), recno);
  } else {
    // An edit whose bytes equal the file's copy writes nothing and touches no index.
    if (rec != orig_) {
      // In bulk mode, the appended records are flushed and counted before an existing record is
      // changed, because changes are synced as always.
      if (bulk_) st = FinishBulk();
      text_.Touch(uint32_t(cur_));
      if (st.ok()) st = dbf_.WriteRecord(cur_, rec);
      if (!st.ok()) {
        if (use_index) mdx_.AbandonWrite();
        return st;
      }
      if (use_index)
        for (size_t t = 0; t < tags.size() && index_status.ok(); ++t) {
          std::string ok = MakeKey(tags[t], dbf_.fields(), orig_);
          std::string nk = MakeKey(tags[t], dbf_.fields(), rec);
          // Only the tags whose key changed are updated, by removing the old key and inserting the
          // new one for the same record.
          if (ok == nk) continue;
          index_status = mdx_.Remove(int(t), ok, cur_);
          if (index_status.ok()) index_status = mdx_.Insert(int(t), nk, cur_);
        }
    }
  }
  state_ = State::kBrowse;
  modified_ = false;
  orig_ = buf_ = rec;
  memos_.clear();
  loaded_ = true;
  bof_ = eof_ = false;
  // The filter's mark for this record is taken again from the written bytes.
  RemarkCurrent();
  if (use_index) {
    // A failed key update does not fail Post, because the record is already written: the index is
    // rebuilt from the records and a notice is given.
    if (!index_status.ok()) {
      // A copy is passed because the rebuild replaces the index whose tag list `tags` refers to.
      std::vector<TagDef> keep = tags;
      Status rb = RebuildIndex(keep);
      if (!rb.ok()) return rb;
      AddNotice(index_status.message() + "。レコードから索引を作り直しました。");
    } else {
      st = mdx_.EndWrite(dbf_.record_count());
      if (!st.ok()) return st;
    }
  }
  cursor_valid_ = false;
  return SeekCursorToCurrent();
}

Status Table::Delete() {
  Status st = CheckActive();
  if (!st.ok()) return st;
  // Deleting an unwritten new record only cancels it.
  if (state_ == State::kInsert) {
    Cancel();
    return Status::Ok();
  }
  if (cur_ == 0) return Status::Error(BaseName(path_) + ": 削除するレコードがありません");
  if (read_only_) return Status::Error(BaseName(path_) + ": 読み取り専用で開かれています");
  state_ = State::kBrowse;
  modified_ = false;
  // The record is read fresh from the file, so the deletion is applied to its stored bytes and any
  // pending edit in buf_ is dropped.
  loaded_ = false;
  st = LoadCurrent();
  if (!st.ok()) return st;
  bool use_index = index_usable_ && mdx_.is_open();
  if (use_index) {
    st = mdx_.BeginWrite();
    if (!st.ok()) return st;
  }
  std::string rec = orig_;
  rec[0] = '*';
  if (bulk_) st = FinishBulk();
  if (st.ok()) st = dbf_.WriteRecord(cur_, rec);
  if (!st.ok()) {
    if (use_index) mdx_.AbandonWrite();
    return st;
  }
  // The record's bit is cleared, because a deleted record is never shown.
  if (marks_valid_) MarkWritten(cur_, false, rec);
  Status index_status;
  if (use_index) {
    const auto& tags = mdx_.tags();
    // The keys removed are made from the record's bytes as stored (orig_), which are the keys the
    // tags hold.
    for (size_t t = 0; t < tags.size() && index_status.ok(); ++t)
      index_status = mdx_.Remove(int(t), MakeKey(tags[t], dbf_.fields(), orig_), cur_);
    if (!index_status.ok()) {
      std::vector<TagDef> keep = tags;
      st = RebuildIndex(keep);
      if (!st.ok()) return st;
      AddNotice(index_status.message() + "。レコードから索引を作り直しました。");
    } else {
      st = mdx_.EndWrite(dbf_.record_count());
      if (!st.ok()) return st;
    }
  }
  orig_ = buf_ = rec;
  // The record has left every tag: the step finds its neighbours by its old key.
  cursor_valid_ = false;
  return MoveToNeighbour();
}

// ---- fields ----

Status Table::ReadMemoAt(int f, std::string* out) const {
  // An edited memo held in memos_ comes before the file.
  auto it = memos_.find(f);
  if (it != memos_.end() && it->second.loaded) {
    *out = it->second.value;
    return Status::Ok();
  }
  const FieldDef& fd = dbf_.fields()[size_t(f)];
  uint32_t block = 0;
  // The pointer is parsed from buf_, at the field's offset after the deletion byte. Block 0, or a
  // table without its memo file open, reads as an empty memo.
  if (!ParseMemoPointer(buf_.data() + 1 + fd.offset, fd.width, &block)) {
    out->clear();
    return Status::Error(BaseName(path_) + ": レコード " + std::to_string(cur_) + " の " + fd.name +
                         " のメモ番号が壊れています");
  }
  // Memos are read from the file each time (the memo file reads ahead); only edited values are
  // kept here.
  if (block == 0 || !dbt_.is_open()) {
    out->clear();
    return Status::Ok();
  }
  return dbt_.Read(block, out, cur_, fd.name);
}

Status Table::ReadMemoViewAt(int f, std::string_view* view, std::string* scratch) const {
  *view = {};
  Status st = CheckActive();
  if (!st.ok()) return st;
  // The index must name an existing field of type 'M'.
  if (f < 0 || size_t(f) >= dbf_.fields().size() || dbf_.fields()[size_t(f)].type != 'M')
    return Status::Error(BaseName(path_) + ": フィールド番号 " + std::to_string(f) +
                         " はメモではありません");
  st = LoadCurrent();
  if (!st.ok()) return st;
  auto it = memos_.find(f);
  if (it != memos_.end() && it->second.loaded) {
    *view = it->second.value;
    return Status::Ok();
  }
  const FieldDef& fd = dbf_.fields()[size_t(f)];
  uint32_t block = 0;
  if (!ParseMemoPointer(buf_.data() + 1 + fd.offset, fd.width, &block))
    return Status::Error(BaseName(path_) + ": レコード " + std::to_string(cur_) + " の " + fd.name +
                         " のメモ番号が壊れています");
  // No memo leaves *view empty and returns Ok.
  if (block == 0 || !dbt_.is_open()) return Status::Ok();
  return dbt_.ReadView(block, view, scratch, cur_, fd.name);
}

Status Table::ReadField(const std::string& name, std::string* out) const {
  out->clear();
  int f = dbf_.FieldIndex(name);
  // With the table closed, the -1 from the lookup passes through, so ReadFieldAt reports that the
  // table is not open.
  if (f < 0 && dbf_.is_open())
    return Status::Error(BaseName(path_) + ": フィールド " + name + " がありません");
  return ReadFieldAt(f, out);
}

Status Table::ReadFieldAt(int f, std::string* out) const {
  out->clear();
  Status st = CheckActive();
  if (!st.ok()) return st;
  if (f < 0 || size_t(f) >= dbf_.fields().size())
    return Status::Error(BaseName(path_) + ": フィールド番号 " + std::to_string(f) +
                         " がありません");
  st = LoadCurrent();
  if (!st.ok()) return st;
  const FieldDef& fd = dbf_.fields()[size_t(f)];
  if (fd.type == 'M') return ReadMemoAt(f, out);
  // The bytes go straight into *out (a pass over many records reuses its capacity).
  std::string_view v = std::string_view(buf_).substr(size_t(1 + fd.offset), size_t(fd.width));
  // A date is given out only when its 8 bytes parse as a date; blank or malformed bytes read as
  // "".
  if (fd.type == 'D') {
    int y, m, d;
    if (v.size() == 8 && ParseDate8(v.data(), &y, &m, &d)) out->assign(v);
    return Status::Ok();
  }
  while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
  if (fd.type == 'N' || fd.type == 'F') {
    size_t a = v.find_first_not_of(' ');
    v = a == std::string_view::npos ? std::string_view() : v.substr(a);
  }
  out->assign(v);
  return Status::Ok();
}

std::string_view Table::CurrentRecordBytes() const {
  // A hook that read a field has loaded the same bytes into buf_.
  if (in_filter_ && !loaded_) return filter_view_;
  // With no record and no insert, nothing is returned; a new record returns its blank-filled
  // buffer.
  if (!dbf_.is_open() || (cur_ == 0 && state_ != State::kInsert) || !LoadCurrent().ok()) return {};
  return buf_;
}

std::string Table::FieldString(const std::string& name) const {
  std::string v;
  // Any error leaves v empty, so the caller cannot tell a failure from a blank field.
  ReadField(name, &v);
  return v;
}

std::optional<Date> Table::FieldDate(const std::string& name) const {
  std::string v;
  if (!ReadField(name, &v).ok() || v.size() != 8) return std::nullopt;
  Date d;
  if (!ParseDate8(v.data(), &d.year, &d.month, &d.day)) return std::nullopt;
  return d;
}

Status Table::SetFieldString(const std::string& name, const std::string& value) {
  Status st = CheckActive();
  if (!st.ok()) return st;
  if (state_ != State::kEdit && state_ != State::kInsert)
    return Status::Error(BaseName(path_) + ": 編集状態ではありません");
  int f = dbf_.FieldIndex(name);
  if (f < 0) return Status::Error(BaseName(path_) + ": フィールド " + name + " がありません");
  const FieldDef& fd = dbf_.fields()[size_t(f)];
  // A memo is kept in memos_ as loaded and dirty until Post writes it to the memo file.
  if (fd.type == 'M') {
    modified_ = true;
    Memo& m = memos_[f];
    m.loaded = m.dirty = true;
    m.value = value;
    return Status::Ok();
  }
  std::string v;
  st = FieldBytes(fd, value, &v);
  if (!st.ok()) return st;
  modified_ = true;
  // Exactly width bytes are copied, after the deletion byte.
  memcpy(buf_.data() + 1 + fd.offset, v.data(), size_t(fd.width));
  return Status::Ok();
}

Status Table::FieldBytes(const FieldDef& fd, const std::string& value, std::string* out) const {
  if (fd.type == 'D') {
    int y, m, d;
    // An empty date is allowed and stored as blanks; any other value must be 8 characters that
    // parse as a date.
    if (!value.empty() && (value.size() != 8 || !ParseDate8(value.data(), &y, &m, &d)))
      return Status::Error(BaseName(path_) + ": 日付 \"" + value + "\" が不正です");
    *out = value;
  } else {
    *out = value.substr(0, sjis::CutLength(value, size_t(fd.width)));
  }
  // Text longer than the width is first cut by sjis::CutLength, then everything is padded with
  // spaces to the width. E.g. "AB" in a width-5 C field stores "AB   ".
  out->resize(size_t(fd.width), ' ');
  return Status::Ok();
}

Status Table::SetFieldDate(const std::string& name, const std::optional<Date>& date) {
  if (!date) return SetFieldString(name, "");
  char b[16];
  // The year, month and day are zero-padded to four, two and two digits, the same 8-character form
  // that FieldBytes checks.
  snprintf(b, sizeof b, "%04d%02d%02d", date->year, date->month, date->day);
  return SetFieldString(name, b);
}

Status Table::SeekPhysical(uint32_t from, bool forward) {
  Status st = CheckActive();
  if (!st.ok()) return st;
  // Only allowed in physical order.
  if (tag_ >= 0) return Status::Error(BaseName(path_) + ": 物理順ではありません");
  st = Settle();
  if (!st.ok()) return st;
  bool found = false;
  // A `from` outside 1 to the record count finds nothing, and only the end flag for the direction
  // is set.
  if (from >= 1 && from <= dbf_.record_count()) {
    const uint32_t was = cur_;
    st = PhysicalScan(from, forward, &found);
    if (!st.ok()) return st;
    // A failed scan puts back the record that was current before it.
    if (!found && was != cur_) {
      cur_ = was;
      loaded_ = false;
      memos_.clear();
    }
  }
  // When found, both end flags are cleared; otherwise the end in the scan direction is set, and
  // both are set when there is no current record.
  if (found) {
    bof_ = eof_ = false;
  } else {
    (forward ? eof_ : bof_) = true;
    if (cur_ == 0) bof_ = eof_ = true;
  }
  return Status::Ok();
}

Status Table::InstallTextIndex(const std::string& built_path) {
  Status st = CheckActive();
  if (!st.ok()) return st;
  if (read_only_) return Status::Error(BaseName(path_) + ": 読み取り専用で開かれています");
  // A read-only table was refused above, since installing writes beside the table.
  st = text_.Install(built_path, path_);
  if (!st.ok()) return st;
  // Stamped at once when nothing waits in memory, so that the index outlives a crash.
  return bulk_ ? Status::Ok() : text_.Seal(path_, dbf_.record_count());
}

Status Table::RebuildTextIndex(const Progress& progress, bool* cancelled) {
  Status st = CheckActive();
  if (!st.ok()) return st;
  if (read_only_) return Status::Error(BaseName(path_) + ": 読み取り専用で開かれています");
  // A pending edit and any bulk appends reach the files first, so the rebuild reads every record
  // as it stays.
  st = Settle();
  if (st.ok() && bulk_) st = FinishBulk();
  if (!st.ok()) return st;
  // Records written from now on are noted as candidates during the build.
  text_.BeginBuild();
  st = text_.Rebuild(path_, true, progress, cancelled);
  // The index is stamped only after a rebuild that returns Ok.
  return st.ok() ? text_.Seal(path_, dbf_.record_count()) : st;
}

}  // namespace sk::store
