#!/usr/bin/env bash
# Counts the instructions and the simulated cache misses of one Newton iteration per node, with
# valgrind's cachegrind, for a benchmark program that takes its iteration count last
# (newton_iterations, system_iterations):
#
#   bench/iteration-counts.sh NODES PROGRAM ARGS...
#
# e.g. bench/iteration-counts.sh 10000 build/release/bench/newton_iterations 10000 2
#      bench/iteration-counts.sh 1000 build/release/bench/system_iterations thermal 2 1000
#
# The program runs twice, with 6 and with 2 iterations appended to its arguments; the difference
# over 4 x NODES leaves out the set-up and the first iterations. The counts are the same at every
# run of one binary, whatever else the machine is doing, so they compare two builds where a wall
# time cannot. The last-level cache is simulated as LL_BYTES (default 2 MB, 16 ways, 64 B lines);
# its misses are the memory traffic that grows with the river's length.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 NODES PROGRAM ARGS..." >&2; exit 2; }
nodes="$1"
shift
ll="${LL_BYTES:-2097152}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

program="$1"
shift
# Runs the program with N iterations and prints cachegrind's summary: Ir I1mr ILmr Dr D1mr DLmr Dw
# D1mw DLmw.
summary() {
    local n="$1"
    valgrind --tool=cachegrind --cache-sim=yes --LL="$ll",16,64 --cachegrind-out-file="$work/$n.out" \
        "$program" "${args[@]}" "$n" > /dev/null 2> "$work/$n.err" || { cat "$work/$n.err" >&2; return 1; }
    grep '^summary:' "$work/$n.out" | cut -d' ' -f2-
}
args=("$@")
few=$(summary 2)
many=$(summary 6)

awk -v few="$few" -v many="$many" -v nodes="$nodes" 'BEGIN {
    split(few, a, " "); split(many, b, " ");
    per = 4 * nodes;
    printf "instructions %.0f  D1 misses %.1f  LL misses %.1f  (per node per iteration)\n",
        (b[1] - a[1]) / per, ((b[5] + b[8]) - (a[5] + a[8])) / per, ((b[6] + b[9]) - (a[6] + a[9])) / per;
}'
