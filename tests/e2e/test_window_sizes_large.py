"""Full screen at the desktop's size on 2560 x 1440 and 3840 x 2160 screens; see
window_sizes.py.

Usage: /usr/bin/python3 tests/e2e/test_window_sizes_large.py <path-to-clangambit> <artifact-dir>
(run from the repository root).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import run  # noqa: E402
from window_sizes import full_screen_run  # noqa: E402


def scenario(checks, _xvfb, binary, artifacts):
    full_screen_run(checks, binary, artifacts, 2560, 1440)
    full_screen_run(checks, binary, artifacts, 3840, 2160)


if __name__ == "__main__":
    run(scenario)
