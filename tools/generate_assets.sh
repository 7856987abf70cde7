#!/bin/sh
# Regenerates every generated asset under Resources/: runs each tools/gen_*.py with
# Debian's Python (it has PIL and numpy) and each tools/gen_*.sh with sh, in name order.
# The match's cards and unit portraits are drawn from the generated unit meshes and
# textures, so those two run after all the others.
set -eu
cd "$(dirname "$0")/.."
PYTHON=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1
LAST="tools/gen_match_cards.py tools/gen_match_portraits.py"
run() {
    echo "== $1"
    case "$1" in
        *.py) "$PYTHON" "$1" ;;
        *.sh) sh "$1" ;;
    esac
}
for script in $(ls tools/gen_*.py tools/gen_*.sh 2>/dev/null | LC_ALL=C sort); do
    case " $LAST " in
        *" $script "*) continue ;;
    esac
    run "$script"
done
for script in $LAST; do
    run "$script"
done
