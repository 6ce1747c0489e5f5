// The generated page files the benchmarks read, and a check that skips a benchmark on failure.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "convert/status.h"

namespace sk::bench {

// SORAKUMO_BENCH_DIR, else `fallback`.
inline std::string Dir(const char* fallback) {
  const char* d = std::getenv("SORAKUMO_BENCH_DIR");
  return d && *d ? d : fallback;
}

inline std::string PathFor(const std::string& dir, long pages) {
  return dir + "/p" + std::to_string(pages) + ".dbf";
}

// A file of the page file `dbf` ("N.dbf"): its "dbf", "dbt" or "mdx".
inline std::string Sibling(const std::string& dbf, const char* ext) {
  return dbf.substr(0, dbf.size() - 3) + ext;
}
inline constexpr const char* kPageFileExts[] = {"dbf", "dbt", "mdx"};

// Removes the page file's three files.
inline void RemovePageFile(const std::string& dbf) {
  for (const char* ext : kPageFileExts) ::unlink(Sibling(dbf, ext).c_str());
}

inline bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

inline bool Check(benchmark::State& state, const Status& st) {
  if (st.ok()) return true;
  state.SkipWithError(st.message().c_str());
  return false;
}

}  // namespace sk::bench
