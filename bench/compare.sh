#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares texchange with a plain 1024-byte copy, cat, recode and sed on a generated
# German LaTeX corpus in ISO-8859-1, the tools taking turns in each round.
#
# Usage: bench/compare.sh [SIZE_IN_MB] [ROUNDS]    (defaults: 150 and 5)
set -euo pipefail
size=${1:-150}
rounds=${2:-5}
top=$(cd "$(dirname "$0")/.." && pwd)
work=${TEXCHANGE_BENCH_DIR:-/tmp/texchange-bench}

missing=()
command -v recode >/dev/null || missing+=(recode)
command -v hyperfine >/dev/null || missing+=(hyperfine)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default --target texchange >/dev/null
texchange=$top/build/convert/texchange
floor=$work/io_floor
g++ -O2 -std=c++20 -o "$floor" "$top/bench/io_floor.cc"

mkdir -p "$work"
cd "$work"
cp "$top/examples/kolvane.cfg" .
corpus=corpus-$size.tex
[ -f "$corpus" ] || python3 "$top/bench/make_corpus.py" "$size" "$corpus"
ln -sf "$corpus" bench.tex
python3 "$top/bench/make_corpus.py" 1 small.tex
printf 'bench\nn\n' | "$texchange" >/dev/null
output_bytes=$(stat -c %s bench.txc)

sed_script='s/\xe4/{\\"a}/g; s/\xf6/{\\"o}/g; s/\xfc/{\\"u}/g; s/\xdf/{\\ss}/g; s/\xc4/{\\"A}/g; s/\xd6/{\\"O}/g; s/\xdc/{\\"U}/g'
declare -A commands=(
  [texchange]="printf 'bench\nn\n' | $texchange >/dev/null"
  [dd]="dd if=bench.tex of=dd.out bs=1024 2>/dev/null"
  [floor]="$floor bench.tex floor.out $output_bytes"
  [cat]="cat bench.tex >cat.out"
  [recode]="recode -f latin1..latex <bench.tex >recode.out"
  [sed]="LC_ALL=C sed -e '$sed_script' bench.tex >sed.out"
)
order=(texchange dd floor cat recode sed)

declare -A times
for ((round = 1; round <= rounds; round++)); do
  for tool in "${order[@]}"; do
    start=$(date +%s.%N)
    bash -c "${commands[$tool]}"
    end=$(date +%s.%N)
    times[$tool]+="$(echo "$end - $start" | bc) "
  done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
base=$(echo "${times[texchange]}" | median)
echo "corpus: $(stat -c %s "$corpus") bytes, $(wc -l <"$corpus") lines; $(nproc) cores; $rounds rounds"
echo "floor: the same reads and writes as texchange ($output_bytes bytes out) in 1024-byte blocks, no conversion"
printf '%-10s %10s %22s\n' tool "median s" "time / texchange's"
for tool in "${order[@]}"; do
  m=$(echo "${times[$tool]}" | median)
  printf '%-10s %10.3f %22.2f\n' "$tool" "$m" "$(echo "$m / $base" | bc -l)"
done

rss() { /usr/bin/time -f %M sh -c "printf '$1\nn\n' | $texchange >/dev/null" 2>&1 | tail -n 1; }
echo "texchange peak RSS: $(rss bench) KiB on the large corpus, $(rss small) KiB on 1 MB"
