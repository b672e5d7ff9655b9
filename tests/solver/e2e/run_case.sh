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

. "$(dirname "$0")/../../e2e/compare_case.sh"
fail=0
compare_case "$case_dir" "$rc" "$work/run" "$work" || fail=1
left=$(find "$work/run" -name '.morvane-*' | head -1)
[ -n "$left" ] && { echo "a temporary file is left: $left"; fail=1; }
exit $fail
