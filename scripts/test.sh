#!/usr/bin/env bash
# Sets up, builds and runs every test suite. Optional: a preset name and
# extra ctest arguments (scripts/test.sh asan-ubsan -L strings).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
scripts/setup.sh "$preset"
ctest --preset "$preset" "$@"
