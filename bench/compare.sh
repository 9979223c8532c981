#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures texchange against the I/O floor (bench/io_floor.cc: the same 1024-byte
# reads and writes, no conversion) on a generated German LaTeX corpus in
# ISO-8859-1, and shows dd, cat, recode and sed beside them.
#
# Each round runs every tool once, in turns (a corpus under 100 MB as many times
# as make 100 MB); each output file is deleted before its run, outside the timing.
# CPU time (user + system) is the kernel's accounting of the tool's own process
# (bench/run_tool.py), peak memory is /usr/bin/time's. texchange's figure is the median over
# the rounds of the per-round ratio of its CPU time to the floor's.
#
# Usage: bench/compare.sh [SIZE_IN_MB] [ROUNDS]    (defaults: 150 and 7)
set -euo pipefail
size=${1:-150}
rounds=${2:-7}
top=$(cd "$(dirname "$0")/.." && pwd)
work=${TEXCHANGE_BENCH_DIR:-/tmp/texchange-bench}

missing=()
command -v recode >/dev/null || missing+=(recode)
command -v bc >/dev/null || missing+=(bc)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default --target texchange >/dev/null
texchange=${TEXCHANGE_BENCH_PROGRAM:-$top/build/convert/texchange}
mkdir -p "$work"
floor=$work/io_floor
g++ -O2 -std=c++20 -o "$floor" "$top/bench/io_floor.cc"

cd "$work"
cp "$top/examples/kolvane.cfg" .
corpus=corpus-$size.tex
[ -f "$corpus" ] || python3 "$top/bench/make_corpus.py" "$size" "$corpus"
ln -sf "$corpus" bench.tex
python3 "$top/bench/make_corpus.py" 1 small.tex
printf 'bench\nn\n' >answers
printf 'small\nn\n' >small-answers
rm -f bench.txc
"$texchange" <answers >/dev/null
output_bytes=$(stat -c %s bench.txc)
input_mb=$(echo "$(stat -c %s "$corpus") / 1000000" | bc -l)

sed_script='s/\xe4/{\\"a}/g; s/\xf6/{\\"o}/g; s/\xfc/{\\"u}/g; s/\xdf/{\\ss}/g; s/\xc4/{\\"A}/g; s/\xd6/{\\"O}/g; s/\xdc/{\\"U}/g'
order=(texchange floor dd cat recode sed)
# A small corpus is run many times in a measurement, so that its runs add up to
# more than the clock's ticks.
repeat=$((size >= 100 ? 1 : (100 + size - 1) / size))

# Runs a tool `repeat` times, its output deleted before each run; prints its mean
# user and system seconds (bench/run_tool.py).
measure() {
  local run=(python3 "$top/bench/run_tool.py" "$repeat")
  case $1 in
    texchange) "${run[@]}" bench.txc answers - "$texchange" ;;
    floor) "${run[@]}" floor.out - - "$floor" bench.tex floor.out "$output_bytes" ;;
    dd) "${run[@]}" dd.out - - dd if=bench.tex of=dd.out bs=1024 status=none ;;
    cat) "${run[@]}" cat.out - cat.out cat bench.tex ;;
    recode) "${run[@]}" recode.out bench.tex recode.out recode -d latin1..latex ;;
    sed) "${run[@]}" sed.out - sed.out env LC_ALL=C sed -e "$sed_script" bench.tex ;;
  esac
}

declare -A cpu ratios
floor_ratios=""
user=""
for ((round = 1; round <= rounds; round++)); do
  declare -A this
  for tool in "${order[@]}"; do
    read -r u s < <(measure "$tool")
    this[$tool]=$(echo "$u + $s" | bc -l)
    cpu[$tool]+="${this[$tool]} "
    [ "$tool" = texchange ] && user+="$u "
  done
  floor_ratios+="$(echo "${this[texchange]} / ${this[floor]}" | bc -l) "
  for tool in "${order[@]}"; do
    ratios[$tool]+="$(echo "${this[$tool]} / ${this[texchange]}" | bc -l) "
  done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
echo "corpus: $(stat -c %s "$corpus") bytes, $(wc -l <"$corpus") lines, $output_bytes bytes out;" \
  "$(nproc) cores; $rounds rounds of $repeat run(s) each"
printf '%-10s %14s %26s\n' tool "median CPU s" "CPU / texchange's (median)"
for tool in "${order[@]}"; do
  printf '%-10s %14.3f %26.2f\n' "$tool" "$(echo "${cpu[$tool]}" | median)" \
    "$(echo "${ratios[$tool]}" | median)"
done
ratio=$(echo "$floor_ratios" | median)
per_mb=$(echo "$(echo "$user" | median) * 1000 / $input_mb" | bc -l)
# Peak memory from /usr/bin/time, whose child is small until it starts the tool.
peak_of() {
  rm -f "$1.txc"
  /usr/bin/time -f %M "$texchange" <"$2" 2>&1 >/dev/null | tail -n 1
}
peak=$(peak_of bench answers)
small_peak=$(peak_of small small-answers)
printf 'texchange CPU / I/O floor: %.2f (median of the rounds'"'"' ratios; goal 1.40 at most)\n' "$ratio"
printf 'texchange user CPU: %.2f ms per MB of input (goal 2.5 at most)\n' "$per_mb"
echo "texchange peak RSS: $peak KiB on the corpus, $small_peak KiB on 1 MB (goal: under 4096)"
