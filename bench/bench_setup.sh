# The start the page-file benchmark scripts share (sourced, POSIX sh): the build folder configured
# when missing (as in run_store_bench.sh), the targets given as arguments built, and the generated
# page file pPAGES.dbf in SORAKUMO_BENCH_DIR (default /tmp/sorakumo_bench) made when missing.
# Needs root and build; sets scratch, pages, rounds, py, tool, f, and bench_fresh (yes when the
# page file was made just now, so that files derived from it are made again).
bench_setup() {
  scratch=${SORAKUMO_BENCH_DIR:-/tmp/sorakumo_bench}
  pages=${PAGES:-100000}
  rounds=${ROUNDS:-5}
  py=/usr/bin/python3
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORAKUMO_TESTS=OFF \
      -DSORAKUMO_BENCH=ON
  fi
  cmake --build "$build" -j2 --target "$@"
  tool=$build/sorakumo-tool
  mkdir -p "$scratch/results"
  f=$scratch/p$pages.dbf
  bench_fresh=no
  if [ ! -f "$f" ] || [ ! -f "$scratch/p$pages.dbt" ] || [ ! -f "$scratch/p$pages.mdx" ]; then
    echo "generating $pages pages..."
    "$tool" generate "$f" --pages "$pages" --seed 1
    bench_fresh=yes
  fi
}

# The same pages written by another program (python3-dbf, a dBASE III table with its memo file;
# bench/independent_copy.py), indexed by `sorakumo-tool reindex`: iPAGES.dbf beside pPAGES.dbf,
# made when missing or when the page file was made again.  Sets g to its path.
bench_independent() {
  g=$scratch/i$pages.dbf
  if [ "$bench_fresh" = yes ] || [ ! -f "$g" ] || [ ! -f "$scratch/i$pages.dbt" ] ||
     [ ! -f "$scratch/i$pages.mdx" ]; then
    echo "writing the independent copy of $pages pages..."
    rm -f "$g" "$scratch/i$pages.dbt" "$scratch/i$pages.mdx"
    $py "$root/bench/independent_copy.py" "$f" "$g"
    "$tool" reindex "$g" 2> /dev/null
  fi
}

# The page texts of pPAGES.dbf one after the other, a newline between (pPAGES.flat, with their
# lengths in pPAGES.flat.lengths, written by search_bench), and a SQLite copy of them (pPAGES.sqlite:
# table pages, texts as UTF-8, made with python3's sqlite3), each made when missing or older than
# what it comes from; the sqlite3 command installed when missing.  Needs search_bench built; sets
# flat and db.
bench_sqlite_copy() {
  if ! command -v sqlite3 > /dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y sqlite3 || { $sudo apt-get update && $sudo apt-get install -y sqlite3; }
  fi
  flat=$scratch/p$pages.flat
  db=$scratch/p$pages.sqlite
  if [ "$bench_fresh" = yes ]; then rm -f "$flat" "$db"; fi
  if [ ! -f "$flat" ] || [ "$flat" -ot "$f" ]; then
    echo "writing the page texts to $flat..."
    SORAKUMO_BENCH_DIR=$scratch SEARCH_PAGES=$pages "$build/bench/search_bench" --write-pages "$flat"
    rm -f "$db"
  fi
  if [ ! -f "$db" ]; then
    echo "building the SQLite copy..."
    $py - "$flat" "$db" <<'PYEOF'
import sqlite3, sys
flat, db = sys.argv[1:3]
data = open(flat, "rb").read()
con = sqlite3.connect(db)
con.execute("CREATE TABLE pages (page INTEGER PRIMARY KEY, text TEXT)")
rows, pos = [], 0
for n, line in enumerate(open(flat + ".lengths"), 1):
    size = int(line)
    rows.append((n, data[pos:pos + size].decode("cp932", errors="replace")))
    pos += size + 1
con.executemany("INSERT INTO pages VALUES (?, ?)", rows)
con.commit()
con.close()
PYEOF
  fi
}
