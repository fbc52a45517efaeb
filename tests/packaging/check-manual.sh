#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The user manual is written as well-formed (polyglot) HTML so that it can be
# checked as XML; every page-local link and picture it names must exist.
# Usage: check-manual.sh MANUAL
set -euo pipefail
manual=$1
dir=$(dirname "$manual")
xmllint --noout "$manual"
status=0
ids=$(xmllint --xpath '//@id' "$manual" 2>/dev/null | sed -n 's/.*id="\([^"]*\)".*/\1/p')
for target in $(xmllint --xpath '//img/@src | //a/@href' "$manual" 2>/dev/null |
                sed -n 's/.*\(src\|href\)="\([^"]*\)".*/\2/p'); do
  case $target in
    http://* | https://* | mailto:*) ;;
    \#*) grep -qx "${target#\#}" <<<"$ids" || { echo "no anchor $target" >&2; status=1; } ;;
    *) [ -e "$dir/$target" ] || { echo "missing $target" >&2; status=1; } ;;
  esac
done
exit "$status"
