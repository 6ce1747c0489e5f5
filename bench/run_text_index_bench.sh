#!/bin/sh
# The trigram index of the page texts (pN.tri beside pN.dbf) against its targets, on one generated
# page file, with the files in the page cache:
#   1. `sorakumo-tool search` answering from the index against `search --no-index` (the full
#      scan) and against the `sqlite3` command querying an FTS5 table with the trigram tokenizer
#      over a SQLite copy of the same pages (texts as UTF-8, case folded as by default in both):
#      "zqxjvwkp", on no page; "喫茶店", on nearly every page, and "会議資料", on about a fifth
#      (search prints every page with a hit, so `SELECT rowid ...` is its peer; `SELECT
#      count(*) ...` is shown beside);
#   2. `sorakumo-tool reindex` (the dBASE index and the trigram index) against building the FTS5
#      table, both as whole processes;
#   3. the size of pN.tri against the memo file pN.dbt (and beside it the parts of the FTS5
#      database).
#
#   bench/run_text_index_bench.sh [BUILD_DIR]
#
# BUILD_DIR (default build-bench) is configured as in run_store_bench.sh when missing.  PAGES
# (default 100000) picks pPAGES.dbf in SORAKUMO_BENCH_DIR (default /tmp/sorakumo_bench), made when
# missing.  Beside it: pPAGES.flat (the texts, written by `search_bench --write-pages`) and
# pPAGES.sqlite (table pages), shared with run_search_bench.sh, and pPAGES.fts5.sqlite, the FTS5
# table alone, built from pPAGES.sqlite by `sqlite3 pPAGES.fts5.sqlite ".read pPAGES.fts5.sql"`
# under /usr/bin/time -v when missing or older than the copy: FTS5_BUILDS times (default 1), each
# into a new file after a sync, the reports kept in results/fts5_build_pPAGES.K.txt and the
# sizes of its tables (dbstat) in results/fts5_sizes_pPAGES.txt.  The build figure is the median
# of those builds.  PREPARE_ONLY=1 stops once these files are made.  SQLITE_ONLY=1 times only the
# sqlite3 side.
#
# `reindex` runs BUILD_ROUNDS times (default 3), each after a sync; it leaves pPAGES.tri for the
# queries.  The queries: ROUNDS (default 5) rounds, every command side by side in each; a command
# is run often enough in a round that its CPU time there is at least one second, so the clock's
# resolution stays under 2 %.  Each figure is the median of the rounds; ratios use CPU time
# (user + system), wall time beside.  WRITES=1 adds a page write to the rounds: `sorakumo-tool
# append` of a page of about 2 KB as a whole process (open, write, close), after a sync, into a
# copy of the page file with its text index and into one without (writes/ in
# SORAKUMO_BENCH_DIR, copied afresh on each call; the copies grow by a page a run).  Before timing, the script checks that "zqxjvwkp" is on no
# page, that search with the index prints the same lines as the full scan, and that its pages are
# those FTS5 lists.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
. "$root/bench/bench_setup.sh"
bench_setup sorakumo-tool search_bench
res=$scratch/results
fts=$scratch/p$pages.fts5.sqlite
if [ "$bench_fresh" = yes ]; then rm -f "$fts"; fi
bench_sqlite_copy
if [ ! -f "$fts" ] || [ "$fts" -ot "$db" ]; then
  builds=${FTS5_BUILDS:-1}
  echo "building the FTS5 trigram table ($builds times)..."
  sql=$scratch/p$pages.fts5.sql
  cat > "$sql" <<EOF
ATTACH '$db' AS src;
CREATE VIRTUAL TABLE fts USING fts5(text, tokenize='trigram');
INSERT INTO fts(rowid, text) SELECT page, text FROM src.pages;
EOF
  cat "$db" > /dev/null
  rm -f "$res/fts5_build_p$pages".*.txt "$fts"
  k=1
  while [ "$k" -le "$builds" ]; do
    rm -f "$fts.new" "$fts.new-journal"
    sync
    /usr/bin/time -v -o "$res/fts5_build_p$pages.$k.txt" sqlite3 "$fts.new" ".read $sql"
    grep -E "User time|System time|Elapsed|Maximum resident" "$res/fts5_build_p$pages.$k.txt"
    k=$((k + 1))
  done
  sqlite3 "$fts.new" "SELECT name, sum(pgsize) FROM dbstat GROUP BY name ORDER BY name" \
    > "$res/fts5_sizes_p$pages.txt"
  mv "$fts.new" "$fts"
fi
if [ "${PREPARE_ONLY:-0}" = 1 ]; then exit 0; fi

$py - "$tool" "$f" "$flat" "$fts" "$res" "$pages" "$rounds" "${BUILD_ROUNDS:-3}" "$root/bench" \
  "${SQLITE_ONLY:-0}" "${WRITES:-0}" <<'PYEOF'
import glob, os, re, shutil, statistics, subprocess, sys, unicodedata

(tool, dbf, flat, fts, res, pages, rounds, build_rounds, bench_dir, sqlite_only,
 writes) = sys.argv[1:12]
rounds, build_rounds, ours = int(rounds), int(build_rounds), sqlite_only != "1"
writes = ours and writes == "1"
base = dbf[:-len(".dbf")]
dbt, mdx, tri = base + ".dbt", base + ".mdx", base + ".tri"
name = os.path.basename(base)
sys.path.insert(0, bench_dir)
from side_by_side import Rounds, Table, run_once, warm

absent = "zqxjvwkp"  # on no page: every candidate list is empty
# On many pages (every page with a hit is printed by search, so the rowid list is its peer):
# "喫茶店" one trigram, on nearly every page; "会議資料" two trigrams, on about a fifth.
present = ("喫茶店", "会議資料")
words = (absent,) + present


def pad(text, cols):
    """text padded to cols columns, a wide character taking two."""
    return text + " " * max(0, cols - width(text))


def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def print_table(t):
    """Table.print, with the columns counted in display width (the Japanese strings)."""
    header = ("measure", "target", "figure (CPU)", "wall", "result")
    rows = [header] + t.rows
    w = [max(width(r[i]) for r in rows) for i in range(4)]
    for r in rows:
        print("  ".join(pad(r[i], w[i]) for i in range(4)) + "  " + r[4])


def mb(n):
    return "%.1f MB" % (n / 1e6)


def fts_cmd(what, word):
    # A string in double quotes is one phrase: with the trigram tokenizer, the string anywhere in
    # the text (three characters at least).
    return ["sqlite3", fts, "SELECT %s FROM fts WHERE fts MATCH '\"%s\"'" % (what, word)]


def out_of(cmd, ok=(0,)):
    p = subprocess.run(cmd, capture_output=True)
    if p.returncode not in ok:
        sys.exit("failed (exit %d): %s\n%s" % (p.returncode, " ".join(cmd),
                                               p.stderr.decode(errors="replace").strip()))
    return p.stdout.decode()


def time_v(path):
    """CPU seconds, wall seconds and peak KB from a /usr/bin/time -v report."""
    t = open(path).read()
    def num(label):
        return re.search(re.escape(label) + r": (.*)", t).group(1).strip()
    wall = 0.0
    for part in num("Elapsed (wall clock) time (h:mm:ss or m:ss)").split(":"):
        wall = wall * 60 + float(part)
    return (float(num("User time (seconds)")) + float(num("System time (seconds)")), wall,
            int(num("Maximum resident set size (kbytes)")))


# The FTS5 build, measured when the table was made.
builds = [time_v(p) for p in sorted(glob.glob("%s/fts5_build_p%s.*.txt" % (res, pages)))]
if not builds:
    sys.exit("no report of the FTS5 build in %s: remove %s to build it again" % (res, fts))
fts_build = (statistics.median(b[0] for b in builds), statistics.median(b[1] for b in builds),
             max(b[2] for b in builds))
fts_tables = {}
for line in open("%s/fts5_sizes_p%s.txt" % (res, pages)):
    table, size = line.strip().split("|")
    fts_tables[table] = int(size)
fts_content = fts_tables.get("fts_content", 0)
fts_index = sum(v for k, v in fts_tables.items() if k.startswith("fts_") and k != "fts_content")

# The strings on the pages, as FTS5 finds them.
page_count = sum(1 for _ in open(flat + ".lengths"))
if subprocess.run(["grep", "-c", "-i", "-F", absent, flat], capture_output=True,
                  env=dict(os.environ, LC_ALL="C")).returncode != 1:
    sys.exit("%s is in %s" % (absent, flat))
rowids = {w: sorted(int(x) for x in out_of(fts_cmd("rowid", w)).split()) for w in words}
if rowids[absent]:
    sys.exit("%s is in the FTS5 table" % absent)
for w in present:
    if not rowids[w]:
        sys.exit("%s is on no page" % w)

cmds = {}
for w in words:
    cmds["FTS5 count(*) " + w] = (fts_cmd("count(*)", w), {})
    if w != absent:
        cmds["FTS5 rowid list " + w] = (fts_cmd("rowid", w), {})
t = Table()
reindex = None
if ours:
    # reindex leaves the trigram index for the queries.
    got = [run_once([tool, "reindex", dbf], sync=True) for _ in range(build_rounds)]
    reindex = (statistics.median(g[0] for g in got), statistics.median(g[1] for g in got))
    if not os.path.exists(tri):
        sys.exit("no %s after reindex" % tri)
    info = [l for l in out_of([tool, "info", dbf]).splitlines() if "text index" in l]
    print("info: " + ("; ".join(l.strip() for l in info) or "(no line for the text index)"))
    for w in words:
        # search exits 1 when nothing is found, which is what is asked of it for the absent one.
        ok = (1,) if w == absent else (0,)
        with_index = out_of([tool, "search", dbf, w], ok)
        if with_index != out_of([tool, "search", "--no-index", dbf, w], ok):
            sys.exit("search %s: the index and the full scan print different lines" % w)
        listed = sorted(int(l.split("\t")[0]) for l in with_index.splitlines())
        if listed != rowids[w]:
            sys.exit("search %s: %d pages, FTS5 %d pages, not the same" % (
                w, len(listed), len(rowids[w])))
        cmds["search " + w] = ([tool, "search", dbf, w], {"ok": ok})
        cmds["search --no-index " + w] = ([tool, "search", "--no-index", dbf, w], {"ok": ok})
    warm([dbf, dbt, mdx, tri])

if writes:
    # Two copies of the page file in writes/, one with its text index (built by reindex there),
    # one without; each run appends a page of about 2 KB to one of them.
    wdir = os.path.join(os.path.dirname(dbf), "writes")
    os.makedirs(wdir, exist_ok=True)
    text = os.path.join(wdir, "page.txt")
    vocab = ["今日は", "駅前の", "喫茶店で", "コーヒーを", "飲む。", "会議", "資料", "Linux", "\n"]
    body = ""
    while len(body.encode("cp932")) < 2000:
        body += vocab[len(body) % len(vocab)]
    open(text, "w", encoding="utf-8").write(body)
    copies = {}
    for kind in ("with", "without"):
        copy = os.path.join(wdir, "%s_%s" % (kind, os.path.basename(dbf)))
        cbase = copy[:-len(".dbf")]
        for ext in (".dbf", ".dbt", ".mdx"):
            shutil.copyfile(base + ext, cbase + ext)
        if os.path.exists(cbase + ".tri"):
            os.remove(cbase + ".tri")
        copies[kind] = copy
    out_of([tool, "reindex", copies["with"]])
    if not os.path.exists(copies["with"][:-len(".dbf")] + ".tri"):
        sys.exit("no text index after reindex of %s" % copies["with"])
    for kind, copy in copies.items():
        warm([copy[:-len(".dbf")] + ext for ext in (".dbf", ".dbt", ".mdx")])
        cmds["append, %s .tri" % kind] = (
            [tool, "append", copy, "--title", "bench", "--text-file", text], {"sync": True})

r = Rounds(cmds, rounds)

if ours:
    t.ratio(r, "%s (absent): search with index vs FTS5 count(*)" % absent, "<= 1x",
            "search " + absent, "FTS5 count(*) " + absent, lambda x: x <= 1)
    t.ratio(r, "%s (absent): search with index vs --no-index" % absent, ">= 20x faster",
            "search " + absent, "search --no-index " + absent, lambda x: x >= 20, faster=True)
    for w in present:
        what = "%s (%.0f %% of pages): search with index vs " % (
            w, 100.0 * len(rowids[w]) / page_count)
        t.ratio(r, what + "FTS5 rowid list", "", "search " + w, "FTS5 rowid list " + w)
        t.ratio(r, what + "FTS5 count(*)", "", "search " + w, "FTS5 count(*) " + w)
        t.ratio(r, what + "--no-index", "", "search " + w, "search --no-index " + w,
                faster=True)
    tri_size, dbt_size = os.path.getsize(tri), os.path.getsize(dbt)
    t.add("index size: %s.tri vs %s.dbt" % (name, name), "<= 40 %",
          "%s / %s = %.1f %%" % (mb(tri_size), mb(dbt_size), 100.0 * tri_size / dbt_size), "",
          tri_size <= 0.4 * dbt_size)
    t.add("index size: %s.tri vs the FTS5 index (without its texts)" % name, "",
          "%s / %s = %.2fx" % (mb(tri_size), mb(fts_index), tri_size / fts_index), "")
    if writes:
        t.ratio(r, "page write (append process): with .tri vs without", "",
                "append, with .tri", "append, without .tri")
    x = fts_build[0] / reindex[0]
    t.add("build: reindex vs FTS5 build", ">= 5x faster",
          "%.2f s vs %.2f s = %.2fx faster" % (reindex[0], fts_build[0], x),
          "%.2fx (%.2f s vs %.2f s)" % (fts_build[1] / reindex[1], reindex[1], fts_build[1]),
          x >= 5)

print()
print("%s: %d pages, %s of text; medians of %d rounds; runs per round: %s" % (
    name, page_count, mb(os.path.getsize(flat) - page_count), rounds, r.runs()))
print("  pages with the string: %s" % ", ".join(
    "%s %d" % (w, len(rowids[w])) for w in words))
for n in cmds:
    print("  %s %.4f s CPU  %.4f s wall" % (pad(n, 32), r.med(n), r.med(n, 1)))
print("  %s %.2f s CPU  %.2f s wall  peak %.0f MB" % (
    pad("FTS5 build (%d build%s, median)" % (len(builds), "" if len(builds) == 1 else "s"), 32),
    fts_build[0], fts_build[1], fts_build[2] / 1024))
if reindex:
    print("  %s %.2f s CPU  %.2f s wall" % (pad("reindex (%d runs, median)" % build_rounds, 32),
                                             reindex[0], reindex[1]))
print("  sizes: %s.dbt %s; FTS5 database %s: its index %s (%s), its copy of the texts %s" % (
    name, mb(os.path.getsize(dbt)), mb(os.path.getsize(fts)), mb(fts_index),
    ", ".join("%s %s" % (k, mb(v)) for k, v in sorted(fts_tables.items())
              if k.startswith("fts_") and k != "fts_content"), mb(fts_content)))
if ours:
    print("         %s.tri %s" % (name, mb(os.path.getsize(tri))))
if writes:
    for kind, copy in copies.items():
        cbase = copy[:-len(".dbf")]
        state = [l.strip() for l in out_of([tool, "info", copy]).splitlines() if "text index" in l]
        print("  writes/%s: %s.tri %s; %s" % (
            os.path.basename(copy), os.path.basename(cbase),
            mb(os.path.getsize(cbase + ".tri")) if os.path.exists(cbase + ".tri") else "absent",
            "; ".join(state) or "(no line for the text index)"))
if ours:
    print()
    print_table(t)
PYEOF
