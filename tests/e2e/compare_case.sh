# The comparison of a golden case with its run, for the runners of tests/e2e/ and
# tests/solver/e2e/ to source: compare_case CASE_DIR RC RUN_DIR STREAMS_DIR checks the
# status against expected.rc (missing means 0), the streams STREAMS_DIR/.out and .err
# against expected.out and expected.err (missing means empty), each file of
# expected_files/ against the file of that name in RUN_DIR, and that no name listed in
# absent_files stands in RUN_DIR. Prints what differs; returns 1 when anything does.
compare_case() {
  local case_dir=$1 rc=$2 run=$3 streams=$4 fail=0 want_rc=0 want f name stream
  [ -f "$case_dir/expected.rc" ] && want_rc=$(tr -d ' \n' < "$case_dir/expected.rc")
  if [ "$rc" != "$want_rc" ]; then
    echo "status $rc, expected $want_rc"; fail=1
  fi
  for stream in out err; do
    want="$case_dir/expected.$stream"
    [ -f "$want" ] || want=/dev/null
    if ! cmp -s "$want" "$streams/.$stream"; then
      echo "standard $stream differs:"; cmp "$want" "$streams/.$stream"
      echo "--- got:"; od -c "$streams/.$stream" | head -20
      fail=1
    fi
  done
  if [ -d "$case_dir/expected_files" ]; then
    for f in "$case_dir/expected_files"/*; do
      name=$(basename "$f")
      if ! cmp -s "$f" "$run/$name"; then
        echo "file $name differs:"; cmp "$f" "$run/$name"; fail=1
      fi
    done
  fi
  if [ -f "$case_dir/absent_files" ]; then
    while IFS= read -r name; do
      [ -n "$name" ] && [ -e "$run/$name" ] && { echo "file $name should not exist"; fail=1; }
    done < "$case_dir/absent_files"
  fi
  return $fail
}
