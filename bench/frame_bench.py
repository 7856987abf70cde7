"""Frames per second, frame-interval median and 99th percentile, and CPU use of the game
and of the reference program, each run for a fixed time under its own Xvfb."""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Xvfb  # noqa: E402

SECONDS = float(os.environ.get("BENCH_SECONDS", "10"))


def measure(binary, build, label):
    xvfb = Xvfb()
    trace = tempfile.NamedTemporaryFile(prefix="swap-trace-", delete=False).name
    env = xvfb.env()
    env["LD_PRELOAD"] = os.path.abspath(os.path.join(build, "bin", "swap_trace.so"))
    env["SWAP_TRACE_OUT"] = trace
    proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)  # start-up and loading are not part of the figures
    with open("/proc/%d/stat" % proc.pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    cpu_start = (int(fields[11]) + int(fields[12])) / ticks
    wall_start = time.monotonic()
    time.sleep(SECONDS)
    with open("/proc/%d/stat" % proc.pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / ticks - cpu_start
    wall = time.monotonic() - wall_start
    proc.send_signal(signal.SIGTERM)
    proc.wait(20)
    xvfb.stop()
    with open(trace) as f:
        lines = f.read().split()
    stamps = [float(x) for x in lines[2:]]
    # Only the frames inside the measured window.
    end = stamps[-1] if stamps else 0
    window = [t for t in stamps if t >= end - SECONDS]
    intervals = sorted(b - a for a, b in zip(window, window[1:]))
    fps = len(intervals) / (window[-1] - window[0]) if len(window) > 1 else 0
    median = statistics.median(intervals) * 1000 if intervals else 0
    p99 = intervals[int(len(intervals) * 0.99) - 1] * 1000 if intervals else 0
    cpu_percent = 100 * cpu / wall
    print("%-10s %7.2f fps   median %6.2f ms   p99 %6.2f ms   CPU %6.1f %% of a core"
          % (label, fps, median, p99, cpu_percent), flush=True)
    os.unlink(trace)
    return fps, p99, cpu_percent


def main():
    build = sys.argv[1]
    game = measure(os.path.join(build, "bin", "clangambit"), build, "game")
    ref = measure(os.path.join(build, "bin", "ref_quad"), build, "reference")
    ratio = game[2] / ref[2] if ref[2] else float("inf")
    print("CPU ratio game/reference: %.2f (goal: at most 1.2); 60 fps held: %s (p99 %.2f ms, goal under 18 ms)"
          % (ratio, "yes" if game[0] > 59 and game[1] < 18 else "no", game[1]))


if __name__ == "__main__":
    main()
