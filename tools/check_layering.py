#!/usr/bin/env python3
"""Holds the build's library graph to the include graph.

Every library of ours is one folder. Its declared dependencies (written by CMake
to module_graph.txt: "name folder dep..." a line) must be exactly the folders its
sources include, the graph must have no cycle, the game, the stand-ins and
the executable must not reach the libraries the engine wraps, and the game sees
the engine through its view, not the plumbing of engine/core/Engine.h.

    check_layering.py BUILD_DIR/module_graph.txt SOURCE_DIR
"""
import re
import sys
from pathlib import Path

OUR_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]([^>"]+)[>"]', re.M)
# What only the engine may touch: the window and GL, physics, navigation.
WRAPPED = re.compile(r'^(SDL|epoxy/|GL|GLES|bullet/|bt[A-Z]|Bullet|LinearMath|Detour|Recast|DetourCrowd)')
OUTSIDE_ENGINE = ("game", "sdk", "app")
# The whole engine, modules and build plumbing included: the app wires it, game code
# sees engine/core/EngineView.h.
ENGINE_PLUMBING = "engine/core/Engine.h"


def read_graph(path):
    modules = {}
    for line in Path(path).read_text().splitlines():
        words = line.split()
        if words:
            modules[words[0]] = (words[1], words[2:])
    return modules


def sources_of(source_dir, folder):
    directory = source_dir / folder
    return sorted(p for p in directory.iterdir() if p.suffix in (".h", ".cpp") and p.is_file())


def find_cycle(declared):
    done = set()

    def visit(name, path):
        for dep in sorted(declared[name]):
            if dep in path:
                return path[path.index(dep):] + [dep]
            if dep not in done:
                found = visit(dep, path + [dep])
                if found:
                    return found
        done.add(name)
        return None

    for name in sorted(declared):
        if name not in done:
            found = visit(name, [name])
            if found:
                return found
    return None


def main():
    graph_file, source_dir = Path(sys.argv[1]), Path(sys.argv[2])
    modules = read_graph(graph_file)
    by_folder = {folder: name for name, (folder, _) in modules.items()}
    declared = {name: {d for d in deps if d in modules} for name, (_, deps) in modules.items()}
    problems = []

    for name, (folder, _) in sorted(modules.items()):
        included = {}
        for source in sources_of(source_dir, folder):
            text = source.read_text()
            for header in OUR_INCLUDE.findall(text):
                target = by_folder.get(str(Path(header).parent))
                if target and target != name:
                    included.setdefault(target, source.relative_to(source_dir))
            if folder.split("/")[0] == "game" and ENGINE_PLUMBING in OUR_INCLUDE.findall(text):
                problems.append(f"{source.relative_to(source_dir)} includes {ENGINE_PLUMBING}: game code sees EngineView.h")
            if folder.split("/")[0] in OUTSIDE_ENGINE:
                for header in ANY_INCLUDE.findall(text):
                    if WRAPPED.match(header):
                        problems.append(f"{source.relative_to(source_dir)} includes <{header}>: only the engine wraps it")
        for target in sorted(set(included) - declared[name]):
            problems.append(f"{name} does not declare {target}, which {included[target]} includes")
        for target in sorted(declared[name] - set(included)):
            problems.append(f"{name} declares {target} but includes nothing from {modules[target][0]}/")

    cycle = find_cycle(declared)
    if cycle:
        problems.append("the library graph has a cycle: " + " -> ".join(cycle))

    for problem in problems:
        print(problem)
    print(f"{len(modules)} libraries checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
