"""The front end's frame cost beside a one-quad reference program, each measured in the same
run under its own Xvfb: the splash while it fades (every frame drawn), the idle main menu
(a still picture) and the reference. Prints frames per second, the median and 99th
percentile of the interval between buffer swaps and the CPU used in % of one core (all of
the program's threads, the software renderer's included), and the ratios to the reference.

Usage: frame_bench.py BUILD_DIR (from the repository root). BENCH_SECONDS sets the length of
the menu and reference windows (default 10); the splash is measured over its two middle fades
in BENCH_SPLASH_RUNS runs (default 3)."""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Xvfb  # noqa: E402

SECONDS = float(os.environ.get("BENCH_SECONDS", "10"))
SPLASH_RUNS = int(os.environ.get("BENCH_SPLASH_RUNS", "3"))
# The splash fades to white from 3.5 s to 5 s and back from 5 s to 7 s: every frame changes.
SPLASH_WINDOW = (3.6, 6.9)
MENU_SETTLE = 2.5  # the menu's one fade from black takes 1.5 s


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Run:
    """One program under its own Xvfb with its buffer swaps traced."""

    def __init__(self, binary, build, cwd):
        self.xvfb = Xvfb()
        self.trace = tempfile.NamedTemporaryFile(prefix="swap-trace-", delete=False).name
        self.out = tempfile.NamedTemporaryFile(prefix="bench-out-", delete=False).name
        env = self.xvfb.env()
        env["LD_PRELOAD"] = os.path.abspath(os.path.join(build, "bin", "swap_trace.so"))
        env["SWAP_TRACE_OUT"] = self.trace
        with open(self.out, "wb") as out:
            self.proc = subprocess.Popen([binary], cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT)
        self.start = time.monotonic()

    def wait_for(self, text, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with open(self.out, "rb") as f:
                if text.encode() in f.read():
                    return time.monotonic()
            time.sleep(0.02)
        raise RuntimeError("no %r in the output" % text)

    def sleep_until(self, t):
        time.sleep(max(0.0, t - time.monotonic()))

    def sample(self):
        return time.monotonic(), cpu_seconds(self.proc.pid)

    def finish(self):
        """Ends the program; returns the times of its buffer swaps."""
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.xvfb.stop()
        with open(self.trace) as f:
            lines = f.read().split()
        os.unlink(self.trace)
        os.unlink(self.out)
        return [float(x) for x in lines[2:]]


class Figures:
    def __init__(self):
        self.wall = 0.0
        self.cpu = 0.0
        self.frames = 0
        self.intervals = []

    def add(self, first, last, stamps):
        """A measured window from the samples first and last, with the swaps inside it."""
        (t0, c0), (t1, c1) = first, last
        self.wall += t1 - t0
        self.cpu += c1 - c0
        inside = [t for t in stamps if t0 <= t <= t1]
        self.frames += len(inside)
        self.intervals += [b - a for a, b in zip(inside, inside[1:])]

    def fps(self):
        return self.frames / self.wall if self.wall else 0

    def percentile(self, q):
        if not self.intervals:
            return 0
        ordered = sorted(self.intervals)
        return ordered[max(0, int(len(ordered) * q) - 1)] * 1000

    def median(self):
        return statistics.median(self.intervals) * 1000 if self.intervals else 0

    def cpu_percent(self):
        return 100 * self.cpu / self.wall if self.wall else 0

    def line(self, label):
        return ("%-12s %6.2f fps   median %6.2f ms   p99 %6.2f ms   CPU %6.1f %% of a core"
                % (label, self.fps(), self.median(), self.percentile(0.99), self.cpu_percent()))


def splash(build, root):
    figures = Figures()
    for _ in range(SPLASH_RUNS):
        run = Run(os.path.join(build, "bin", "clangambit"), build, root)
        began = run.wait_for("Creating object SplashScreen_1\n")
        run.sleep_until(began + SPLASH_WINDOW[0])
        first = run.sample()
        run.sleep_until(began + SPLASH_WINDOW[1])
        last = run.sample()
        figures.add(first, last, run.finish())
    return figures


def settings_starting_at(root, state):
    """A copy of the game's folder layout whose DefaultGame.ini starts at the given screen."""
    folder = tempfile.mkdtemp(prefix="bench-game-")
    resources = os.path.join(folder, "Resources")
    os.makedirs(resources)
    for entry in os.listdir(os.path.join(root, "Resources")):
        if entry != "DefaultGame.ini":
            os.symlink(os.path.join(root, "Resources", entry), os.path.join(resources, entry))
    with open(os.path.join(root, "Resources", "DefaultGame.ini")) as f:
        lines = f.read().splitlines()
    lines = ["initialState=" + state if line.startswith("initialState=") else line for line in lines]
    with open(os.path.join(resources, "DefaultGame.ini"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return folder


def idle_menu(build, root):
    folder = settings_starting_at(root, "MainMenu")
    figures = Figures()
    try:
        run = Run(os.path.abspath(os.path.join(build, "bin", "clangambit")), build, folder)
        began = run.wait_for("Creating object MainMenu_1\n")
        run.sleep_until(began + MENU_SETTLE)
        first = run.sample()
        run.sleep_until(first[0] + SECONDS)
        figures.add(first, run.sample(), run.finish())
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return figures


def reference(build, root):
    figures = Figures()
    run = Run(os.path.join(build, "bin", "ref_quad"), build, root)
    run.sleep_until(run.start + 1.0)
    first = run.sample()
    run.sleep_until(first[0] + SECONDS)
    figures.add(first, run.sample(), run.finish())
    return figures


def main():
    build = os.path.abspath(sys.argv[1])
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    results = [("splash fades", splash(build, root)), ("idle menu", idle_menu(build, root)),
               ("reference", reference(build, root))]
    for label, figures in results:
        print(figures.line(label), flush=True)
    ref = results[2][1].cpu_percent()
    fade, menu = results[0][1], results[1][1]
    fade_ratio = fade.cpu_percent() / ref if ref else float("inf")
    menu_ratio = menu.cpu_percent() / ref if ref else float("inf")
    held = fade.fps() > 59 and fade.percentile(0.99) < 18
    print("splash/reference CPU: %.2f (goal at most 1.20) %s; 60 fps held: %s (%.2f fps, p99 %.2f ms, goal under 18 ms)"
          % (fade_ratio, "met" if fade_ratio <= 1.2 else "NOT MET", "yes" if held else "no", fade.fps(),
             fade.percentile(0.99)))
    print("idle menu/reference CPU: %.2f (goal at most 0.30) %s; frames drawn while idle: %.2f per second"
          % (menu_ratio, "met" if menu_ratio <= 0.3 else "NOT MET", menu.fps()))


if __name__ == "__main__":
    main()
