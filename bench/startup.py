#!/usr/bin/env python3
"""Measures how long Tobaru takes to open, and its memory, on generated libraries.

Usage: bench/startup.py [--build DIR] [--sizes 1000,20000,200000] [--runs 3] [--shot FILE]

For each size (transactions), a library is generated once (plain JSON, 30 years, 40 accounts,
by `tobaru_bench --write-library`), then the program is started on a fresh copy of it under a
virtual X server and its own session bus, with TOBARU_STARTUP_TRACE=1. The window counts as
settled once its first frame is on the screen: the trace marks "first paint" after that frame is
painted and flushed, not as its painting begins (the trace's own clock, from the kernel's record
of the process's start, so loading libraries counts). The program is then left alone for a short settle and
until it goes quiet (no processor time used for a moment: the work it leaves for after its first
frame, such as an automatic backup that is due, is done), then its peak RSS (VmHWM) and current
RSS are read and it is stopped. Also given: the processor time used by the first paint (on a
busy machine the wall time also counts waiting for other programs, the processor time only the
program's own work) and when, from launch, the program went quiet. One warm-up run per size
fills the page cache and is not counted; the figures are the medians of the counted runs.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SETTLE_SECONDS = 0.5
# The program counts as quiet once its processor time stops growing for this long.
QUIET_SECONDS = 0.3
TIMEOUT_SECONDS = 60


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder")
    parser.add_argument("--sizes", default="1000,20000", help="transactions, comma-separated")
    parser.add_argument("--runs", type=int, default=3, help="counted runs per size")
    parser.add_argument("--shot", help="a screenshot of the last run's settled window (needs import)")
    parser.add_argument("--trace", action="store_true", help="print the last run's whole trace")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    return parser.parse_args()


def processor_ticks(pid):
    """The process's user and system time so far, in clock ticks."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_until_quiet(pid, deadline):
    """Waits until the process has used no processor time for QUIET_SECONDS (work it left for after
    its first frame, such as an automatic backup, done); returns when it last worked."""
    last_ticks = processor_ticks(pid)
    last_change = time.monotonic()
    while time.monotonic() < deadline and time.monotonic() - last_change < QUIET_SECONDS:
        time.sleep(0.02)
        ticks = processor_ticks(pid)
        if ticks != last_ticks:
            last_ticks = ticks
            last_change = time.monotonic()
    return last_change


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def run_once(program, library, shot=None):
    """Starts the program on a copy of `library`; returns (trace lines, first paint ms, launch ms, VmHWM KiB, VmRSS KiB,
    processor ms at the first paint, ms from launch until it went quiet)."""
    with tempfile.TemporaryDirectory(prefix="tobaru-startup.") as home:
        data = os.path.join(home, "data", "Quorvane")
        config = os.path.join(home, "config", "Tobaru")
        os.makedirs(data)
        os.makedirs(config)
        shutil.copyfile(library, os.path.join(data, "Library.quorvane"))
        with open(os.path.join(config, "Tobaru.conf"), "w") as settings:
            settings.write("[General]\ndataFileUnencrypted=true\n")
        environment = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                           XDG_CONFIG_HOME=os.path.join(home, "config"), TOBARU_STARTUP_TRACE="1")
        launched = time.monotonic()
        process = subprocess.Popen([program], env=environment, stderr=subprocess.PIPE, text=True)
        trace = []
        first_paint = None
        first_paint_cpu = None
        try:
            deadline = launched + TIMEOUT_SECONDS
            while first_paint is None and time.monotonic() < deadline:
                line = process.stderr.readline()
                if not line:
                    break
                if line.startswith("tobaru-startup "):
                    trace.append(line.rstrip("\n"))
                    if line.rstrip("\n").endswith(" first paint"):
                        fields = line.split()
                        first_paint = float(fields[1])
                        first_paint_cpu = float(fields[3]) if fields[2] == "cpu" else float("nan")
            launch_ms = (time.monotonic() - launched) * 1000
            if first_paint is None:
                raise RuntimeError("the window never painted; trace so far:\n" + "\n".join(trace))
            time.sleep(SETTLE_SECONDS)
            quiet_ms = (wait_until_quiet(process.pid, deadline) - launched) * 1000
            peak = status_kib(process.pid, "VmHWM")
            rss = status_kib(process.pid, "VmRSS")
            if shot:
                subprocess.run(["import", "-window", "root", shot], check=False)
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                process.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.communicate()
        return trace, first_paint, launch_ms, peak, rss, first_paint_cpu, quiet_ms


def measure(arguments):
    program = os.path.join(arguments.build, "src", "app", "tobaru")
    generator = os.path.join(arguments.build, "bench", "tobaru_bench")
    cache = os.path.join(tempfile.gettempdir(), "tobaru-startup-libraries")
    os.makedirs(cache, exist_ok=True)
    print(f"{'transactions':>12} {'file MB':>8} {'first paint ms':>15} {'launch to paint ms':>19} "
          f"{'peak RSS MB':>12} {'RSS MB':>8} {'CPU ms':>7} {'quiet ms':>9}   (medians of {arguments.runs})")
    last_trace = []
    for size in [int(size) for size in arguments.sizes.split(",")]:
        library = os.path.join(cache, f"library-{size}.json")
        if not os.path.exists(library):
            subprocess.run([generator, "--write-library", str(size), library], check=True)
        run_once(program, library)
        runs = [run_once(program, library) for _ in range(arguments.runs)]
        if arguments.shot:
            run_once(program, library, arguments.shot)
        last_trace = runs[-1][0]
        median = lambda index: statistics.median(run[index] for run in runs)
        print(f"{size:>12} {os.path.getsize(library) / 1e6:>8.1f} {median(1):>15.0f} {median(2):>19.0f} "
              f"{median(3) / 1024:>12.0f} {median(4) / 1024:>8.0f} {median(5):>7.0f} {median(6):>9.0f}", flush=True)
    if arguments.trace:
        print("\nThe last run's trace (ms since the process started):")
        print("\n".join(last_trace))


def main():
    arguments = parse_arguments()
    if arguments.inside or os.environ.get("DISPLAY"):
        measure(arguments)
        return
    # A virtual X server and a session bus of its own, as a person's desktop would have.
    command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", "dbus-run-session", "--",
               sys.executable, os.path.abspath(__file__), "--inside"] + sys.argv[1:]
    sys.exit(subprocess.call(command))


if __name__ == "__main__":
    main()
