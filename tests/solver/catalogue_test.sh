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

# The numbered parts of a message, once each, in order: "%%" is a literal percent sign.
parts_check='
parts() { grep -o "%[%1-9]" | grep -v "^%%$" | sort -u | tr "\n" " "; }
english=${MSGEXEC_MSGID_PLURAL:-$MSGEXEC_MSGID}
[ -z "$MSGEXEC_MSGID" ] && exit 0
want=$(printf "%s" "$english" | parts)
translation=$(cat)
[ -z "$translation" ] && exit 0
got=$(printf "%s" "$translation" | parts)
if [ "$want" != "$got" ]; then
  printf "numbered parts differ (English: %s; translation%s: %s): %s\n" "${want:-none}" \
    "${MSGEXEC_PLURAL_FORM:+ form $MSGEXEC_PLURAL_FORM}" "${got:-none}" "$MSGEXEC_MSGID" >> "$PARTS_FAULTS"
fi
exit 0'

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
  export PARTS_FAULTS="$work/$lang.parts"
  : > "$PARTS_FAULTS"
  msgexec --input="$po" bash -c "$parts_check"
  if [ -s "$PARTS_FAULTS" ]; then
    echo "$lang:"
    cat "$PARTS_FAULTS"
    status=1
  fi
  if ! msgfmt --check --output-file=/dev/null "$po"; then
    echo "$lang: msgfmt --check fails"
    status=1
  fi
done
[ "$status" = 0 ] && echo "every message translated, no fuzzy entry, the numbered parts kept"
exit "$status"
