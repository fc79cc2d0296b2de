#!/usr/bin/env python3
"""Fails when an include crosses a forbidden line between the layers.

engine/    may include only engine/ and third-party headers (never SDL, never the game)
game dirs  may include engine/ and each other, never SDL and never platform/
platform/  may include engine/ and SDL, never the game
app/       may include anything

Inside the game two rooms are leaves: puzzle/sim/ (the simulator) and puzzle/leveltools/ (the level
baker and checker) serve the command line and the tools, so no other game file includes them.
"""
import re
import sys
from pathlib import Path

GAME = {"shell", "puzzle", "progress", "story", "tutorial", "ui", "ads", "tracking",
        "backend", "notifications", "audio"}
LEAVES = ("puzzle/sim/", "puzzle/leveltools/")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def layer_of(rel: Path) -> str:
    return rel.parts[0] if rel.parts else ""


def is_sdl(name: str) -> bool:
    return name.startswith("SDL") or "/SDL" in name or name.startswith("SDL2/")


def main() -> int:
    src = Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp"):
            continue
        rel = path.relative_to(src)
        layer = layer_of(rel)
        for lineno, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            target = name.split("/")[0]
            where = f"{rel}:{lineno}: includes <{name}>"
            if layer == "engine":
                if is_sdl(name):
                    faults.append(f"{where}: the engine must not use SDL")
                elif target in GAME or target in ("platform", "app"):
                    faults.append(f"{where}: the engine must not depend on the game, platform or app")
            elif layer in GAME:
                if is_sdl(name):
                    faults.append(f"{where}: game code must not use SDL")
                elif target in ("platform", "app"):
                    faults.append(f"{where}: game code reaches the platform only through engine interfaces")
                else:
                    leaf = next((l for l in LEAVES if name.startswith(l)), None)
                    if leaf and not rel.as_posix().startswith(leaf):
                        faults.append(f"{where}: {leaf} is a leaf: only the app and the tools include it")
            elif layer == "platform":
                if target in GAME or target == "app":
                    faults.append(f"{where}: the platform must not depend on the game or the app")
    for f in faults:
        print(f)
    if faults:
        print(f"layering check: {len(faults)} forbidden include(s)")
        return 1
    print("layering check: clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
