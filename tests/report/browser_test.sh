#!/usr/bin/env bash
# The report in a real browser. Makes a report, of a real morvane-solve run when the
# solver is built and of the stand-in fixture when not, opens it in headless Chromium
# and checks it against the run's JSON (browser_check.mjs).
#
#   browser_test.sh npm WORK_DIR
#       installs playwright-core into WORK_DIR/node from the lock file, when missing
#   browser_test.sh solved|unconfident WORK_DIR FIXTURE CORPUS DICT_DIR SOLVER|- MODEL|-
#       a 2,000-letter slice of CORPUS enciphered with a drawn alphabet and a word of
#       DICT_DIR/8., solved with --seed (solved); or 2,000 letters drawn all alike (unconfident)
#
# Exits 77 (skipped) when Chromium is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
what=$1
work=$2
node_dir=$work/node
mkdir -p "$work"

if [ "$what" = npm ]; then
  mkdir -p "$node_dir"
  if ! cmp -s "$here/package-lock.json" "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
    (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
  echo "playwright-core is in $node_dir/node_modules"
  exit 0
fi

fixture=$3 corpus=$4 dict=$5 solver=$6 model=$7
chromium=${MORVANE_CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ]; then
  echo "SKIPPED: Chromium is not installed ($chromium): apt-get install chromium to run the browser test of the report"
  exit 77
fi

case_dir=$work/$what
rm -rf "$case_dir"
mkdir -p "$case_dir"
cd "$case_dir"
seed=20240613
if [ "$solver" = - ]; then
  echo "morvane-solve is not built: checking the stand-in fixture's report"
  "$fixture" page "$corpus" 2000 "$seed" "$what" report.html run.json
else
  if [ "$what" = solved ]; then
    key=$("$fixture" encipher "$corpus" 2000 "$seed" "$dict/8." cipher.txt truth.txt)
    echo "key word: $key"
  else
    "$fixture" noise 2000 "$seed" cipher.txt
  fi
  model_args=()
  [ "$model" != - ] && model_args=(--model "$model")
  status=0
  MORVANE_DICT_DIR=$dict "$solver" "${model_args[@]}" --seed 1 --threads 2 --top 5 --report report.html --json cipher.txt -o plain.txt \
    > run.json 2> summary.txt || status=$?
  cat summary.txt
  want=0
  [ "$what" = unconfident ] && want=1
  if [ "$status" -ne "$want" ]; then
    echo "FAIL: morvane-solve ended with status $status, expected $want"
    exit 1
  fi
  if [ "$what" = solved ]; then
    # The layout is kept, so the texts line up byte for byte.
    wrong=$(cmp -l plain.txt truth.txt | wc -l || true)
    echo "letters deciphered wrong: $wrong of 2000"
    if [ "$wrong" -gt 200 ]; then
      echo "FAIL: the run did not break the text (under 90% of the letters right)"
      exit 1
    fi
  fi
fi

expect=confident
[ "$what" = unconfident ] && expect=unconfident
MORVANE_NODE_MODULES=$node_dir/node_modules node "$here/browser_check.mjs" --page report.html --json run.json \
  --png "$case_dir/report.png" --expect "$expect" --chromium "$chromium"
