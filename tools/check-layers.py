#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not reach.

The allowed graph is written once, in docs/ARCHITECTURE.md, as the fenced block marked
`layers`: one line per folder, "folder: the folders it may include directly". A folder may
include its own headers and those of every folder it reaches through the graph. Files in
folders the graph does not name (tests, benchmarks) are not checked.

Usage: tools/check-layers.py [SOURCE_ROOT]
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_graph(document: pathlib.Path) -> dict[str, list[str]]:
    block = re.search(r"^```layers\n(.*?)^```", document.read_text(), re.M | re.S)
    if not block:
        sys.exit(f"{document}: no ```layers block")
    graph: dict[str, list[str]] = {}
    for number, line in enumerate(block.group(1).splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, _, below = line.partition(":")
        graph[folder.strip()] = below.split()
    for folder, below in graph.items():
        for name in below:
            if name not in graph:
                sys.exit(f"{document}: {folder} names {name}, which has no line of its own")
    return graph


def reachable(graph: dict[str, list[str]]) -> dict[str, set[str]]:
    closure: dict[str, set[str]] = {}

    def visit(folder: str, path: tuple[str, ...]) -> set[str]:
        if folder in path:
            sys.exit("the layer graph has a cycle: " + " -> ".join(path + (folder,)))
        if folder not in closure:
            seen = {folder}
            for name in graph[folder]:
                seen |= visit(name, path + (folder,))
            closure[folder] = seen
        return closure[folder]

    for folder in graph:
        visit(folder, ())
    return closure


def layer_of(relative: str, folders: list[str]) -> str | None:
    # The longest folder that holds the path, so "backends/sdl/X.h" is backends/sdl.
    best = None
    for folder in folders:
        if relative.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1])
    graph = read_graph(root / "docs" / "ARCHITECTURE.md")
    closure = reachable(graph)
    folders = list(graph)
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        if relative.startswith(("build", ".git/")):
            continue
        layer = layer_of(relative, folders)
        if layer is None:
            continue
        text = path.read_text(errors="replace")
        for match in INCLUDE.finditer(text):
            target = layer_of(match.group(1), folders)
            if target is not None and target not in closure[layer]:
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{relative}:{line}: {layer} may not include {match.group(1)} ({target})")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) against the layers of docs/ARCHITECTURE.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
