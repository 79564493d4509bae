#!/usr/bin/env python3
"""How the real program ends when its window or its X connection is taken away, under Xvfb.

Each run starts the program, waits for its window and a moment of play, then takes the window
away in one of these ways:

  kill    xdotool windowkill: the X server closes the program's connection
  xkill   xkill -id: the same, as a user does it with xkill
  close   xdotool windowclose: another client destroys the program's window
  server  the X server itself ends (SIGTERM, so that it removes its lock file)

and measures how long the program takes to end, with what status and what it printed. A run
that has not ended after the limit counts as hung; its CPU use over that wait is shown, then
it is killed.

Usage: bench/window_lost.py [--program P] [--runs N] [--limit S] [kill xkill close server ...]
"""

import argparse
import os
import statistics
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
    except OSError:
        return 0.0


class Server:
    """Xvfb on a free display. The script keeps no connection of its own to it: Xlib would end
    the script when the server is killed."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.setdefault("SDL_AUDIODRIVER", "dummy")
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()


def find_window(env, child, limit_s=15.0):
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        if child.poll() is not None:
            raise RuntimeError(f"the program ended with status {child.returncode} early")
        found = subprocess.run(["xdotool", "search", "--name", "^Brackwen$"], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.05)
    raise RuntimeError("no window")


def one_run(way, program, limit_s, play_s):
    with Server() as server:
        env = server.env
        child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE)
        try:
            window = find_window(env, child)
            time.sleep(play_s)
            cpu_before = cpu_seconds(child.pid)
            start = time.monotonic()
            if way == "kill":
                subprocess.run(["xdotool", "windowkill", window], env=env, capture_output=True)
            elif way == "xkill":
                subprocess.run(["xkill", "-id", window], env=env, capture_output=True)
            elif way == "close":
                subprocess.run(["xdotool", "windowclose", window], env=env, capture_output=True)
            elif way == "server":
                server.process.terminate()
            try:
                child.wait(timeout=limit_s)
                took = time.monotonic() - start
                hung = False
            except subprocess.TimeoutExpired:
                took = time.monotonic() - start
                hung = True
            cpu = (cpu_seconds(child.pid) - cpu_before) / took if hung else None
        finally:
            if child.poll() is None:
                child.kill()
            child.wait()
            err = child.stderr.read().decode(errors="replace")
    lines = [line for line in err.splitlines() if line.strip()]
    return {"took": took, "hung": hung, "status": None if hung else child.returncode,
            "cpu": cpu, "lines": lines}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(ROOT, "build/release/brackwen"))
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--limit", type=float, default=10.0, help="seconds before a run hangs")
    parser.add_argument("ways", nargs="*", default=["kill", "close"])
    args = parser.parse_args()
    for way in args.ways:
        results = []
        for i in range(args.runs):
            # Play for a varying moment, so the loss meets the program at different points
            # of its frame.
            r = one_run(way, args.program, args.limit, 1.0 + 0.137 * i)
            results.append(r)
            state = (f"HUNG, {r['cpu']:.0%} of a core" if r["hung"]
                     else f"status {r['status']} in {r['took']:.2f} s")
            # The program's start-up notes come first; the last line is the one about the loss.
            print(f"{way} run {i + 1}: {state}; {len(r['lines'])} line(s) on stderr"
                  + (f", last: {r['lines'][-1]!r}" if r["lines"] else ""), flush=True)
        ended = [r["took"] for r in results if not r["hung"]]
        hung = sum(r["hung"] for r in results)
        statuses = sorted({r["status"] for r in results if not r["hung"]})
        summary = f"{way}: {hung} of {len(results)} hung"
        if ended:
            summary += (f"; the others ended with status {statuses} in median "
                        f"{statistics.median(ended):.2f} s, max {max(ended):.2f} s")
        print(summary, flush=True)


if __name__ == "__main__":
    main()
