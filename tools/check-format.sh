#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file is not as .clang-format would write it.
# `clang-format -i FILE...` rewrites them. The style is pinned to clang-format 14 (Debian 12);
# another version may format some lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed (tools/install-deps.sh)" >&2; exit 1; }
version=$(clang-format --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
[ "$version" = 14 ] || echo "check-format: clang-format $version, not 14: differences may be the version's" >&2

# A broken .clang-format would otherwise show as every file differing.
clang-format --style=file --dump-config engine/Node.cpp >/dev/null

folders=(base model engine backends testing persist shell table daily core dialogs app solver tools tests bench fuzz)
# The tracked files in a clone; every file in an exported tree (no .git), which has no others.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- "${folders[@]}" | grep -E '\.(cpp|h)$')
else
  mapfile -t files < <(find "${folders[@]}" -path '*/node_modules' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "check-format: no C++ files found" >&2; exit 1; }

# One clang-format per file, so that the list names exactly the files that differ.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$(nproc)" sh -c 'clang-format --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' sh | sort)

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: ${#unformatted[@]} of ${#files[@]} files are not formatted:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "fix with: clang-format -i FILE... (see the changes with clang-format --dry-run FILE)" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} files are formatted"
