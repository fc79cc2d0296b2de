#!/usr/bin/env bash
# Level 30 late in a game, every open cell but two holding a tall stack (tops chosen so that no two
# neighbours match, so nothing merges), drawn at five window sizes: 480x800, 540x960, 720x1280,
# 1080x1920 and a 960x600 landscape window. Every count stays readable and nothing sits under the
# bars. Run from the top of the checkout after ./dev build:
#   bash docs/screens/shots/full-board.sh
set -euo pipefail
B="${HEXSTACK_BIN:-build/release/hexstack}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "${HEXSTACK_CONTENT:-content}" "$work/content"
python3 - "$work/content/Level/Level 30.json" <<'PY'
import json, sys
path = sys.argv[1]
level = json.load(open(path))
cells = level["board"]["cells"]
top = {}
open_cells = [c for c in cells if c["type"] == 0]
for n, c in enumerate(open_cells[:-2]):
    taken = {top[m] for m in c["neighbors"] if m in top}
    k = next(k for k in range(6) if k not in taken)
    top[c["id"]] = k
    lower = [(k + 1 + n) % 6] * (2 + n % 4) + [(k + 3) % 6] * (n % 3)
    c["pieces"] = " ".join(str(x) for x in lower + [k] * (1 + (n * 3) % 8))
json.dump(level, open(path, "w"), indent=2)
PY
"$B" --headless --fast --seed 7 --content "$work/content" --data-dir "$work/setup" --dev \
    --script docs/screens/shots/setup-level-30.txt
# Each run starts at home with hammers to spend, so the story opens; the back key leaves it.
for size in 480x800 540x960 720x1280 1080x1920 960x600; do
    cp -r "$work/setup" "$work/$size"
    printf 'wait 14\nexpect story.screen.repairMode true\nkey Back\nwait 1\ntap ui:Play\nwait 4\nexpect ui.top GameplayUI\nscreenshot docs/screens/level30-full-%s.png\n' \
        "$size" > "$work/shot.txt"
    "$B" --headless --fast --seed 7 --size "$size" --content "$work/content" --data-dir "$work/$size" \
        --script "$work/shot.txt"
done
