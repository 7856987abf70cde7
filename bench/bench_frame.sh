#!/bin/sh
# The frame loop's cost: the real game at its splash and menu against a minimal SDL 1.2
# OpenGL program, each for 10 s under its own Xvfb.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
exec /usr/bin/python3 "$here/frame_bench.py" "$build"
