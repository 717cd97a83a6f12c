#!/usr/bin/env bash
# Validates the desktop entry, then installs the build into a scratch prefix and checks that the
# program, entry, icon and backup file type land where desktops look for them.
# Usage: check-install.sh <source-dir> <build-dir>
set -euo pipefail
src="$1"
build="$2"
desktop-file-validate "$src/data/org.tobaru.Tobaru.desktop"
xmllint --noout "$src/data/org.tobaru.Tobaru.xml"

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tobaru share/applications/org.tobaru.Tobaru.desktop \
  share/icons/hicolor/scalable/apps/org.tobaru.Tobaru.svg share/mime/packages/org.tobaru.Tobaru.xml; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/org.tobaru.Tobaru.desktop"
# The install refreshed the prefix's MIME database: backups are known by their extension.
grep -q '^application/x-tobaru-backup:\*\.tobaru$' "$prefix/share/mime/globs" || {
  echo "the MIME database doesn't know *.tobaru" >&2
  exit 1
}
