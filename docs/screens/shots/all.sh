#!/usr/bin/env bash
# Redraws every picture in docs/screens from its script. Run from the top of the checkout after
# ./dev build:  bash docs/screens/shots/all.sh
# HEXSTACK_BIN and HEXSTACK_CONTENT name another binary and content folder (the test that runs
# every script uses them from a folder of its own).
set -euo pipefail
B="${HEXSTACK_BIN:-build/release/hexstack}"
C="${HEXSTACK_CONTENT:-content}"
run() { "$B" --headless --fast --seed 7 --content "$C" "$@"; }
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
d="$(fresh)"
run --dev --data-dir "$d" --script docs/screens/shots/setup-level-30.txt > /dev/null
run --data-dir "$d" --script docs/screens/shots/colour-symbols.txt
run --dev --data-dir "$(fresh)" --script docs/screens/shots/new-elements.txt
d="$(fresh)"
run --dev --data-dir "$d" --script docs/screens/shots/setup-story.txt
run --data-dir "$d" --script docs/screens/shots/story.txt
run --dev --data-dir "$(fresh)" --script docs/screens/shots/story-rooms.txt
run --dev --data-dir "$(fresh)" --script docs/screens/shots/booster-lessons.txt
run --dev --data-dir "$(fresh)" --script docs/screens/shots/story-tutorials.txt
# The in-house ads beside a local server of their own (its creatives are the ones the build made).
S="${HEXSTACK_DEVSERVER:-$(dirname "$B")/tools/devserver/hexstack-devserver}"
d="$(fresh)"
coproc SERVER { exec "$S" --db "$d/devserver.db" --exit-with-stdin 2> /dev/null; }
read -r listening <&"${SERVER[0]}"
run --data-dir "$d" --backend "http://127.0.0.1:${listening##*:}" --script docs/screens/shots/inhouse-ads.txt
eval "exec ${SERVER[1]}>&-"
wait "$SERVER_PID"
