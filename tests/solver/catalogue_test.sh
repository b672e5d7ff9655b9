#!/usr/bin/env bash
# Checks morvane-solve's message catalogues against the sources as they stand: the
# messages are extracted afresh and merged into a copy of each po/<lang>.po, which must
# then hold a translation of every message, none of them fuzzy, each with the same
# numbered parts (%1 .. %9) as its English, and pass msgfmt --check.
#   catalogue_test.sh SOURCE_ROOT
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$root/tools/update_messages" "$work" >/dev/null

# The numbered parts of each message and of its translations, as the set of digits of
# %1 .. %9 ("%%" is a literal percent sign); a plural message is compared with its
# plural English. Entries are read from msgcat's unwrapped output, one field a line or
# continued on lines of their own; the header and untranslated forms are left out.
parts_check='
function parts(s,   i, c, d, seen, out) {
  for (i = 1; i < length(s); i++) {
    if (substr(s, i, 1) != "%") continue
    d = substr(s, i + 1, 1)
    if (d == "%") { i++; continue }
    if (d ~ /[1-9]/) seen[d] = 1
  }
  out = ""
  for (c = 1; c <= 9; c++) if (c in seen) out = out "%" c " "
  return out
}
function unquote(line) { sub(/^[^"]*"/, "", line); sub(/"$/, "", line); return line }
function finish(   k, want, got) {
  if (id != "") {
    want = parts(plural != "" ? plural : id)
    for (k in str) {
      if (str[k] == "") continue
      got = parts(str[k])
      if (got != want)
        printf "numbered parts differ (English: %s; translation%s: %s): %s\n", \
          (want == "" ? "none" : want), (k == "s" ? "" : " form " k), (got == "" ? "none" : got), id
    }
  }
  id = ""; plural = ""; field = ""; split("", str)
}
/^#/ { next }
/^$/ { finish(); next }
/^msgid_plural / { field = "p"; plural = unquote($0); next }
/^msgid / { finish(); field = "i"; id = unquote($0); next }
/^msgstr\[/ { field = substr($0, 8, index($0, "]") - 8); str[field] = unquote($0); next }
/^msgstr / { field = "s"; str["s"] = unquote($0); next }
/^"/ {
  if (field == "i") id = id unquote($0)
  else if (field == "p") plural = plural unquote($0)
  else if (field != "") str[field] = str[field] unquote($0)
}
END { finish() }'

status=0
for po in "$work"/*.po; do
  lang=$(basename "$po" .po)
  # msgfmt counts the messages (the header aside); msgattrib lists them for the reader.
  stats=$(LC_ALL=C msgfmt --statistics --output-file=/dev/null "$po" 2>&1)
  stats=${stats%.}
  if [[ "$stats" == *untranslated* ]]; then
    echo "$lang: $stats; with no translation:"
    msgattrib --untranslated --no-obsolete --no-wrap "$po" | sed '1,/^$/d'
    status=1
  fi
  if [[ "$stats" == *fuzzy* ]]; then
    echo "$lang: $stats; fuzzy (changed English, translation to be checked):"
    msgattrib --only-fuzzy --no-obsolete --no-wrap "$po" | sed '1,/^$/d'
    status=1
  fi
  faults=$(msgcat --no-wrap --no-location "$po" | awk "$parts_check")
  if [ -n "$faults" ]; then
    echo "$lang:"
    echo "$faults"
    status=1
  fi
  if ! msgfmt --check --output-file=/dev/null "$po"; then
    echo "$lang: msgfmt --check fails"
    status=1
  fi
done
[ "$status" = 0 ] && echo "every message translated, no fuzzy entry, the numbered parts kept"
exit "$status"
