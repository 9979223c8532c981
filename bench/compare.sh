#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures texchange against the floor of its own transfers on two corpora in
# ISO-8859-1: a generated German LaTeX text (bench/make_corpus.py) and the German
# manual pages (Debian's manpages-de, repeated to the same size). dd, cat and sed
# run beside them.
#
# The floor is the very reads and writes of one texchange run on the corpus,
# recorded through the platform seam (bench/record_transfers.cc) and made again with
# nothing between them (bench/replay_transfers.cc): what any program that makes the
# same transfers pays. Beside it, the cost of moving the job's bytes at all
# (bench/move_bytes.cc): the input read, as many output bytes and console records
# written, in transfers of 64 KiB, and nothing else; and the cost of the least
# line loop (move_bytes --lines): the same transfers, with the input's lines
# copied to the output with their new line ends, and nothing done to any line.
#
# Each round runs every tool once, in turns (a corpus under 100 MB as many times
# as make 100 MB); each output file is deleted before its run, outside the timing.
# CPU time (user + system) is the kernel's accounting of the tool's own process
# (bench/run_tool.py), peak memory is /usr/bin/time's. texchange's figure is the
# median over the rounds of the per-round ratio of its CPU time to the floor's.
#
# Usage: bench/compare.sh [SIZE_IN_MB] [ROUNDS]    (defaults: 150 and 7)
set -euo pipefail
size=${1:-150}
rounds=${2:-7}
top=$(cd "$(dirname "$0")/.." && pwd)
work=${TEXCHANGE_BENCH_DIR:-/tmp/texchange-bench}

missing=()
command -v bc >/dev/null || missing+=(bc)
[ -x /usr/bin/time ] || missing+=(time)
# Other packages bring a few German manual pages too: the corpus wants all of them.
dpkg-query -W -f='${Status}' manpages-de 2>/dev/null | grep -q 'ok installed' ||
  missing+=(manpages-de)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default --target texchange record_transfers replay_transfers move_bytes \
  >/dev/null
texchange=${TEXCHANGE_BENCH_PROGRAM:-$top/build/convert/texchange}
record=$top/build/bench/record_transfers
replay=$top/build/bench/replay_transfers
move=$top/build/bench/move_bytes
mkdir -p "$work"
cd "$work"
cp "$top/examples/kolvane.cfg" .

# The corpora, made once: latex-SIZE.tex and man-SIZE.tex.
[ -f "latex-$size.tex" ] || python3 "$top/bench/make_corpus.py" "$size" "latex-$size.tex"
if [ ! -f "man-$size.tex" ]; then
  find /usr/share/man/de -name '*.gz' | LC_ALL=C sort | xargs zcat |
    iconv -c -f UTF-8 -t ISO-8859-1//TRANSLIT >man-once.latin1
  : >"man-$size.tex.part"
  while [ "$(stat -c %s "man-$size.tex.part")" -lt $((size * 1000000)) ]; do
    cat man-once.latin1 >>"man-$size.tex.part"
  done
  head -c $((size * 1000000)) "man-$size.tex.part" >"man-$size.tex"
  rm -f man-once.latin1 "man-$size.tex.part"
fi
python3 "$top/bench/make_corpus.py" 1 small.tex
printf 'small\nn\n' >small-answers

sed_script='s/\xe4/{\\"a}/g; s/\xf6/{\\"o}/g; s/\xfc/{\\"u}/g; s/\xdf/{\\ss}/g; s/\xc4/{\\"A}/g; s/\xd6/{\\"O}/g; s/\xdc/{\\"U}/g'
order=(texchange floor bytes lines dd cat sed)
# A small corpus is run many times in a measurement, so that its runs add up to
# more than the clock's ticks.
repeat=$((size >= 100 ? 1 : (100 + size - 1) / size))
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# Runs a tool `repeat` times, its output deleted before each run; prints its mean
# user and system seconds (bench/run_tool.py).
measure() {
  local run=(python3 "$top/bench/run_tool.py" "$repeat")
  case $1 in
    texchange) "${run[@]}" bench.txc answers - "$texchange" ;;
    floor) "${run[@]}" bench.txc answers - "$replay" bench.trace ;;
    bytes) "${run[@]}" bytes.out - - "$move" bench.tex "$input_bytes" bytes.out "$output_bytes" \
      "$records" ;;
    lines) "${run[@]}" lines.out - - "$move" --lines bench.tex "$input_bytes" lines.out 0 \
      "$records" ;;
    dd) "${run[@]}" dd.out - - dd if=bench.tex of=dd.out bs=1024 status=none ;;
    cat) "${run[@]}" cat.out - cat.out cat bench.tex ;;
    sed) "${run[@]}" sed.out - sed.out env LC_ALL=C sed -e "$sed_script" bench.tex ;;
  esac
}

# Measures every tool on `corpus` and prints the figures.
compare() {
  local corpus=$1
  ln -sf "$corpus" bench.tex
  printf 'bench\nn\n' >answers
  rm -f bench.txc
  "$record" bench.trace <answers >/dev/null
  local output_bytes input_bytes records
  output_bytes=$(stat -c %s bench.txc)
  input_bytes=$(stat -L -c %s bench.tex)
  records=$("$texchange" <answers | grep -c '')
  local input_mb
  input_mb=$(echo "$(stat -c %s "$corpus") / 1000000" | bc -l)
  declare -A cpu ratios
  local floor_ratios="" bytes_ratios="" lines_ratios="" user=""
  for ((round = 1; round <= rounds; round++)); do
    declare -A this
    for tool in "${order[@]}"; do
      read -r u s < <(measure "$tool")
      this[$tool]=$(echo "$u + $s" | bc -l)
      cpu[$tool]+="${this[$tool]} "
      [ "$tool" = texchange ] && user+="$u "
    done
    floor_ratios+="$(echo "${this[texchange]} / ${this[floor]}" | bc -l) "
    bytes_ratios+="$(echo "${this[texchange]} / ${this[bytes]}" | bc -l) "
    lines_ratios+="$(echo "${this[texchange]} / ${this[lines]}" | bc -l) "
    for tool in "${order[@]}"; do
      ratios[$tool]+="$(echo "${this[$tool]} / ${this[texchange]}" | bc -l) "
    done
  done
  echo "$corpus: $(stat -c %s "$corpus") bytes, $(wc -l <"$corpus") lines, $output_bytes bytes out;" \
    "$(nproc) cores; $rounds rounds of $repeat run(s) each"
  printf '%-10s %14s %26s\n' tool "median CPU s" "CPU / texchange's (median)"
  for tool in "${order[@]}"; do
    printf '%-10s %14.3f %26.2f\n' "$tool" "$(echo "${cpu[$tool]}" | median)" \
      "$(echo "${ratios[$tool]}" | median)"
  done
  local per_mb
  per_mb=$(echo "$(echo "$user" | median) * 1000 / $input_mb" | bc -l)
  printf 'texchange CPU / its transfer floor: %.2f (median of the rounds'"'"' ratios)\n' \
    "$(echo "$floor_ratios" | median)"
  printf 'texchange CPU / moving its bytes at all: %.2f (median of the rounds'"'"' ratios)\n' \
    "$(echo "$bytes_ratios" | median)"
  printf 'texchange CPU / copying its lines and nothing else: %.2f (median of the rounds'"'"' ratios)\n' \
    "$(echo "$lines_ratios" | median)"
  printf 'texchange user CPU: %.2f ms per MB of input\n' "$per_mb"
  rm -f bench.txc bytes.out lines.out
  echo "texchange peak RSS: $(/usr/bin/time -f %M "$texchange" <answers 2>&1 >/dev/null | tail -n 1) KiB"
  echo
}

compare "latex-$size.tex"
compare "man-$size.tex"
rm -f small.txc
echo "texchange peak RSS on 1 MB: $(/usr/bin/time -f %M "$texchange" <small-answers 2>&1 >/dev/null |
  tail -n 1) KiB"
