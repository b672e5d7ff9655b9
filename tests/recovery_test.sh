#!/usr/bin/env bash
# Mode d on real prose, eight texts a case: the key word is recovered (or one with the
# same relative shifts, which deciphers alike) at 3,000 letters, and at 5,000 letters at
# least 90% of the letters come out right on average for key lengths 7 and 12. With a
# key of 3 letters single-letter likelihoods confuse letters of close frequency, and two
# of the eight texts give another word.
set -euo pipefail
bin=$1 dicts=$2 corpus=$3
recovery="$(dirname "$0")/../tools/recovery"
fail=0
check() {  # letters key_len trials min_keys min_average_right
  local summary keys right
  summary=$(bash "$recovery" "$bin" "$dicts" "$corpus" "$1" "$2" "$3" | tail -n 1)
  echo "$summary"
  keys=${summary#*keys=}; keys=${keys%%/*}
  right=${summary#*right_avg=}; right=${right%% *}
  if ((keys < $4 || right < $5)); then
    echo "  expected at least $4 of $3 keys and $5% of the letters right on average"; fail=1
  fi
}
check 3000 3 8 6 0
check 3000 7 8 8 0
check 3000 12 8 8 0
check 5000 7 8 8 90
check 5000 12 8 8 90
exit $fail
