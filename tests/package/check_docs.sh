#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed documents against the program: every option that `ruvo --help` names is in the
# English and the Japanese manual page and in the bash completion; the manual pages format without
# a warning; the metainfo and the menu entry pass their validators.
#
#   tests/package/check_docs.sh PROGRAM BUILD_DIR SOURCE_DIR
set -uo pipefail
program="$1"
build="$2"
src="$3"
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

man_en="$build/packaging/man/ruvo.1"
man_ja="$build/packaging/man/ja/ruvo.1"
completion="$src/packaging/ruvo.bash-completion"

options="$(LC_ALL=C.UTF-8 LANG=C.UTF-8 "$program" --help | grep -oE -- '(^|[ ,])--?[a-z][a-z0-9-]*' |
           sed 's/^[ ,]*//' | sort -u)"
[ "$(echo "$options" | wc -l)" -ge 10 ] || fail "too few options read from --help: $options"
for o in $options; do
  # The manual pages write each '-' of an option as '\-'.
  escaped="${o//-/\\-}"
  grep -qF -- "$escaped" "$man_en" || fail "$o is not in the English manual page"
  grep -qF -- "$escaped" "$man_ja" || fail "$o is not in the Japanese manual page"
  grep -qE -- "(^|[ '])$o([ ']|$)" "$completion" || fail "$o is not in the bash completion"
done

# The completion offers the options and the values of an option, as bash runs it.
complete_words() { # words... -> what the completion offers for the last word
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _ruvo; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$completion" "$@"
}
[ "$(complete_words ruvo --corr | tr '\n' ' ')" = "--correction " ] ||
  fail "completion of --corr: $(complete_words ruvo --corr | tr '\n' ' ')"
[ "$(complete_words ruvo --format "" | tr '\n' ' ')" = "record tsv " ] ||
  fail "completion of --format's value: $(complete_words ruvo --format "" | tr '\n' ' ')"

# groff's warnings, as lintian reads them (man --warnings).
for page in "$man_en" "$man_ja"; do
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
  # Japanese has no blanks to break a line at: groff's line-breaking warnings are left to the
  # pager there (lintian does not report them either); any other warning is a fault.
  [ "$page" = "$man_ja" ] && warnings="$(grep -vE "can't break line|cannot adjust line" <<<"$warnings")"
  [ -z "$warnings" ] || fail "$page: $warnings"
done

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$build"/packaging/*.metainfo.xml >"$build/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$build/appstream.log")"
else
  fail "appstreamcli is not installed (Debian: appstream)"
fi
if command -v desktop-file-validate >/dev/null; then
  out="$(desktop-file-validate "$src/packaging/ruvo.desktop" 2>&1)" || fail "desktop-file-validate: $out"
else
  fail "desktop-file-validate is not installed (Debian: desktop-file-utils)"
fi

[ "$fails" -eq 0 ] && echo "ok: $(echo "$options" | wc -l) options documented and completed"
[ "$fails" -eq 0 ]
