#!/usr/bin/env python3
"""Soak: one headless run of the game wins LEVELS levels in a row through the scripted driver,
as a player with a full purse would (the granted fighters, fighters bought until the board is
full, attack, next level; a lost level is played again). Every SAMPLE levels it records the
process's resident memory and the live entities; at the end it prints the table and fails when
either grew beyond what the game is meant to keep.

    python3 tools/soak/soak.py BINARY [--levels N] [--sample K] [--table FILE]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

PURSE = 2_000_000_000     # enough for every purchase of every level
BUYS_PER_LEVEL = 12       # more than the board has free tiles
BATTLE_CHUNK_S = 20       # simulated seconds between looks at the purse
MOST_BATTLE_S = 240       # a battle still going after this counts as lost
# Allowed growth from the first sample after warm-up to the last:
ENTITY_SLACK = 0          # entities: a level leaves nothing behind
RSS_SLACK_KB = 4096       # allocator noise and the ad lists' wrappers (see docs/SOAK.md)


class Game:
    def __init__(self, binary, prefs, seed):
        self.proc = subprocess.Popen(
            [binary, "--headless", "--scene", "1", "--prefs", prefs, "--seed", str(seed),
             "--dt", "0.05", "--ads", "fill"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True, bufsize=1)

    def send(self, **command):
        self.proc.stdin.write(json.dumps(command) + "\n")

    def dump(self, *what):
        self.send(do="dump", what=list(what))
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("the game stopped (status %s)" % self.proc.wait())
        return json.loads(line)

    def call(self, op):
        self.send(do="call", entity="LevelUI", component="Robot_UiManager", op=op)
        self.send(do="frames", count=2)

    def rss_kb(self):
        with open("/proc/%d/status" % self.proc.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return -1

    def close(self):
        self.proc.stdin.close()
        return self.proc.wait()


def play_level(game):
    """Plays the current level to its end; True when it was won."""
    game.send(do="frames", count=2)
    for _ in range(BUYS_PER_LEVEL):
        game.call("Robotaddadino")
    for _ in range(BUYS_PER_LEVEL):
        game.call("RobotBuyMonster")
    before = game.dump("prefs")["prefs"].get("Coin", 0)
    game.call("Robotattack")
    waited = 0
    while waited < MOST_BATTLE_S:
        game.send(do="seconds", value=BATTLE_CHUNK_S)
        waited += BATTLE_CHUNK_S
        if game.dump("prefs")["prefs"].get("Coin", 0) == before + 50:
            game.send(do="seconds", value=1.0)  # the win sequence asks for its interstitial
            game.call("Robotnextlevel")
            return True
    game.call("Robotrestartlevel")
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--levels", type=int, default=1000)
    parser.add_argument("--sample", type=int, default=50)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--table", help="also write the table (Markdown) to this file")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="gearfuse_soak_")
    prefs = os.path.join(folder, "prefs.json")
    with open(prefs, "w") as f:
        json.dump({"Coin": PURSE, "level": 1, "levelnum": 1}, f)
    game = Game(args.binary, prefs, args.seed)
    start = time.time()
    rows = []
    won = lost = 0
    try:
        while won < args.levels:
            if won % args.sample == 0 and (not rows or rows[-1][0] != won):
                state = game.dump("entities", "ads")
                rows.append((won, lost, state["scene"], len(state["entities"]),
                             len(state.get("ads", [])), game.rss_kb(), time.time() - start))
            result = play_level(game)
            print("level", won, lost, result, file=sys.stderr)
            if result:
                won += 1
                if game.dump("prefs")["prefs"].get("Coin", 0) < PURSE // 2:
                    game.send(do="pref", key="Coin", value=PURSE)  # for the level after next
            else:
                lost += 1
                if lost > args.levels:
                    raise RuntimeError("more levels lost than won: the soak cannot go on")
        state = game.dump("entities", "ads")
        rows.append((won, lost, state["scene"], len(state["entities"]), len(state.get("ads", [])),
                     game.rss_kb(), time.time() - start))
    finally:
        status = game.close()

    lines = ["| levels won | lost | scene | entities | ad objects | RSS (KB) | wall (s) |",
             "|---:|---:|---:|---:|---:|---:|---:|"]
    for r in rows:
        lines.append("| %d | %d | %d | %d | %d | %d | %.1f |" % r)
    table = "\n".join(lines)
    print(table)
    if args.table:
        with open(args.table, "w") as f:
            f.write(table + "\n")

    # Warm-up: the first sample is taken before the first level was played through.
    base = rows[1] if len(rows) > 2 else rows[0]
    last = rows[-1]
    failures = []
    if status != 0:
        failures.append("the game exited with status %d" % status)
    # Entities: compare like with like (a level's own count differs): the most at any sample
    # after warm-up must not exceed the most of the scenes seen at warm-up.
    if max(r[3] for r in rows[1:]) > max(r[3] for r in rows[:2]) + ENTITY_SLACK:
        failures.append("entities grew: %s" % [r[3] for r in rows])
    ads_growth = last[4] - base[4]
    if ads_growth != 0:
        failures.append("the ad lists grew by %d objects" % ads_growth)
    if last[5] - base[5] > RSS_SLACK_KB:
        failures.append("RSS grew by %d KB (allowed %d)" % (last[5] - base[5], RSS_SLACK_KB))
    for f in failures:
        print("soak: FAILED: " + f, file=sys.stderr)
    print("soak: %d levels won, %d lost, %.1f s" % (won, lost, time.time() - start))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
