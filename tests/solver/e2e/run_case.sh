#!/usr/bin/env bash
# Runs one golden case of tests/solver/e2e/: morvane-solve in a scratch folder with the
# case's arguments, input and files, the test model as the only file of $MORVANE_DICT_DIR;
# compares status and both streams byte by byte, and the files the case lists.
#
# A case folder holds: args (one argument a line), and optionally stdin, files/ (copied
# into the scratch folder first), expected.out, expected.err (missing means empty),
# expected.rc (missing means 0), expected_files/ (each must match the file of that name
# afterwards) and absent_files (names that must not exist).
set -u
bin=$1
model=$2
case_dir=$3
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

mkdir "$work/.dict"
ln -s "$model" "$work/.dict/russian.model"
mkdir "$work/run"
[ -d "$case_dir/files" ] && cp -a "$case_dir/files/." "$work/run/"
args=()
if [ -f "$case_dir/args" ]; then
  while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done < "$case_dir/args"
fi
stdin=/dev/null
[ -f "$case_dir/stdin" ] && stdin="$case_dir/stdin"

(cd "$work/run" && MORVANE_DICT_DIR="$work/.dict" "$bin" "${args[@]}" < "$stdin" > "$work/.out" 2> "$work/.err")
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
    echo "standard $stream differs:"; diff "$want" "$work/.$stream" | head -20
    fail=1
  fi
done
if [ -d "$case_dir/expected_files" ]; then
  for f in "$case_dir/expected_files"/*; do
    name=$(basename "$f")
    if ! cmp -s "$f" "$work/run/$name"; then
      echo "file $name differs:"; cmp "$f" "$work/run/$name"; fail=1
    fi
  done
fi
if [ -f "$case_dir/absent_files" ]; then
  while IFS= read -r name; do
    [ -n "$name" ] && [ -e "$work/run/$name" ] && { echo "file $name should not exist"; fail=1; }
  done < "$case_dir/absent_files"
fi
left=$(find "$work/run" -name '.morvane-*' | head -1)
[ -n "$left" ] && { echo "a temporary file is left: $left"; fail=1; }
exit $fail
