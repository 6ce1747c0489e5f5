// The view mode written into every page of a 100,000-page file: the batched write
// (Table::SetFieldInRecords, a journal entry and two syncs per 2,000 pages) against the same
// change made page by page through the ordinary record write (Edit, SetFieldString, Post: a
// journal entry and two syncs per page).  The page file is generated once in SORAKUMO_BENCH_DIR
// (default /tmp) with short texts and copied afresh for each run; each run alternates the code
// so that every page really changes.
//
//   SetKey/batched       SetFieldInRecords over all pages
//   SetKey/page_by_page  First ... Next with an edit and a Post on each page
//
// Run: view_mode_bench --benchmark_repetitions=3 (each run is one pass over the 100,000 pages;
// the CPU column is the process's own time, the wall column includes the syncs).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "store/page_file.h"
#include "store/table.h"

namespace {

namespace fs = std::filesystem;
using sk::bench::Check;
using sk::bench::Sibling;
using sk::store::Table;

constexpr uint32_t kPages = 100000;

std::string Base() { return sk::bench::Dir("/tmp") + "/view_mode_bench_base.dbf"; }

sk::Status MakeBase() {
  const std::string path = Base();
  if (sk::bench::Exists(path) && sk::bench::Exists(Sibling(path, "mdx"))) return sk::Status::Ok();
  sk::Status st = Table::Create(path, sk::store::PageRecordFields(), {});
  if (!st.ok()) return st;
  Table t;
  Table::OpenOptions bulk;
  bulk.bulk = true;
  st = t.Open(path, bulk);
  for (uint32_t i = 1; st.ok() && i <= kPages; ++i) {
    st = t.Append();
    if (st.ok()) st = t.SetFieldString("BUNRUI", i % 2 ? "diary" : "memo");
    if (st.ok()) st = t.SetFieldString("TITLE", "page " + std::to_string(i));
    if (st.ok()) st = t.SetFieldString("DATE", "20240101");
    if (st.ok()) st = t.SetFieldString("TEXT", "text of page " + std::to_string(i));
    if (st.ok()) st = t.Post();
  }
  sk::Status closed = t.Close();
  if (!st.ok()) return st;
  if (!closed.ok()) return closed;
  return Table::AddTags(path, sk::store::PageFileTags());
}

// A fresh copy of the generated file.
std::string Copy(const char* name) {
  const std::string path = sk::bench::Dir("/tmp") + "/" + name + ".dbf";
  for (const char* ext : sk::bench::kPageFileExts)
    fs::copy_file(Sibling(Base(), ext), Sibling(path, ext), fs::copy_options::overwrite_existing);
  return path;
}

void SetKey(benchmark::State& state, bool batched) {
  if (!Check(state, MakeBase())) return;
  const std::string path = Copy(batched ? "view_mode_batched" : "view_mode_pages");
  Table t;
  if (!Check(state, t.Open(path, sk::store::PageFileOptions()))) return;
  std::vector<uint32_t> all;
  if (!Check(state, t.VisibleRecords(&all))) return;
  int run = 0;
  for (auto _ : state) {
    const std::string key(1, ++run % 2 ? 'A' : ')');
    if (batched) {
      if (!Check(state, t.SetFieldInRecords(all, "KEY", key))) return;
    } else {
      sk::Status st = t.First();
      while (st.ok() && !t.Eof()) {
        st = t.Edit();
        if (st.ok()) st = t.SetFieldString("KEY", key);
        if (st.ok()) st = t.Post();
        if (st.ok()) st = t.Next();
      }
      if (!Check(state, st)) return;
    }
  }
  state.counters["pages"] = double(all.size());
  Check(state, t.Close());
  sk::bench::RemovePageFile(path);
}

BENCHMARK_CAPTURE(SetKey, batched, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(SetKey, page_by_page, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
