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

. "$(dirname "$0")/compare_case.sh"
compare_case "$case_dir" "$rc" "$work" "$work"
