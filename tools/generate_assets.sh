#!/bin/sh
# Regenerates every generated asset under Resources/: runs each tools/gen_*.py with
# Debian's Python (it has PIL and numpy) and each tools/gen_*.sh with sh, in name order.
set -eu
cd "$(dirname "$0")/.."
PYTHON=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1
for script in $(ls tools/gen_*.py tools/gen_*.sh 2>/dev/null | LC_ALL=C sort); do
    echo "== $script"
    case "$script" in
        *.py) "$PYTHON" "$script" ;;
        *.sh) sh "$script" ;;
    esac
done
