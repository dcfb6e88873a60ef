#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kestrow for release and makes its Debian package with CPack; prints the package's
# path as its last line. Install it with: sudo apt install ./kestrow_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$("$root/scripts/release-build.sh")
# CPack names each package it made in the line "CPack: - package: <path> generated."
out=$(cd "$build" && cpack --config CPackConfig.cmake -B "$build/deb")
printf '%s\n' "$out" >&2
package=$(printf '%s\n' "$out" | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
[ -f "$package" ] || { echo "package.sh: CPack made no package" >&2; exit 1; }
echo "$package"
