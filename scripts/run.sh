#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kestrow and plays the file named, or a sample clip made on first use.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$("$root/scripts/release-build.sh")

clip=${1:-$("$root/scripts/sample-clip.sh")}
exec "$build/kestrow/kestrow" "$clip"
