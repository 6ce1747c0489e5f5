#include "search/page_search.h"

#include <iterator>

namespace sk::search {

namespace {

// Pages between two calls of the progress callback.
constexpr uint32_t kProgressEvery = 256;

}  // namespace

Status PageSearchText(const store::Table& t, SearchFields fields, std::string* out) {
  switch (fields) {
    case SearchFields::kText:
      return t.ReadField("TEXT", out);
    case SearchFields::kTitle:
      return t.ReadField("TITLE", out);
    case SearchFields::kSubtitle:
      return t.ReadField("SUBTITLE", out);
    case SearchFields::kImage:
      return t.ReadField("IMAGEFILE", out);
    case SearchFields::kAll:
      break;
  }
  // The fields joined by a byte no field holds, as the text index reads them.
  thread_local std::string field;
  out->clear();
  for (size_t i = 0; i < std::size(store::kSearchableFields); ++i) {
    Status st = t.ReadField(store::kSearchableFields[i], &field);
    if (!st.ok()) return st;
    if (i > 0) out->push_back(store::kFieldSeparator);
    out->append(field);
  }
  return Status::Ok();
}

bool SearchCandidates(const store::Table& t, const SearchStrings& s, store::PageSet* out) {
  return !s.empty() && t.text_index().Candidates(s.strings, s.any, t.RecordCount(), out);
}

namespace {

// The first record from r on (forward) or back from it that the candidates do not rule out:
// pages past the set were added after it was made.  0 when there is none in 1..count.
uint32_t NextCandidate(const store::PageSet& c, uint32_t r, bool forward, uint32_t count) {
  if (r < 1 || r > count) return 0;
  if (r > c.last()) return r;
  const uint32_t next = c.Next(r, forward);
  if (next != 0) return next;
  return forward && c.last() < count ? c.last() + 1 : 0;
}

}  // namespace

Status ScanPages(store::Table& t, const SearchStrings& s, SearchFields fields, const PageWalk& walk,
                 PageWalkResult* result) {
  *result = PageWalkResult{};
  auto at_end = [&] { return walk.forward ? t.Eof() : t.Bof(); };
  auto step = [&] { return walk.forward ? t.Next() : t.Prior(); };
  if (t.IsEmpty()) return Status::Ok();
  store::PageSet own;
  const store::PageSet* candidates = walk.candidates;
  if (!candidates && walk.use_index && SearchCandidates(t, s, &own)) candidates = &own;
  // In physical order the walk goes from candidate to candidate.
  const bool jump = candidates && t.IndexName().empty();
  if (walk.step_first) {
    Status st = step();
    if (!st.ok() || at_end()) return st;
  }
  std::string text;  // one buffer for every page
  while (true) {
    const int recno = t.RecNo();
    // The record being edited is read as it stands in the editor.
    const bool read = !candidates || recno <= 0 || t.state() != store::Table::State::kBrowse ||
                      uint32_t(recno) > candidates->last() || candidates->Has(uint32_t(recno));
    if (read) {
      Status st = s.empty() ? Status::Ok() : PageSearchText(t, fields, &text);
      if (!st.ok()) return st;
      const FindHit hit = DoFind(s, text);
      if (hit.found()) {
        ++result->pages;
        result->hit = hit;
        return Status::Ok();
      }
    }
    ++result->pages;
    // After the first page, then every kProgressEvery pages.
    if (walk.progress && result->pages % kProgressEvery == 1 &&
        !walk.progress(result->pages, t.RecordCount())) {
      result->cancelled = true;
      return Status::Ok();
    }
    Status st;
    if (jump && recno > 0) {
      const uint32_t from = walk.forward ? uint32_t(recno) + 1 : uint32_t(recno) - 1;
      const uint32_t next = NextCandidate(*candidates, from, walk.forward, t.RecordCount());
      st = t.SeekPhysical(next, walk.forward);
    } else {
      st = step();
    }
    if (!st.ok() || at_end()) return st;
  }
}

}  // namespace sk::search
