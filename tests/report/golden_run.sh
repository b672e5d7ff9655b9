#!/usr/bin/env bash
# A real run of morvane-solve with a fixed seed, its page and its JSON compared byte for
# byte with the kept copies, once the figures that change from run to run (the time) and
# the paths of this build (the model, the dictionaries) are masked.
#
#   golden_run.sh SOLVER MODEL DICT_DIR GOLDEN_DIR WORK_DIR [update]
#
# GOLDEN_DIR holds cipher.txt (the input), report.html and run.json; "update" writes
# the last two from this run instead of comparing.
set -euo pipefail
solver=$1 model=$2 dict=$3 golden=$4 work=$5 mode=${6:-check}
rm -rf "$work"
mkdir -p "$work"
cp "$golden/cipher.txt" "$work/cipher.txt"
cd "$work"
status=0
MORVANE_DICT_DIR=$dict "$solver" --model "$model" --seed 1 --threads 2 --quiet --report report.html --json \
  cipher.txt -o plain.txt > run.json || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: morvane-solve ended with status $status"
  exit 1
fi

# The time: "seconds" in the JSON; the facts row "time" of the page (its value and words).
mask() {
  sed -e "s|$model|MODEL|g" -e "s|$dict|DICT|g" \
      -e 's|"seconds":[-0-9.eE+]*|"seconds":0|g' \
      -e 's|<tr data-fact="time" data-value="[^"]*"><th>\([^<]*\)</th><td>[^<]*</td></tr>|<tr data-fact="time" data-value="0"><th>\1</th><td>0</td></tr>|' \
      "$1"
}
mask report.html > report.masked.html
mask run.json > run.masked.json
if [ "$mode" = update ]; then
  cp report.masked.html "$golden/report.html"
  cp run.masked.json "$golden/run.json"
  echo "written $golden/report.html and $golden/run.json"
  exit 0
fi
fail=0
for pair in "report.masked.html report.html" "run.masked.json run.json"; do
  set -- $pair
  if ! cmp -s "$1" "$golden/$2"; then
    echo "FAIL: $2 differs from the kept copy:"
    diff "$golden/$2" "$1" | head -40 || true
    fail=1
  fi
done
[ "$fail" -eq 0 ] && echo "the page and the JSON are the kept ones"
exit "$fail"
