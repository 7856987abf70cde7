#!/bin/sh
# Runs a command under a private Xvfb server of its own. The server picks a free display
# itself (-displayfd), so tests started together never share one; -noreset keeps it from
# resetting when its last client leaves (it may then refuse the next). XVFB_SCREEN gives
# the screen's size and depth (default 1280x1024x24).
set -u
fifo=$(mktemp -u /tmp/xvfb-display.XXXXXX)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -f "$fifo"' EXIT INT TERM
read -r display < "$fifo"
if [ -z "$display" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$display" "$@"
