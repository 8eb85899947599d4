#!/usr/bin/env python3
"""Kills the real game with SIGKILL at random moments, hundreds of times, and checks that
every restart finds a sound store and the game exactly where one of its saves left it.

Each iteration is one launch of the headless game on a data folder that lives across
iterations. The launch is first checked (below); then the driver sends one batch of
JSON-lines commands through a pipe and kills the process at a random moment inside it.
Batches come in three kinds, so that kills land in each phase:

  save  moves, each followed by many `state`/`pause`/`resume` rounds: most kills land inside
        the save-all step that `pause` runs;
  deal  a new game through the New Game dialog (a random deal or the same deal again), then
        rounds of a few frames and `state`/`pause`/`resume` while the cards are still being
        dealt, then some play;
  play  random legal-looking moves (stock taps, card taps, drags, an undo now and then) and
        steps of virtual time, with a save now and then.

Now and then a job empties its data folder, so that the next launch deals the first game
ever and the kill lands in that deal (or in its first saves); now and then a launch is
killed before it has answered anything, while it opens the store and starts up.

The kill moment. The game runs virtual time as fast as it can, so a batch takes real
milliseconds. The driver picks a command of the batch, waits until the command before it
has been answered and then sleeps a random fraction of that command's usual real duration
(measured from earlier answers); a quarter of the kills instead come at a random delay after
the whole batch was sent. Which phase the kill landed in is estimated from the answers that
arrived: the first command without an answer is the one that was running. A `pause`
without an answer is a kill in a save; a command most of whose virtual time falls in the
first 0.85 s after a deal began is a kill in a deal; any other command is a kill in play;
when every command had been answered the kill landed with the game idle, waiting for
input. The restart then shows whether a save cut by the kill was written: the summary
counts those it could tell apart (a save of the same table as the one before it cannot be).

What a restart must show (any miss is a failure, printed with its details):

  * The process answers `state` (it did not exit: a store that cannot be opened ends the
    run) and its log, on standard error and in `state.log`, has no line about the prefs
    database, the store or "cannot read stored".
  * Every record reads: `state` has non-empty game, settings and statistics objects.
  * The table holds the 52 cards, each exactly once (stock, waste, columns, foundations and
    the held cards).
  * The table is one the store may legitimately hold. Saves are tracked from the answers:
    the driver asks `state` just before each `pause` and keeps those piles and that undo
    list. A `pause` that was answered is a completed save; a `pause` sent but not answered
    when the kill landed is in flight (its records may or may not have been written). The
    resumed piles and undo list must equal the last completed save's or the in-flight
    one's. Two refinements make the comparison exact rather than loose:
      - A `state` taken during a deal shows the cards that are still flying face down, and
        a `state` answered at the very first frame of a deal shows the 52 cards still in
        the stock (the frame after the `state`, before the `pause`, deals them). The save
        stores every card where it is headed. So a snapshot whose status is Start, or whose
        52 cards are all in the stock, is compared as the dealt table: the stock's top 28
        cards dealt into the seven columns as the game deals them (left to right, one row
        at a time, from the top of the stock), only each column's last card face up. A
        resumed table with all 52 cards in the stock (the same deal, to be dealt again) is
        compared the same way.
      - When no game has been saved since the data folder was emptied (no completed save,
        and an in-flight one that may not have landed), the game may deal a fresh first
        game instead: a table with empty waste, foundations and undo list that is either
        52 cards in the stock or the seven columns dealt (1 to 7 cards, only the last face
        up) over 24 in the stock.
  * A save taken while the game was being played (status Playing) comes back as a game in
    progress (status Playing). A save taken during a deal comes back as Start or Playing
    (or, when the same deal is dealt again, as its 52 cards in the stock, whatever the
    status), and after 1.5 s more of virtual time it is Playing with the 52 cards on the
    table.
  * Counters never go backwards and never jump: the settings' Launch as stored (the
    launch's Launch - 1) lies between the value of the last completed save and the largest
    value any earlier launch held; each statistics counter lies between the last completed
    save's and one more than the largest value seen (a launch may count the first deal it
    deals).
  * The process dies only by the driver's kill: an exit of its own (a crash, an error exit)
    during a batch is a failure.

After a failure the driver puts a fresh game on the table and saves it before the next
kill, so that one fault is reported once and not again at every later launch. Each failure
also names the records a copy of the store held before that launch opened it.

Usage:
  tools/crash/kill-test.py                      # short run, about 40 iterations
  tools/crash/kill-test.py --iterations 500 --jobs 4 --seed 7 --keep
Options: --iterations N, --seed S (the same choices of batches and kill points on every
run with that seed; where a kill lands still depends on the machine's timing),
--binary PATH, --assets DIR, --keep (keep the data folder of the first failure, as the kill
left it, with the launch's log and the batch that led to it), --jobs J (independent data
folders in parallel). Exits 1 on any failure. Python 3 standard library only.
"""

import argparse
import base64
import bz2
import datetime
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DT = 1.0 / 60  # the game's default frame time; every command but step/frames runs one frame
DEAL_SECONDS = 0.85  # 28 cards at 0.03 s each, and the frame that ends the deal
CARDS = {rank + suit for rank in "A23456789TJQK" for suit in "HDSC"}
START_UTC = datetime.datetime(2026, 12, 23, 10, 0, 0, tzinfo=datetime.timezone.utc)
ANSWER_TIMEOUT = 30.0
DETAILS_PER_KIND = 5  # failures printed in full for each cause; the rest are counted
# Log lines that speak of the store (the prefs database, a record that does not read).
STORE_WORDS = ("prefs database", "prefs file", "cannot read stored", "sqlite")


# ---- The tables -----------------------------------------------------------------------------


def count_cards(piles):
    """The card names on the table, with repeats, and the held ones."""
    names = list(piles.get("stock", [])) + list(piles.get("waste", []))
    for column in piles.get("columns", []):
        names += [entry["card"] for entry in column]
    for foundation in piles.get("foundations", []):
        names += list(foundation)
    names += list(piles.get("selected", []))
    return names


def card_problems(piles):
    """Why the table does not hold the 52 cards exactly once, or None."""
    names = count_cards(piles)
    missing = sorted(CARDS - set(names))
    repeated = sorted({n for n in names if names.count(n) > 1})
    unknown = sorted(set(names) - CARDS)
    if not missing and not repeated and not unknown and len(names) == 52:
        return None
    parts = [f"holds {len(names)} cards"]
    if missing:
        parts.append(f"missing {len(missing)}: {' '.join(missing[:13])}{' ...' if len(missing) > 13 else ''}")
    if repeated:
        parts.append(f"twice or more: {' '.join(repeated)}")
    if unknown:
        parts.append(f"unknown: {' '.join(unknown)}")
    return "; ".join(parts)


def deal_columns(stock):
    """The game's deal of a full stock: one row at a time, left to right, from the top."""
    stock = list(stock)
    columns = [[] for _ in range(7)]
    for row in range(7):
        for column in range(row, 7):
            columns[column].append({"card": stock.pop(), "up": row == column})
    return stock, columns


def all_in_stock(piles):
    return (
        len(piles["stock"]) == 52
        and not piles["waste"]
        and not any(piles["columns"])
        and not any(piles["foundations"])
    )


def canonical(piles, dealing):
    """The table as the store keeps it: a full stock dealt, and during a deal only each
    column's last card face up (the cards still flying show their backs)."""
    stock, waste = list(piles["stock"]), list(piles["waste"])
    columns = [[dict(card="".join(e["card"]), up=bool(e["up"])) for e in column] for column in piles["columns"]]
    foundations = [list(f) for f in piles["foundations"]]
    if all_in_stock(piles):
        stock, columns = deal_columns(stock)
    elif dealing:
        for column in columns:
            for index, entry in enumerate(column):
                entry["up"] = index == len(column) - 1
    return {"stock": stock, "waste": waste, "columns": columns, "foundations": foundations}


def is_fresh_deal(state):
    piles = state["piles"]
    if piles["waste"] or any(piles["foundations"]) or state.get("undo"):
        return False
    if all_in_stock(piles):
        return True
    if len(piles["stock"]) != 24:
        return False
    for index, column in enumerate(piles["columns"]):
        if len(column) != index + 1 or [e["up"] for e in column] != [False] * index + [True]:
            return False
    return True


def describe(piles):
    """A short text of a table, for failure reports."""

    def column_text(column):
        return " ".join(e["card"] if e["up"] else "#" + e["card"] for e in column) or "-"

    parts = [f"stock {len(piles['stock'])}", f"waste [{' '.join(piles['waste'][-3:])}]"]
    parts.append("columns " + " | ".join(column_text(c) for c in piles["columns"]))
    parts.append("foundations " + " ".join(f[-1] if f else "-" for f in piles["foundations"]))
    return "; ".join(parts)


def first_difference(expected, got):
    for name in ("stock", "waste", "foundations"):
        if expected[name] != got[name]:
            return f"{name}: expected {expected[name]}, got {got[name]}"
    for index, (a, b) in enumerate(zip(expected["columns"], got["columns"])):
        if a != b:
            return f"column {index}: expected {a}, got {b}"
    return "no difference in the piles"


COUNTERS = (
    "OneCardPlayCounts",
    "ThreeCardsPlayCounts",
    "OneCardWonCounts",
    "ThreeCardsWonCounts",
)


class Snapshot:
    """What a `state` answer just before a `pause` says that pause will store."""

    def __init__(self, state, iteration):
        self.status = state["status"]
        self.dealing = self.status == "Start" or all_in_stock(state["piles"])
        self.piles = canonical(state["piles"], self.dealing)
        self.undo = state.get("undo", [])
        self.launch = state["settings"].get("Launch")
        self.counters = {name: state["statistics"].get(name, 0) for name in COUNTERS}
        self.iteration = iteration
        self.text = describe(state["piles"])


# ---- One launch of the game -----------------------------------------------------------------


class Launch:
    """The game under a piped script; answers are read as they come, with their times."""

    def __init__(self, command, stderr_path):
        self.stderr_path = stderr_path
        self.stderr_file = open(stderr_path, "wb")
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr_file, env=environment
        )
        self.answers = []  # (real time, answer)
        self.ended = False
        self.killed = False
        self.condition = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            moment = time.monotonic()
            try:
                answer = json.loads(line)
            except ValueError:
                answer = {"ok": False, "error": "an answer that is not JSON: " + line[:200].decode(errors="replace")}
            with self.condition:
                self.answers.append((moment, answer))
                self.condition.notify_all()
        with self.condition:
            self.ended = True
            self.condition.notify_all()

    def send(self, commands):
        text = "".join(json.dumps(c, separators=(",", ":")) + "\n" for c in commands)
        try:
            self.process.stdin.write(text.encode())
            self.process.stdin.flush()
            return True
        except (BrokenPipeError, OSError):
            return False

    def wait_for(self, count, timeout=ANSWER_TIMEOUT):
        """Waits until `count` answers have come; False if the process ended first."""
        deadline = time.monotonic() + timeout
        with self.condition:
            while len(self.answers) < count and not self.ended:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.condition.wait(left)
            return len(self.answers) >= count

    def ask(self, commands):
        """Sends commands and returns their answers (None if the process ended first)."""
        before = len(self.answers)
        if not self.send(commands) or not self.wait_for(before + len(commands)):
            return None
        return [a for _, a in self.answers[before : before + len(commands)]]

    def kill(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGKILL)
            self.killed = True
        self.process.wait()
        self.reader.join()
        try:
            self.process.stdin.close()
        except OSError:
            pass
        self.stderr_file.close()

    def exit_text(self):
        code = self.process.poll()
        if code is None:
            return "still running"
        if code < 0:
            return f"killed by signal {-code} ({signal.Signals(-code).name})"
        return f"exited with code {code}"

    def stderr_text(self):
        try:
            with open(self.stderr_path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""


def stored_keys(folder):
    """The record keys a copy of the store holds, or why they cannot be read."""
    path = os.path.join(folder, "prefs.sqlite3")
    if not os.path.exists(path):
        return []
    try:
        connection = sqlite3.connect(path)
        try:
            return [row[0] for row in connection.execute("SELECT key FROM prefs ORDER BY key")]
        finally:
            connection.close()
    except sqlite3.Error as error:
        return f"the store does not read: {error}"


def stored_record(folder, key):
    """One record of a copy of the store, member by member (Base64 of bzip2 XML), or None."""
    path = os.path.join(folder, "prefs.sqlite3")
    if not os.path.exists(path):
        return None
    try:
        connection = sqlite3.connect(path)
        try:
            row = connection.execute("SELECT value FROM prefs WHERE key = ?", (key,)).fetchone()
        finally:
            connection.close()
        if row is None:
            return None
        document = ElementTree.fromstring(bz2.decompress(base64.b64decode(row[0])).decode("utf-8-sig"))
    except (sqlite3.Error, OSError, ValueError, ElementTree.ParseError):
        return None
    return {member.tag: member.text for member in document}


def stored_records(folder):
    keys = stored_keys(folder)
    if isinstance(keys, str):
        return keys
    return "records stored: " + (", ".join(keys) if keys else "none")


def store_lines(lines):
    return [line for line in lines if any(word in line.lower() for word in STORE_WORDS)]


# ---- The batches ------------------------------------------------------------------------------


def face_up_cards(piles):
    cards = []
    for column in piles["columns"]:
        cards += [e["card"] for e in column if e["up"]]
    if piles["waste"]:
        cards.append(piles["waste"][-1])
    cards += [f[-1] for f in piles["foundations"] if f]
    return cards


def tops(piles):
    cards = [column[-1]["card"] for column in piles["columns"] if column]
    if piles["waste"]:
        cards.append(piles["waste"][-1])
    return cards


def random_move(rng, piles):
    """One legal-looking move on the table as last seen; it need not succeed."""
    up = face_up_cards(piles) or ["AS"]
    roll = rng.random()
    if roll < 0.3:
        return {"cmd": "tap", "node": "BtnResetBackCards"}
    if roll < 0.65:
        card = rng.choice(tops(piles) or up) if rng.random() < 0.7 else rng.choice(up)
        return {"cmd": "card", "card": card, "action": "tap"}
    if roll < 0.95:
        return {"cmd": "drag", "card": rng.choice(up), "to": {"pile": rng.randrange(11)}}
    return {"cmd": "tap", "node": "Bottom/BtnUndo"}


def save_round(count):
    commands = []
    for _ in range(count):
        commands += [{"cmd": "state"}, {"cmd": "pause"}, {"cmd": "resume"}]
    return commands


def moves(rng, piles, count):
    commands = []
    for _ in range(count):
        commands.append(random_move(rng, piles))
        commands.append({"cmd": "step", "seconds": round(rng.uniform(0.3, 0.7), 3)})
    return commands


def deal_window(rng):
    """Frames, states and saves inside the first 0.85 s of a deal (the frame count is what
    keeps the whole round inside it)."""
    commands, elapsed = [], DT  # the deal began with the frame after the command that asked for it
    while True:
        frames = rng.randint(1, 6)
        round_time = frames * DT + 3 * DT  # state, pause and resume each run a frame
        if elapsed + round_time > DEAL_SECONDS - DT:
            break
        commands.append({"cmd": "frames", "n": frames})
        commands += [{"cmd": "state"}, {"cmd": "pause"}, {"cmd": "resume"}]
        elapsed += round_time
    return commands


def plan_batch(rng, kind, piles):
    if kind == "first-deal":
        return deal_window(rng) + [{"cmd": "step", "seconds": 0.5}] + moves(rng, piles, 2) + save_round(2)
    if kind == "deal":
        button = rng.choice([1, 1, 3])  # a random deal, or the same deal again
        commands = [
            {"cmd": "tap", "node": "Bottom/BtnStart"},
            {"cmd": "step", "seconds": 0.5},
            {"cmd": "click", "panel": "NewGamePanel", "index": button},
        ]
        return commands + deal_window(rng) + [{"cmd": "step", "seconds": 0.5}] + save_round(2)
    if kind == "save":
        commands = []
        for _ in range(rng.randint(3, 6)):
            commands += moves(rng, piles, rng.randint(1, 2)) + save_round(rng.randint(2, 6))
        return commands
    commands = []  # play
    for _ in range(rng.randint(3, 6)):
        commands += moves(rng, piles, rng.randint(2, 5))
        if rng.random() < 0.3:
            commands.append({"cmd": "step", "seconds": round(rng.uniform(2, 30), 1)})
        if rng.random() < 0.6:
            commands += save_round(1)
    return commands


def virtual_spans(commands):
    """Each command's virtual time, from the batch's start."""
    spans, now = [], 0.0
    for command in commands:
        if command["cmd"] == "step":
            length = max(1, round(command["seconds"] / DT)) * DT
        elif command["cmd"] == "frames":
            length = command["n"] * DT
        else:
            length = DT
        spans.append((now, now + length))
        now += length
    return spans


def deal_flags(kind, commands):
    """Which commands run while the cards are being dealt."""
    spans = virtual_spans(commands)
    # The deal begins in the frame of the command that asked for it (for the first launch,
    # the frame of its first `state`, just before the batch).
    start = -DT if kind == "first-deal" else None
    flags = []
    for command, (begin, end) in zip(commands, spans):
        if command["cmd"] == "click" and command.get("panel") == "NewGamePanel":
            start = begin
            flags.append(False)
            continue
        # A command counts as in the deal when most of its virtual time falls inside it.
        inside = 0.0 if start is None else min(end, start + DEAL_SECONDS) - max(begin, start)
        flags.append(inside > 0 and inside >= (end - begin) / 2)
    return flags


# ---- One job: a data folder and its launches -----------------------------------------------


class Results:
    def __init__(self):
        self.lock = threading.Lock()
        self.iterations = 0
        self.phases = {}
        self.save_in_deal = 0
        self.saves_completed = 0
        self.failures = []
        self.noticed = {}
        self.kept = None
        self.durations = {}
        self.outcomes = {}

    def count_phase(self, phase, in_deal_save=False):
        with self.lock:
            self.iterations += 1
            self.phases[phase] = self.phases.get(phase, 0) + 1
            self.save_in_deal += in_deal_save

    def count_outcome(self, in_flight, completed, matched, piles):
        """Whether the store kept an interrupted save, as far as the restart shows."""
        if completed is not None and (in_flight.piles, in_flight.undo) == (completed.piles, completed.undo):
            outcome = "undecidable (the same table as the save before it)"
        elif all_in_stock(piles):
            outcome = "undecidable (the deal is dealt again)"
        elif matched is in_flight:
            outcome = "written"
        else:
            outcome = "not written"
        with self.lock:
            self.outcomes[outcome] = self.outcomes.get(outcome, 0) + 1

    def notice(self, text):
        with self.lock:
            self.noticed[text] = self.noticed.get(text, 0) + 1


class Job:
    def __init__(self, index, args, results, root, seed):
        self.index = index
        self.args = args
        self.results = results
        self.rng = random.Random(seed)
        self.folder = os.path.join(root, f"job{index}")
        self.data = os.path.join(self.folder, "data")
        os.makedirs(self.folder, exist_ok=True)
        self.clock = START_UTC
        self.durations = {}  # command name -> typical real seconds
        self.batch_durations = {}  # batch kind -> typical real seconds
        self.empty()

    def empty(self):
        """A new, empty data folder: nothing stored yet."""
        shutil.rmtree(self.data, ignore_errors=True)
        self.fresh = True
        self.completed = None  # the last completed save
        self.in_flight = None  # a save the kill interrupted
        self.launch_low, self.launch_high = 0, 0  # the stored Launch lies between these
        self.counter_low = {name: 0 for name in COUNTERS}
        self.counter_high = {name: 0 for name in COUNTERS}

    # ---- failures

    def fail(self, iteration, launch, what, details=(), kind=None):
        """Records a failure; `kind` groups failures of one cause in the summary."""
        lines = [f"job {self.index}, iteration {iteration} ({launch.label}): {what}"]
        lines += ["    " + d for d in details]
        # A copy of the store as the kill left it, taken before this launch opened it.
        lines.append("    before this launch: " + stored_records(os.path.join(self.folder, "before")))
        with self.results.lock:
            self.results.failures.append((kind or what, "\n".join(lines)))
            keep = self.args.keep and self.results.kept is None
            if keep:
                self.results.kept = os.path.join(self.args.keep_root, f"failure-job{self.index}-{iteration}")
        if keep:
            shutil.copytree(self.folder + "/before", os.path.join(self.results.kept, "data"), dirs_exist_ok=True)
            for name in ("last-batch.jsonl",):
                if os.path.exists(os.path.join(self.folder, name)):
                    shutil.copy(os.path.join(self.folder, name), self.results.kept)
            shutil.copy(launch.stderr_path, os.path.join(self.results.kept, "stderr.log"))
        self.failed = True

    # ---- the launch check

    def check_launch(self, iteration, launch, state):
        """Checks a restart against what the store may hold; returns the snapshot the
        resumed table matched (None for a fresh deal or no match)."""
        problems = []
        for record in ("game", "settings", "statistics"):
            if not isinstance(state.get(record), dict) or not state[record]:
                problems.append(f"the {record} record is missing from state")
        if problems:
            self.fail(iteration, launch, "a record did not read", problems)
            return None
        piles = state["piles"]
        cards = card_problems(piles)
        candidates = [s for s in (self.completed, self.in_flight) if s is not None]
        if cards:
            details = [f"status {state['status']}, stored GameStatus {state['game'].get('GameStatus')}, "
                       f"Continue {state['game'].get('Continue')}", "resumed: " + describe(piles)]
            details += [f"save from iteration {s.iteration} ({'completed' if s is self.completed else 'in flight'}, "
                        f"status {s.status}): {s.text}" for s in candidates]
            what, kind = "the resumed table " + cards, "the resumed table does not hold the 52 cards"
            game = state["game"]
            if not count_cards(piles) and game.get("GameStatus") == "Start" and not game.get("Continue"):
                kind = ("a game saved during its deal is stored with status Start and Continue false, "
                        "and comes back as an empty table")
            elif not count_cards(piles) and "GameData" not in stored_keys(os.path.join(self.folder, "before")):
                settings = stored_record(os.path.join(self.folder, "before"), "PermanentData") or {}
                kind = ("no game record is stored, yet the stored settings say the first game was dealt "
                        f"(FirstPlayGame {settings.get('FirstPlayGame')}): the first save was cut after the "
                        "settings record and before the game record, and the table is empty")
            self.fail(iteration, launch, what, details, kind)
            return None

        got = canonical(piles, False)
        undo = state.get("undo", [])
        matched = None
        for snapshot in candidates:
            if snapshot.piles == got and snapshot.undo == undo:
                matched = snapshot
                break
        fresh_allowed = self.completed is None
        if matched is None and not (fresh_allowed and is_fresh_deal(state)):
            details = ["resumed: " + describe(piles)]
            for s in candidates:
                which = "completed" if s is self.completed else "in flight"
                same_piles = s.piles == got
                details.append(f"{which} save from iteration {s.iteration} (status {s.status}): {s.text}")
                details.append("  " + (f"undo lists differ: saved {len(s.undo)} entries, resumed {len(undo)}"
                                       if same_piles else first_difference(s.piles, got)))
            if not candidates:
                details.append("no save was made since the data folder was emptied, and this is no fresh deal")
            self.fail(iteration, launch, "the resumed table is none of the saves the store may hold", details)
            return None

        if self.in_flight is not None:
            self.results.count_outcome(self.in_flight, self.completed, matched, piles)
        if matched is not None:
            if matched.status == "Playing" and state["status"] != "Playing":
                self.fail(iteration, launch, f"a game saved while being played came back with status "
                          f"{state['status']} (stored GameStatus {state['game'].get('GameStatus')})",
                          ["resumed: " + describe(piles)])
            elif matched.dealing and state["status"] not in ("Start", "Playing") and not all_in_stock(piles):
                self.fail(iteration, launch, f"a game saved during its deal came back with status {state['status']}",
                          ["resumed: " + describe(piles)])

        launch_value = state["settings"].get("Launch", 0)
        stored = launch_value - 1
        if not self.launch_low <= stored <= self.launch_high:
            direction = "went backwards" if stored < self.launch_low else "jumped"
            self.fail(iteration, launch, f"the stored Launch {direction}: this launch is {launch_value}, so "
                      f"{stored} was stored; expected {self.launch_low} to {self.launch_high}")
        for name in COUNTERS:
            value = state["statistics"].get(name, 0)
            low, high = self.counter_low[name], self.counter_high[name] + 1
            if not low <= value <= high:
                direction = "went backwards" if value < low else "jumped"
                self.fail(iteration, launch, f"statistics {name} {direction}: {value}, expected {low} to {high}")
        return matched

    # ---- one iteration

    def iterate(self, iteration):
        self.failed = False
        self.clock += datetime.timedelta(minutes=self.rng.randint(1, 90))
        seed = self.rng.randrange(1, 2**31)
        shutil.rmtree(os.path.join(self.folder, "before"), ignore_errors=True)
        if os.path.isdir(self.data):
            shutil.copytree(self.data, os.path.join(self.folder, "before"))
        else:
            os.makedirs(os.path.join(self.folder, "before"))
        command = [
            self.args.binary, "--headless", "--script", "-", "--data-dir", self.data, "--assets", self.args.assets,
            "--config", self.args.config, "--seed", str(seed),
            "--utc", self.clock.strftime("%Y-%m-%dT%H:%M:%SZ"),
        ]
        launch = Launch(command, os.path.join(self.folder, f"stderr-{iteration % 4}.log"))
        launch.label = f"--seed {seed} --utc {command[-1]}"
        if self.fresh:
            launch.label += ", the first launch since the data folder was emptied"

        if self.rng.random() < 0.06:
            self.kill_at_start(iteration, launch)
            return

        answers = launch.ask([{"cmd": "state"}])
        if answers is None or not answers[0].get("ok"):
            launch.kill()
            tail = launch.stderr_text().strip().splitlines()[-8:]
            self.fail(iteration, launch, f"the game did not answer its first state ({launch.exit_text()})",
                      ["stderr: " + line for line in tail])
            self.results.count_phase("none (the launch failed)")
            self.after_failed_launch()
            return
        state = answers[0]["state"]
        log = [f"[{e.get('level')}] {e.get('text')}" for e in state.get("log", [])]
        if store_lines(log):
            self.fail(iteration, launch, "the store reported a problem at start", store_lines(log))
        was_fresh = self.fresh
        matched = self.check_launch(iteration, launch, state)
        self.note_launch(state, matched)

        piles, kind = self.prepare(iteration, launch, state, was_fresh)
        if piles is None:
            launch.kill()
            self.results.count_phase("none (the table could not be prepared)")
            return
        self.run_batch(iteration, launch, kind, piles)

    def note_launch(self, state, matched):
        """What the store held is now known: this launch's stored values."""
        if matched is not None:
            self.completed = matched
        self.in_flight = None
        launch_value = state["settings"].get("Launch", 0)
        self.launch_low = launch_value - 1
        self.launch_high = launch_value
        for name in COUNTERS:
            value = state["statistics"].get(name, 0)
            self.counter_high[name] = max(self.counter_high[name], value)

    def kill_at_start(self, iteration, launch):
        """Killed while opening the store and starting, before any answer."""
        launch.send([{"cmd": "state"}])
        typical = self.durations.get("launch", 0.15)
        time.sleep(self.rng.uniform(0, typical))
        launch.kill()
        answered = len(launch.answers)
        if answered:
            moment = launch.answers[0][0] - launch.started
            self.durations["launch"] = 0.8 * typical + 0.2 * moment
        if not launch.killed:
            self.fail(iteration, launch, f"the game ended by itself at start ({launch.exit_text()})",
                      launch.stderr_text().strip().splitlines()[-8:])
        self.check_stderr(iteration, launch)
        self.results.count_phase("at start-up" if not answered else "idle after start-up")
        # A launch that dies early may still have stored its Launch (the once-a-day check
        # saves the settings at start) and may have counted and stored a first deal.
        self.launch_high += 1
        for name in COUNTERS:
            self.counter_high[name] += 1

    def after_failed_launch(self):
        """A folder the game cannot start on is of no more use: start again on an empty one."""
        self.empty()

    def prepare(self, iteration, launch, state, was_fresh):
        """Gets a playable table before the batch: dismisses panels, lets a resumed deal end,
        and after a failure saves a fresh game so the fault is not reported again."""
        if was_fresh:
            self.fresh = False
            return state["piles"], "first-deal"
        resumed_dealing = state["status"] == "Start" or all_in_stock(state["piles"])
        answers = launch.ask([{"cmd": "step", "seconds": 1.5}, {"cmd": "state"}])
        if answers is None:
            self.fail(iteration, launch, f"the game ended while resuming ({launch.exit_text()})",
                      launch.stderr_text().strip().splitlines()[-8:])
            return None, None
        state = answers[1]["state"]
        if resumed_dealing and not self.failed and (state["status"] != "Playing" or card_problems(state["piles"])):
            self.fail(iteration, launch, f"a game resumed in its deal is, 1.5 s later, status {state['status']} "
                      f"with {len(count_cards(state['piles']))} cards", ["table: " + describe(state["piles"])])
        for _ in range(4):
            extra = state["panels"][1:]
            if not extra:
                break
            answers = launch.ask([{"cmd": "back"}, {"cmd": "step", "seconds": 0.6}, {"cmd": "state"}])
            if answers is None:
                return None, None
            if answers[2]["state"]["panels"][1:] == extra:
                top = extra[-1]
                answers = launch.ask([{"cmd": "click", "panel": top, "index": 1}, {"cmd": "step", "seconds": 1.5},
                                      {"cmd": "state"}])
                if answers is None:
                    return None, None
                self.results.notice(f"the back key did not close {top}; clicked its button 1")
            state = answers[-1]["state"]
        if state["panels"][1:]:
            self.results.notice("panels stayed open: " + " ".join(state["panels"][1:]))
        playable = state["status"] == "Playing" and not card_problems(state["piles"])
        if self.failed or not playable:
            if not self.failed:
                self.results.notice(f"a table with status {state['status']} was replaced by a new game")
            answers = launch.ask([
                {"cmd": "tap", "node": "Bottom/BtnStart"}, {"cmd": "step", "seconds": 0.5},
                {"cmd": "click", "panel": "NewGamePanel", "index": 1}, {"cmd": "step", "seconds": 2},
                {"cmd": "state"}, {"cmd": "pause"}, {"cmd": "resume"},
            ])
            if answers is None or card_problems(answers[4]["state"]["piles"]):
                self.fail(iteration, launch, "could not put a new game on the table after a failure",
                          [describe(answers[4]["state"]["piles"])] if answers else [])
                self.empty()
                return None, None
            state = answers[4]["state"]
            self.completed, self.in_flight = Snapshot(state, iteration), None
            self.launch_low = max(self.launch_low, state["settings"]["Launch"])
            for name in COUNTERS:
                self.counter_low[name] = state["statistics"].get(name, 0)
                self.counter_high[name] = max(self.counter_high[name], self.counter_low[name])
        kind = self.rng.choices(["save", "deal", "play"], weights=[4, 3, 3])[0]
        return state["piles"], kind

    def kill_moment(self, kind, commands, flags, launch):
        """Waits for the chosen moment in the batch and kills; returns the chosen index."""
        if self.rng.random() < 0.25:
            typical = self.batch_durations.get(kind, 0.05 * len(commands) / 10)
            time.sleep(self.rng.uniform(0, typical * 1.1))
            launch.kill()
            return None
        indices = list(range(len(commands)))
        pauses = [i for i in indices if commands[i]["cmd"] == "pause"]
        dealing = [i for i in indices if flags[i]]
        if kind in ("deal", "first-deal") and dealing and self.rng.random() < 0.7:
            target = self.rng.choice(dealing)
        elif kind == "save" and pauses and self.rng.random() < 0.75:
            target = self.rng.choice(pauses)
        else:
            target = self.rng.choice(indices)
        launch.wait_for(target)
        typical = self.durations.get(commands[target]["cmd"], 0.003)
        time.sleep(self.rng.uniform(0, typical * 1.2))
        launch.kill()
        return target

    def learn_durations(self, kind, commands, launch, first, sent_at):
        """Each answered command's real duration, to aim the next kills."""
        times = [t for t, _ in launch.answers[first:]]
        previous = sent_at
        for command, moment in zip(commands, times):
            name = command["cmd"]
            took = moment - previous
            self.durations[name] = 0.7 * self.durations.get(name, took) + 0.3 * took
            previous = moment
        if len(times) == len(commands):
            took = times[-1] - sent_at
            self.batch_durations[kind] = 0.7 * self.batch_durations.get(kind, took) + 0.3 * took

    def run_batch(self, iteration, launch, kind, piles):
        commands = plan_batch(self.rng, kind, piles)
        flags = deal_flags(kind, commands)
        with open(os.path.join(self.folder, "last-batch.jsonl"), "w") as f:
            f.writelines(json.dumps(c) + "\n" for c in commands)
        first = len(launch.answers)
        sent_at = time.monotonic()
        launch.send(commands)
        self.kill_moment(kind, commands, flags, launch)
        if not launch.killed:
            self.fail(iteration, launch, f"the game ended by itself during the batch ({launch.exit_text()})",
                      launch.stderr_text().strip().splitlines()[-8:])
        answers = [a for _, a in launch.answers[first:]]
        self.learn_durations(kind, commands, launch, first, sent_at)
        self.check_stderr(iteration, launch)

        # The saves, from the answers.
        last_state = None
        for index, answer in enumerate(answers):
            name = commands[index]["cmd"]
            if name == "state" and answer.get("ok"):
                last_state = answer["state"]
                for counter in COUNTERS:
                    value = last_state["statistics"].get(counter, 0)
                    self.counter_high[counter] = max(self.counter_high[counter], value)
                log = [f"[{e.get('level')}] {e.get('text')}" for e in last_state.get("log", [])]
                if store_lines(log):
                    self.fail(iteration, launch, "the store reported a problem while playing", store_lines(log))
            elif name == "pause" and last_state is not None:
                self.completed = Snapshot(last_state, iteration)
                self.in_flight = None
                with self.results.lock:
                    self.results.saves_completed += 1
                self.launch_low = max(self.launch_low, self.completed.launch)
                for counter in COUNTERS:
                    self.counter_low[counter] = self.completed.counters[counter]
        running = len(answers)
        if running < len(commands):
            command = commands[running]
            if command["cmd"] == "pause" and last_state is not None and commands[running - 1]["cmd"] == "state":
                self.in_flight = Snapshot(last_state, iteration)
            if command["cmd"] == "pause":
                phase = "in a save"
            elif flags[running]:
                phase = "in a deal"
            else:
                phase = "in play"
            self.results.count_phase(phase, command["cmd"] == "pause" and flags[running])
        else:
            self.results.count_phase("idle (every command answered)")

    def check_stderr(self, iteration, launch):
        lines = launch.stderr_text().splitlines()
        bad = store_lines(lines)
        if bad:
            self.fail(iteration, launch, "the log speaks of a store problem", bad[:8])
        for line in lines:
            if line.startswith("[error]") and line not in bad:
                self.results.notice("logged: " + line[:160])

    def run(self, iterations, first_iteration):
        for number in range(iterations):
            iteration = first_iteration + number
            if number > 0 and self.rng.random() < 0.08:
                self.empty()
            try:
                self.iterate(iteration)
            except Exception as error:  # a driver fault must not pass for a clean run
                where = traceback.extract_tb(error.__traceback__)[-1]
                with self.results.lock:
                    self.results.failures.append(("the driver failed", f"job {self.index}, iteration {iteration}: "
                                                  f"the driver failed at line {where.lineno}: "
                                                  f"{type(error).__name__}: {error}"))
                self.results.count_phase("none (the driver failed)")
                self.empty()


# ---- Main -----------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description="Kills the game at random moments and checks every restart.")
    parser.add_argument("--iterations", type=int, default=40, help="launches to kill (default 40, the CI run)")
    parser.add_argument("--seed", type=int, default=1, help="seeds the choice of kill points")
    parser.add_argument("--binary", default=None, help="the game (default build/app/corvella)")
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    parser.add_argument("--keep", action="store_true", help="keep the data folder of the first failure")
    parser.add_argument("--jobs", type=int, default=2, help="independent data folders in parallel (default 2)")
    args = parser.parse_args()
    if args.binary is None:
        for candidate in ("build/app/corvella", "build/corvella"):
            if os.path.isfile(os.path.join(ROOT, candidate)):
                args.binary = os.path.join(ROOT, candidate)
                break
        else:
            sys.exit("no game binary under build/: build it or pass --binary")
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"{args.binary} is not an executable")
    args.binary = os.path.abspath(args.binary)
    args.assets = os.path.abspath(args.assets)
    if args.iterations < 1 or args.jobs < 1:
        sys.exit("--iterations and --jobs must be at least 1")

    root = tempfile.mkdtemp(prefix="corvella-kill-")
    # Offline: the time probes and the deal store point at a closed local port.
    args.config = os.path.join(root, "offline.json")
    with open(args.config, "w") as f:
        json.dump({"HttpGetTimeUrl": ["http://127.0.0.1:9/"], "DealStoreUrl": "http://127.0.0.1:9/"}, f)
    args.keep_root = tempfile.mkdtemp(prefix="corvella-kill-kept-") if args.keep else None

    results = Results()
    jobs = min(args.jobs, args.iterations)
    share = [args.iterations // jobs + (1 if i < args.iterations % jobs else 0) for i in range(jobs)]
    workers = []
    started = time.monotonic()
    first = 1
    for index in range(jobs):
        job = Job(index, args, results, root, args.seed * 1000 + index)
        if index == 0:
            job_zero = job
        worker = threading.Thread(target=job.run, args=(share[index], first))
        first += share[index]
        worker.start()
        workers.append(worker)
    for worker in workers:
        worker.join()
    results.durations = {k: v for k, v in job_zero.durations.items() if k != "launch"}
    elapsed = time.monotonic() - started
    shutil.rmtree(root, ignore_errors=True)
    if args.keep and results.kept is None:
        shutil.rmtree(args.keep_root, ignore_errors=True)

    print(f"kill test: {results.iterations} iterations in {elapsed:.0f} s, {jobs} jobs, seed {args.seed}")
    print(f"  saves completed before the kills: {results.saves_completed}")
    print("  kills by phase (estimated from the answers):")
    for phase, count in sorted(results.phases.items(), key=lambda item: -item[1]):
        extra = f" ({results.save_in_deal} of them in a save during a deal)" if phase == "in a save" else ""
        print(f"    {phase}: {count}{extra}")
    if results.outcomes:
        shown = ", ".join(f"{count} {outcome}" for outcome, count in sorted(results.outcomes.items()))
        print(f"  saves cut by a kill, as the restart found them: {shown}")
    if results.noticed:
        print("  noticed (not failures):")
        for text, count in sorted(results.noticed.items(), key=lambda item: -item[1]):
            print(f"    {count} x {text}")
    if results.durations:
        shown = ", ".join(f"{name} {seconds * 1000:.1f} ms" for name, seconds in sorted(results.durations.items()))
        print(f"  typical real time per command (job 0): {shown}")
    if results.failures:
        kinds = {}
        for kind, text in results.failures:
            kinds.setdefault(kind, []).append(text)
        print(f"  FAILURES: {len(results.failures)} in {results.iterations} iterations")
        for kind, texts in sorted(kinds.items(), key=lambda item: -len(item[1])):
            print(f"  {len(texts)} x {kind}")
            for text in texts[:DETAILS_PER_KIND]:
                print("    - " + text.replace("\n", "\n    "))
            if len(texts) > DETAILS_PER_KIND:
                print(f"    ... and {len(texts) - DETAILS_PER_KIND} more like these")
        if results.kept:
            print(f"  the data folder before the first failing launch is kept in {results.kept}")
        return 1
    print("  no failures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
