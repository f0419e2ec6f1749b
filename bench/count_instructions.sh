#!/bin/sh
# Instructions per input byte of one conversion of the 20 MB corpus, in all
# and by function, counted by callgrind. Unlike the times of run_bench.py,
# this figure does not move with the load of a shared machine, so it shows
# what a change to the converters buys. Valgrind's processor has no AVX-512,
# so the block scan counted is the 32-byte one. Run by `make bench`, after
# the corpus has been made.
set -eu
build=${1:-build/bench}
corpus=$build/bench-work/corpus-20MB
if ! command -v valgrind >/dev/null || ! command -v callgrind_annotate >/dev/null; then
  echo "No valgrind: the instructions are not counted."
  exit 0
fi
if [ ! -d "$corpus" ]; then
  echo "No corpus in $corpus: run bench/run_bench.py first." >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$work/counts" \
  "$build/cli/varnolux-convert" "$corpus" "$work/frames.bin" >/dev/null 2>"$work/log"
bytes=$(cat "$corpus"/* | wc -c)
echo
echo "Instructions per input byte, varnolux-convert on the 20 MB corpus ($bytes bytes), by callgrind:"
# Lines such as "11,272,365 (20.74%)  ???:name(arguments) [file]": the count,
# and the function's name without its arguments; the converters' line loops,
# templates over a lambda, by what they read.
callgrind_annotate "$work/counts" | awk -v bytes="$bytes" '
  $2 ~ /^\(/ && $1 ~ /^[0-9,]+$/ {
    count = $1; gsub(",", "", count)
    name = $0; sub(/^[^:]*:/, "", name); sub(/ \[.*$/, "", name)
    if (name ~ /PROGRAM TOTALS/) { printf "  %-56s %6.3f\n", "in all", count / bytes; next }
    gsub(/\(anonymous namespace\)::/, "", name)
    if (name ~ /^void varnolux::ConvertReported<.*ConvertBlmFile/) name = "BLM lines, ConvertBlm"
    else if (name ~ /^void varnolux::ConvertReported<.*ConvertBmlFile/) name = "BML lines, ConvertBml"
    sub(/^[a-z]+ /, "", name); sub(/\(.*$/, "", name); sub(/^varnolux::/, "", name)
    if (count / bytes >= 0.01) printf "  %-56s %6.3f\n", name, count / bytes
  }'
