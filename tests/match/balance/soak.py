#!/usr/bin/env python3
"""Self-play soak: seeded matches between the two automatic players, as balance_sim plays
them, in the sanitizer build, on every core. A match fails when the sanitizers report,
when balance_sim dies or stops making progress (a hang), or when the frame cap and not
the match ended it. Failures are listed by seed; the exit status is 1 when there is one.

  soak.py [--build build-asan] [--jobs N] [--first 1] [--count 2000] [--seeds 85,...]
          [--chunk 10] [--stall 900] [--round-cap 40]

The seeds are first .. first+count-1 and those of --seeds (by default the seeds that
crashed or hung before: they stay in every soak). Each balance_sim process plays a run
of consecutive seeds; after a failure the rest of its run is played by a new process.
"""
import argparse
import os
import re
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor, as_completed

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
KNOWN_SEEDS = [85, 209567, 209575, 419047, 628386, 733165, 942638, 942669]
MATCH_LINE = re.compile(r"^match \d+ seed (\d+): winner (-?\d+) .*?frames (\d+)( \(frame cap\))?$")
SANITIZER_LINE = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")


def runs_of(seeds, chunk):
    """Consecutive seeds in runs of at most `chunk`."""
    runs, current = [], []
    for seed in sorted(set(seeds)):
        if current and (seed != current[-1] + 1 or len(current) == chunk):
            runs.append(current)
            current = []
        current.append(seed)
    if current:
        runs.append(current)
    return runs


class Run:
    """One balance_sim process over consecutive seeds, watched for progress."""

    def __init__(self, args, seeds, log_dir):
        self.args, self.seeds, self.log_dir = args, seeds, log_dir
        self.finished = {}      # seed -> (winner, frames, frame capped)
        self.sanitizer = []     # the report's lines
        self.hung = False
        self.status = None

    def play(self):
        command = [os.path.join(self.args.build, "bin", "balance_sim"), str(len(self.seeds)), str(self.seeds[0]),
                   str(self.args.round_cap)]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1",
                   ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "halt_on_error=1"))
        log_path = os.path.join(self.log_dir, "seeds-%d-%d.log" % (self.seeds[0], self.seeds[-1]))
        last_progress = [time.monotonic()]
        with open(log_path, "w") as log, subprocess.Popen(command, cwd=REPO, env=env, stdout=subprocess.DEVNULL,
                                                          stderr=subprocess.PIPE, text=True, errors="replace",
                                                          start_new_session=True) as process:
            def read():
                for line in process.stderr:
                    log.write(line)
                    line = line.rstrip("\n")
                    match = MATCH_LINE.match(line)
                    if match:
                        self.finished[int(match.group(1))] = (int(match.group(2)), int(match.group(3)),
                                                              bool(match.group(4)))
                        last_progress[0] = time.monotonic()
                    elif SANITIZER_LINE.search(line):
                        self.sanitizer.append(line)
            reader = threading.Thread(target=read, daemon=True)
            reader.start()
            while process.poll() is None:
                if time.monotonic() - last_progress[0] > self.args.stall:
                    self.hung = True
                    os.killpg(process.pid, 9)
                    break
                time.sleep(1)
            process.wait()
            reader.join()
            self.status = process.returncode
        self.log_path = log_path
        return self

    def report(self):
        """The sanitizer's summary line, else its first line."""
        summaries = [line for line in self.sanitizer if "SUMMARY:" in line]
        return (summaries or self.sanitizer or [""])[0].strip()

    def unfinished(self):
        return [s for s in self.seeds if s not in self.finished]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build-asan"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--seeds", default=",".join(map(str, KNOWN_SEEDS)))
    parser.add_argument("--chunk", type=int, default=10)
    parser.add_argument("--stall", type=float, default=900, help="seconds without a finished match that make a hang")
    parser.add_argument("--round-cap", type=int, default=40)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if not os.access(os.path.join(args.build, "bin", "balance_sim"), os.X_OK):
        sys.exit("soak: no %s/bin/balance_sim; build it first (make asan)" % args.build)

    seeds = list(range(args.first, args.first + args.count))
    seeds += [int(s) for s in args.seeds.split(",") if s.strip()]
    seeds = sorted(set(seeds))
    log_dir = os.path.join(args.build, "soak")
    os.makedirs(log_dir, exist_ok=True)
    for name in os.listdir(log_dir):
        if name.startswith("seeds-") and name.endswith(".log"):
            os.remove(os.path.join(log_dir, name))
    print("soak: %d matches in %s, %d at a time; logs in %s" % (len(seeds), args.build, args.jobs, log_dir), flush=True)

    started = time.monotonic()
    failures = {}   # seed -> (what, log)
    outcomes = {}   # seed -> (winner, frames, frame capped)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = {pool.submit(Run(args, run, log_dir).play) for run in runs_of(seeds, args.chunk)}
        while pending:
            done = next(as_completed(pending))
            pending.remove(done)
            run = done.result()
            before = len(outcomes)
            outcomes.update(run.finished)
            if len(outcomes) // 100 > before // 100:
                print("soak: %d of %d matches played, %d failures, %d min" %
                      (len(outcomes), len(seeds), len(failures), (time.monotonic() - started) // 60), flush=True)
            for seed, (_, _, capped) in run.finished.items():
                if capped:
                    failures[seed] = ("stopped by the frame cap", run.log_path)
            left = run.unfinished()
            if not left:
                if run.sanitizer or run.status != 0:
                    # Reported after the last match (a leak at exit): each seed again on its own.
                    what = run.report() or "balance_sim ended with status %s" % run.status
                    if len(run.seeds) == 1:
                        failures[run.seeds[0]] = (what, run.log_path)
                    else:
                        for seed in run.seeds:
                            pending.add(pool.submit(Run(args, [seed], log_dir).play))
                continue
            culprit = left[0]
            if run.hung:
                what = "no progress for %d s (hang)" % args.stall
            elif run.sanitizer:
                what = run.report()
            else:
                what = "balance_sim ended with status %s" % run.status
            failures[culprit] = (what, run.log_path)
            if len(left) > 1:
                pending.add(pool.submit(Run(args, left[1:], log_dir).play))
            done_count = len(outcomes) + len(failures)
            print("soak: seed %d failed: %s (%d of %d done)" % (culprit, what, done_count, len(seeds)), flush=True)

    elapsed = time.monotonic() - started
    played = len(set(outcomes) | set(failures))
    winners = [w for w, _, _ in outcomes.values()]
    print("soak: %d matches, %d failures, wall time %d min %02d s" % (played, len(failures), elapsed // 60, elapsed % 60))
    print("soak: decided %d, drawn %d, ended by the round cap %d" %
          (sum(w > 0 for w in winners), winners.count(0), sum(w < 0 for w, _, c in outcomes.values() if not c)))
    for seed in sorted(failures):
        what, log = failures[seed]
        print("soak: FAILED seed %d: %s (%s)" % (seed, what, log))
    missing = [s for s in seeds if s not in outcomes and s not in failures]
    for seed in missing:
        print("soak: seed %d was not played" % seed)
    return 1 if failures or missing else 0


if __name__ == "__main__":
    sys.exit(main())
