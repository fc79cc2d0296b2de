#!/usr/bin/env bash
# Redraws every picture in docs/screens from its script. Run from the top of the checkout after
# ./dev build:  bash docs/screens/shots/all.sh
set -euo pipefail
B=build/release/hexstack
run() { "$B" --headless --fast --seed 7 "$@"; }
fresh() { mktemp -d; }
level7() {  # a data folder with a player at level 7 and coins, through the developer controls
    local d
    d="$(fresh)"
    run --dev --data-dir "$d" --script docs/screens/shots/setup-level-7.txt > /dev/null
    echo "$d"
}
run --data-dir "$(fresh)" --script docs/screens/first-level.txt
d="$(level7)"
run --data-dir "$d" --script docs/screens/shots/home-and-level.txt
run --ads fill=1 --data-dir "$d" --script docs/screens/shots/daily-rewards.txt
run --data-dir "$(fresh)" --script docs/screens/shots/win-and-lose.txt
run --data-dir "$(level7)" --script docs/screens/shots/settings.txt
run --data-dir "$(level7)" --script docs/screens/shots/weekly-quests.txt
run --ads fill=1 --data-dir "$(fresh)" --script docs/screens/shots/ad-card.txt
run --data-dir "$(fresh)" --script docs/screens/shots/clear-burst.txt
bash docs/screens/shots/full-board.sh
