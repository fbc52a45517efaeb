#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/add-spdx.sh where git is missing (a bare machine) lists the files
# itself: it must skip git's folder, whose sample hooks lack the line, and the
# build folders, and write into neither.
# Usage: check-spdx-without-git.sh ADD_SPDX_SCRIPT
set -euo pipefail
tree=$(mktemp -d)
tool=$(mktemp -d) # a git that fails, as none would answer
trap 'rm -rf "$tree" "$tool"' EXIT
mkdir -p "$tree/scripts" "$tree/.git/hooks" "$tree/build-deb"
cp "$1" "$tree/scripts/add-spdx.sh"
printf '#!/bin/sh\nexit 1\n' >"$tool/git"
chmod +x "$tool/git"
printf '#!/bin/sh\necho sample\n' >"$tree/.git/hooks/pre-commit.sample"
printf '#!/bin/sh\necho generated\n' >"$tree/build-deb/generated.sh"
printf '// SPDX-License-Identifier: GPL-3.0-or-later\nint a;\n' >"$tree/a.cpp"
printf '#!/bin/sh\necho b\n' >"$tree/b.sh"
hook=$(cat "$tree/.git/hooks/pre-commit.sample")
generated=$(cat "$tree/build-deb/generated.sh")

status=0
PATH="$tool:$PATH" "$tree/scripts/add-spdx.sh" --check 2>"$tool/missing" || status=$?
[ "$status" -eq 1 ] || { echo "--check exited with $status, not 1" >&2; exit 1; }
[ "$(cat "$tool/missing")" = "b.sh: no 'SPDX-License-Identifier: GPL-3.0-or-later' line at the top" ] ||
  { echo "--check named other files:" >&2; cat "$tool/missing" >&2; exit 1; }

PATH="$tool:$PATH" "$tree/scripts/add-spdx.sh"
PATH="$tool:$PATH" "$tree/scripts/add-spdx.sh" --check
[ "$(sed -n 2p "$tree/b.sh")" = "# SPDX-License-Identifier: GPL-3.0-or-later" ] ||
  { echo "b.sh did not get the line" >&2; exit 1; }
[ "$(cat "$tree/.git/hooks/pre-commit.sample")" = "$hook" ] || { echo "a git hook was written" >&2; exit 1; }
[ "$(cat "$tree/build-deb/generated.sh")" = "$generated" ] || { echo "a build file was written" >&2; exit 1; }
