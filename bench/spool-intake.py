#!/usr/bin/env python3
"""How much of the main thread taking in a flood of push-spool files costs, in the release build.

    cmake --preset release && cmake --build --preset release --target nurrivideo
    bench/spool-intake.py            # FILES=5000 RUNS=3 by default
    bench/spool-intake.py kills      # KILLS=100 PER_LAUNCH=200 by default

Each run makes a fresh home (no network: the app's requests fail at once) and launches
`nurrivideo --headless` on it, sampling /proc every 20 ms. Three launches a run:
  - empty:     nothing in the push-spool folder (what the launch alone costs);
  - at launch: FILES spool files written before the launch;
  - dropped:   the launch settles first (its main thread still for a second), then FILES spool
               files are written (each under a dot name, then renamed) into the running app's spool.
Each waits until the spool is empty, "Message.plist" holds every message and the main thread has
been still for two seconds (the reminder each message schedules fires a second after it), and
prints user + system CPU seconds of the main thread (/proc/<pid>/task/<pid>/stat) and of the
process (/proc/<pid>/stat), counted from the launch, or from the drop for "dropped"; the seconds
until every message was stored; and the most main-thread CPU spent in any 100 ms window of that
span (how long a tap could wait at worst).

With "kills", one home takes PER_LAUNCH more spool files before each of KILLS launches, each killed
(SIGKILL) at a random moment 0.1 to 1.5 s after it started; a last launch takes in what is left.
It prints how many messages were lost and how many stored twice.
"""
import json
import os
import plistlib
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
APP = os.path.join(ROOT, "build", "release", "src", "nurrivideo")
FILES = int(os.environ.get("FILES", "5000"))
RUNS = int(os.environ.get("RUNS", "3"))
TICK = os.sysconf("SC_CLK_TCK")
SAMPLE = 0.02
WINDOW = 5  # samples: 100 ms


def cpu_seconds(stat_path):
    with open(stat_path) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line; here 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / TICK


def make_home():
    home = tempfile.mkdtemp(prefix="nurrivideo-spool-bench-")
    os.makedirs(os.path.join(home, "config"))
    with open(os.path.join(home, "config", "settings.json"), "w") as settings:
        json.dump({"apiBaseUrl": "http://127.0.0.1:9", "webBaseUrl": "http://127.0.0.1:9/NurriVideo"}, settings)
    os.makedirs(os.path.join(home, "push-spool"))
    return home


def drop(home, files, first=0):
    spool = os.path.join(home, "push-spool")
    for i in range(first, first + files):
        body = {"kind": "message", "payload": {"content": {"data": {"title": "m-%d" % i, "content": "spooled"}}}}
        name = "%06d.json" % i
        with open(os.path.join(spool, "." + name), "w") as spooled:
            json.dump(body, spooled)
        os.rename(os.path.join(spool, "." + name), os.path.join(spool, name))


def waiting(home):
    spool = os.path.join(home, "push-spool")
    return sum(1 for name in os.listdir(spool) if name.endswith(".json") and not name.startswith("."))


def stored_titles(home):
    try:
        with open(os.path.join(home, "caches", "Message.plist"), "rb") as messages:
            return [record.get("title") for record in plistlib.load(messages)]
    except (FileNotFoundError, plistlib.InvalidFileException):
        return []


def stored(home):
    return len(stored_titles(home))


class Sampler:
    """The main thread's CPU seconds every SAMPLE seconds, from a starting point."""

    def __init__(self, pid):
        self.main_stat = "/proc/%d/task/%d/stat" % (pid, pid)
        self.process_stat = "/proc/%d/stat" % pid
        self.samples = []

    def restart(self):
        self.samples = [cpu_seconds(self.main_stat)]
        self.process_start = cpu_seconds(self.process_stat)
        self.start = time.monotonic()

    def sample(self):
        time.sleep(SAMPLE)
        self.samples.append(cpu_seconds(self.main_stat))

    def still_for(self, seconds):
        count = int(seconds / SAMPLE)
        return len(self.samples) > count and self.samples[-1] == self.samples[-1 - count]

    def figures(self):
        worst = max((self.samples[i + WINDOW] - self.samples[i] for i in range(len(self.samples) - WINDOW)), default=0)
        return self.samples[-1] - self.samples[0], cpu_seconds(self.process_stat) - self.process_start, worst


def run(files, dropped):
    home = make_home()
    if not dropped:
        drop(home, files)
    environment = dict(os.environ, NURRIVIDEO_HOME=home, NURRIVIDEO_NETWORK="none")
    app = subprocess.Popen([APP, "--headless"], env=environment, stdout=subprocess.DEVNULL)
    sampler = Sampler(app.pid)
    try:
        sampler.restart()
        if dropped:
            while not sampler.still_for(1):
                sampler.sample()
            sampler.restart()
            drop(home, files)
        all_stored = None
        while time.monotonic() - sampler.start < 120:
            sampler.sample()
            if all_stored is None and waiting(home) == 0 and stored(home) == files:
                all_stored = time.monotonic() - sampler.start
            if all_stored is not None and sampler.still_for(2):
                break
        return sampler.figures() + (all_stored, stored(home))
    finally:
        app.kill()
        app.wait()
        shutil.rmtree(home)


def kills(count, per_launch):
    """Launches killed (SIGKILL) at random moments of their intake, then one launch left to finish:
    how many messages were lost and how many stored twice."""
    home = make_home()
    environment = dict(os.environ, NURRIVIDEO_HOME=home, NURRIVIDEO_NETWORK="none")
    random.seed(24)
    try:
        for launch in range(count):
            drop(home, per_launch, launch * per_launch)
            app = subprocess.Popen([APP, "--headless"], env=environment, stdout=subprocess.DEVNULL)
            time.sleep(random.uniform(0.1, 1.5))
            app.kill()
            app.wait()
        app = subprocess.Popen([APP, "--headless"], env=environment, stdout=subprocess.DEVNULL)
        while waiting(home) > 0:
            time.sleep(0.1)
        app.kill()
        app.wait()
        titles = stored_titles(home)
        expected = {"m-%d" % i for i in range(count * per_launch)}
        lost = len(expected - set(titles))
        twice = len(titles) - len(set(titles))
        print("%d kills, %d messages: %d lost, %d stored twice, %d stored" % (count, len(expected), lost, twice,
                                                                                len(titles)))
    finally:
        shutil.rmtree(home)


def main():
    if not os.access(APP, os.X_OK):
        sys.exit("build the release preset first: %s is missing" % APP)
    if sys.argv[1:2] == ["kills"]:
        return kills(int(os.environ.get("KILLS", "100")), int(os.environ.get("PER_LAUNCH", "200")))
    print("%d spool files, %d runs; CPU in seconds (clock tick %.0f ms)" % (FILES, RUNS, 1000 / TICK))
    for number in range(1, RUNS + 1):
        for name, files, dropped in (("empty", 0, False), ("at launch", FILES, False), ("dropped", FILES, True)):
            main_cpu, total, worst, all_stored, count = run(files, dropped)
            took = "-" if all_stored is None else "%.2f s" % all_stored
            print("run %d, %-9s: main thread %.2f, process %.2f, all stored after %s, %d stored, "
                  "worst 100 ms window %.0f ms of main thread" % (number, name, main_cpu, total, took, count,
                                                                  worst * 1000))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
