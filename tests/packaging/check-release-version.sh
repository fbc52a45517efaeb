#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The newest release in the AppStream metadata and the top entry of the
# package's changelog must both be the version being built.
# Usage: check-release-version.sh VERSION METAINFO CHANGELOG
set -euo pipefail
version=$1 metainfo=$2 changelog=$3
status=0
released=$(xmllint --xpath 'string(//releases/release[1]/@version)' "$metainfo")
[ "$released" = "$version" ] || { echo "$metainfo: newest release $released, building $version" >&2; status=1; }
logged=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "$logged" = "$version" ] || { echo "$changelog: top entry $logged, building $version" >&2; status=1; }
exit "$status"
