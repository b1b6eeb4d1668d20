#!/usr/bin/env python3
"""Keeps numbers-to-text going through engine/core/NumberText.h.

The browser build's standard library has no floating-point std::from_chars or
std::to_chars, and a call to them compiles on the desktop and fails only there.
engine::FromChars and engine::ToChars take integers and floating-point numbers
alike, so the game's code calls those, always.

    check_number_text.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

CALL = re.compile(r'\bstd::(from_chars|to_chars)\s*\(')
FOLDERS = ("engine", "game", "sdk", "app")
ALLOWED = {"engine/core/NumberText.h", "engine/core/NumberText.cpp"}


def main():
    root = Path(sys.argv[1])
    problems = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            name = path.relative_to(root).as_posix()
            if name in ALLOWED:
                continue
            for number, line in enumerate(path.read_text().splitlines(), 1):
                if CALL.search(line):
                    problems.append(f"{name}:{number}: calls std::{CALL.search(line).group(1)}; "
                                    "use engine::FromChars / engine::ToChars (engine/core/NumberText.h)")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
