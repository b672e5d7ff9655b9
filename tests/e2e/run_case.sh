#!/usr/bin/env bash
# Runs one golden case of tests/e2e/: the binary in a scratch folder with the case's
# arguments, answers and files; compares status, both streams and files byte by byte.
#
# A case folder holds: args (one argument a line), and optionally stdin, env (KEY=VALUE
# lines), files/ (copied into the scratch folder first), expected.out, expected.err
# (missing means empty), expected.rc (missing means 0), expected_files/ (each must match
# the file of that name afterwards) and absent_files (names that must not exist).
set -u
bin=$1
case_dir=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

[ -d "$case_dir/files" ] && cp -a "$case_dir/files/." "$work/"
args=()
if [ -f "$case_dir/args" ]; then
  while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done < "$case_dir/args"
fi
envs=()
if [ -f "$case_dir/env" ]; then
  while IFS= read -r line || [ -n "$line" ]; do [ -n "$line" ] && envs+=("$line"); done < "$case_dir/env"
fi
stdin=/dev/null
[ -f "$case_dir/stdin" ] && stdin="$case_dir/stdin"

(cd "$work" && env -u MORVANE_CONSOLE "${envs[@]}" "$bin" "${args[@]}" < "$stdin" > "$work/.out" 2> "$work/.err")
rc=$?

fail=0
want_rc=0
[ -f "$case_dir/expected.rc" ] && want_rc=$(tr -d ' \n' < "$case_dir/expected.rc")
if [ "$rc" != "$want_rc" ]; then
  echo "status $rc, expected $want_rc"; fail=1
fi
for stream in out err; do
  want="$case_dir/expected.$stream"
  [ -f "$want" ] || want=/dev/null
  if ! cmp -s "$want" "$work/.$stream"; then
    echo "standard $stream differs:"; cmp "$want" "$work/.$stream"
    echo "--- got:"; od -c "$work/.$stream" | head -20
    fail=1
  fi
done
if [ -d "$case_dir/expected_files" ]; then
  for f in "$case_dir/expected_files"/*; do
    name=$(basename "$f")
    if ! cmp -s "$f" "$work/$name"; then
      echo "file $name differs:"; cmp "$f" "$work/$name"; fail=1
    fi
  done
fi
if [ -f "$case_dir/absent_files" ]; then
  while IFS= read -r name; do
    [ -n "$name" ] && [ -e "$work/$name" ] && { echo "file $name should not exist"; fail=1; }
  done < "$case_dir/absent_files"
fi
exit $fail
