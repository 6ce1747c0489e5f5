// One field set in many records at once: the records written a batch at a time, each batch one
// journal entry, with the tags keyed on the field and the filter's marks kept in step.
#include <algorithm>
#include <cstring>

#include "store/file_io.h"
#include "store/table.h"

namespace sk::store {

Status Table::VisibleRecords(std::vector<uint32_t>* out) {
  out->clear();
  Status st = CheckActive();
  if (!st.ok()) return st;
  st = Settle();
  if (!st.ok()) return st;
  const uint32_t n = dbf_.record_count();
  if (UseMarks()) {
    out->reserve(marked_);
    for (uint32_t r = NextMarked(1, true); r != 0 && r <= n; r = NextMarked(r + 1, true))
      out->push_back(r);
    return Status::Ok();
  }
  // One pass over the records where they lie in the read cache; the filter hook sees each one as
  // the current record.
  const ptrdiff_t len = dbf_.record_length();
  const uint32_t saved = cur_;
  for (uint32_t r = 1; r <= n && st.ok();) {
    const char* rec = nullptr;
    uint32_t run = 0;
    st = ForwardRun(r, &rec, &run);
    if (!st.ok()) break;
    for (uint32_t i = 0; i < run; ++i, ++r, rec += len) {
      cur_ = r;
      loaded_ = false;
      if (AcceptBytes(rec)) out->push_back(r);
    }
  }
  cur_ = saved;
  loaded_ = false;
  memos_.clear();
  return st;
}

Status Table::SetFieldInRecords(std::vector<uint32_t> recnos, const std::string& name,
                                const std::string& value, const Progress& progress, bool* cancelled,
                                uint32_t batch) {
  if (cancelled) *cancelled = false;
  Status st = CheckActive();
  if (!st.ok()) return st;
  if (read_only_) return Status::Error(BaseName(path_) + ": 読み取り専用で開かれています");
  const int f = dbf_.FieldIndex(name);
  if (f < 0) return Status::Error(BaseName(path_) + ": フィールド " + name + " がありません");
  const FieldDef& fd = dbf_.fields()[size_t(f)];
  if (fd.type == 'M')
    return Status::Error(BaseName(path_) + ": メモフィールド " + name +
                         " は一括で書き換えられません");
  std::string bytes;
  st = FieldBytes(fd, value, &bytes);
  if (!st.ok()) return st;
  st = Settle();
  if (!st.ok()) return st;
  if (bulk_) {
    st = FinishBulk();
    if (!st.ok()) return st;
  }
  std::sort(recnos.begin(), recnos.end());
  recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());
  const uint32_t count = dbf_.record_count();
  for (uint32_t r : recnos)
    if (r < 1 || r > count)
      return Status::Error(BaseName(path_) + ": レコード " + std::to_string(r) + " は存在しません");

  // A batch's journal entry stays within a few megabytes whatever the record length.
  constexpr uint64_t kMaxBatchBytes = 4u << 20;
  const uint64_t reclen = uint64_t(dbf_.record_length());
  batch = uint32_t(std::max<uint64_t>(1, std::min<uint64_t>(batch, kMaxBatchBytes / reclen)));

  // The tags whose keys hold the field.
  const bool use_index = index_usable_ && mdx_.is_open();
  std::vector<int> keyed;
  if (use_index) {
    const auto& tags = mdx_.tags();
    for (size_t t = 0; t < tags.size(); ++t)
      for (const KeyTerm& term : tags[t].terms)
        if (term.field == f) {
          keyed.push_back(int(t));
          break;
        }
  }
  Status index_status;
  bool index_opened = false;

  const uint32_t total = uint32_t(recnos.size());
  std::vector<std::pair<uint32_t, std::string>> recs;
  std::vector<std::string> old_recs;
  for (uint32_t done = 0; done < total;) {
    if (progress && !progress(done, total)) {
      if (cancelled) *cancelled = true;
      break;
    }
    const uint32_t end = std::min(total, done + batch);
    recs.clear();
    old_recs.clear();
    for (uint32_t i = done; i < end; ++i) {
      std::string rec;
      st = dbf_.ReadRecord(recnos[i], &rec);
      if (!st.ok()) break;
      if (rec[0] == '*') continue;  // deleted since it was chosen: left alone
      if (memcmp(rec.data() + 1 + fd.offset, bytes.data(), bytes.size()) == 0) continue;
      if (!keyed.empty()) old_recs.push_back(rec);
      memcpy(rec.data() + 1 + fd.offset, bytes.data(), bytes.size());
      recs.emplace_back(recnos[i], std::move(rec));
    }
    if (!st.ok()) break;
    // As for any record write: the index is marked as being written (so that it is sealed
    // with the table's new date at the close), whether or not a key changes.
    if (use_index && !recs.empty() && !index_opened) {
      st = mdx_.BeginWrite();
      if (!st.ok()) break;
      index_opened = true;
    }
    for (const auto& r : recs) text_.Touch(r.first);
    st = dbf_.WriteRecords(recs);
    if (!st.ok()) {
      // The records of the batch are all old or all new; the index is checked at the next open.
      if (index_opened) mdx_.AbandonWrite();
      index_opened = false;
      break;
    }
    const auto& tags = mdx_.tags();
    // A fault of the index stops its updates; it is built again from the records at the end.
    for (size_t i = 0; i < old_recs.size() && index_status.ok(); ++i)
      for (int t : keyed) {
        const std::string ok = MakeKey(tags[size_t(t)], dbf_.fields(), old_recs[i]);
        const std::string nk = MakeKey(tags[size_t(t)], dbf_.fields(), recs[i].second);
        if (ok == nk) continue;
        index_status = mdx_.Remove(t, ok, recs[i].first);
        if (index_status.ok()) index_status = mdx_.Insert(t, nk, recs[i].first);
        if (!index_status.ok()) break;
      }
    if (marks_valid_ && filter_) {
      const uint32_t saved = cur_;
      for (const auto& [r, rec] : recs) {
        cur_ = r;
        in_filter_ = true;
        filter_view_ = rec;
        const bool on = filter_(*this);
        in_filter_ = false;
        filter_view_ = {};
        MarkWritten(r, on, rec);
      }
      cur_ = saved;
    }
    done = end;
    if (done == total && progress) progress(total, total);
  }

  if (index_opened) {
    if (!index_status.ok()) {
      std::vector<TagDef> keep = mdx_.tags();
      Status rb = RebuildIndex(keep);
      if (!rb.ok()) return rb;
      AddNotice(index_status.message() + "。レコードから索引を作り直しました。");
    } else {
      Status end = mdx_.EndWrite(dbf_.record_count());
      if (st.ok()) st = end;
    }
  }
  // The current record as the file now holds it; the tag's cursor found again by its key.
  loaded_ = false;
  memos_.clear();
  cursor_valid_ = false;
  if (cur_ != 0) {
    Status seek = SeekCursorToCurrent();
    if (st.ok()) st = seek;
  }
  return st;
}

}  // namespace sk::store
