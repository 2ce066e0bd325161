#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format (.clang-format) makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
report="$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run 2>&1 || true)"
files="$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)"
if [[ -n "$files" ]]; then
  while IFS= read -r file; do
    echo "format: $file is not formatted (clang-format -i $file)" >&2
  done <<< "$files"
  exit 1
fi
echo "format: ok"
