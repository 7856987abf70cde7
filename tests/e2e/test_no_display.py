"""Without any X display the game says so and ends at once: it never runs invisibly.

Runs without Xvfb. Usage: test_no_display.py GAME-BINARY [ARTIFACT-DIR]
"""
import os
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# (name, changes to the environment, text the message must hold)
CASES = [
    ("DISPLAY unset", {"DISPLAY": None}, "Error: cannot open the display (DISPLAY is not set): "),
    ("DISPLAY empty", {"DISPLAY": ""}, "Error: cannot open the display (DISPLAY is not set): "),
    ("DISPLAY names no server", {"DISPLAY": ":4243"}, 'Error: cannot open the display ":4243": '),
    ("a driver without OpenGL asked for", {"DISPLAY": None, "SDL_VIDEODRIVER": "dummy"},
     "with an OpenGL window: "),
]


def time_limit(binary):
    """Start-up before the display is opened is short; the sanitizer build starts slower."""
    with open(binary, "rb") as f:
        sanitized = b"__asan_init" in f.read()
    return 3.0 if sanitized else 1.0


def run(binary, changes):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=tempfile.mkdtemp(prefix="clangambit-home-"))
    for key, value in changes.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    start = time.time()
    try:
        done = subprocess.run([binary], cwd=REPO, env=env, capture_output=True, timeout=20)
    except subprocess.TimeoutExpired:
        return None, "", time.time() - start
    return done.returncode, (done.stdout + done.stderr).decode("latin-1"), time.time() - start


def main():
    binary = os.path.abspath(sys.argv[1])
    limit = time_limit(binary)
    failures = 0
    for name, changes, message in CASES:
        status, output, elapsed = run(binary, changes)
        checks = [
            (status is not None, "ends by itself"),
            (status is not None and status > 0, "with a non-zero status and no signal (got %s)" % status),
            (elapsed <= limit, "within %.1f s (took %.2f s)" % (limit, elapsed)),
            (message in output, "saying %r" % message),
        ]
        for ok, what in checks:
            print(("ok   " if ok else "FAIL ") + "%s: %s" % (name, what))
            failures += not ok
        if message not in output:
            print(output[-2000:])
    if failures:
        print("%d check(s) failed" % failures)
        sys.exit(1)
    print("all checks passed")


if __name__ == "__main__":
    main()
