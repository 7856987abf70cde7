"""Full screen at the desktop's size on 800 x 600, 1280 x 720 (there Alt+Enter to a window
and back) and 1920 x 1080 screens (on the last from the main menu to the first turn, by
clicks), and a resizable window dragged to another size; see window_sizes.py.

Usage: /usr/bin/python3 tests/e2e/test_window_sizes.py <path-to-clangambit> <artifact-dir>
(run from the repository root).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import run  # noqa: E402
from window_sizes import full_screen_run, resized_run  # noqa: E402


def scenario(checks, _xvfb, binary, artifacts):
    full_screen_run(checks, binary, artifacts, 800, 600)
    full_screen_run(checks, binary, artifacts, 1280, 720, alt_enter=True)
    full_screen_run(checks, binary, artifacts, 1920, 1080, to_first_turn=True)
    resized_run(checks, binary, artifacts)


if __name__ == "__main__":
    run(scenario)
