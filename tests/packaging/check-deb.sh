#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks one Debian package's control fields and file list.
# Usage: check-deb.sh DEB_DIR PACKAGE VERSION EXPECTED_LIST DEPENDENCY...
#   Every DEPENDENCY must be in Depends, and every library the programs link
#   must come from a package in Depends.
set -euo pipefail
dir=$1 package=$2 version=$3 expected=$4
shift 4
deb=$(ls "$dir/${package}_${version}_"*.deb)
fail() { echo "$package: $*" >&2; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -gt 2 ] || fail "the Description has no long text"
dpkg-deb --info "$deb" md5sums >/dev/null || fail "no md5sums in the control archive"

# Package names in Depends, without versions or alternatives.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | sed '/^$/d' | sort -u)
for dependency in "$@"; do
  grep -qx "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $(field Depends)"
done

# Every library a program links directly must come from a package it depends on.
# With merged /usr a library may be recorded under /lib or /usr/lib.
owner_of() {
  local path candidate
  for path in "$1" "$(readlink -f "$1")"; do
    for candidate in "$path" "${path#/usr}" "/usr$path"; do
      dpkg -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return 0
    done
  done
  return 1
}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for program in "$root"/usr/bin/*; do
  name=$(basename "$program")
  resolved=$(ldd "$program")
  ! grep -F 'not found' <<<"$resolved" >&2 || fail "$name needs libraries that are not found"
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(awk -v lib="$library" '$1 == lib { print $3 }' <<<"$resolved")
    owner=$(owner_of "$path") || fail "no package holds $path, which $name needs"
    grep -qx "$owner" <<<"$depends" || fail "$name needs $library from $owner, which is not in Depends"
  done
done

# Contents: the expected files under /usr, owned by root, with Debian's modes.
listing=$(dpkg-deb --contents "$deb")
diff -u <(sed 's|^|./usr/|' "$expected") <(awk '$1 ~ /^-/ { print $6 }' <<<"$listing" | LC_ALL=C sort) ||
  fail "the package's files differ from $expected (- expected, + packaged)"
awk '$2 != "root/root" { print "not owned by root: " $6; bad = 1 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "directory mode " $1 ": " $6; bad = 1 }
     $1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { print "program mode " $1 ": " $6; bad = 1 }
     $1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print "file mode " $1 ": " $6; bad = 1 }
     END { exit bad }' <<<"$listing" >&2 || fail "wrong owners or modes in the package"
