#!/usr/bin/env python3
"""Soak: one headless run of the game plays LEVELS levels in a row through the scripted driver,
from the menu on, as a player with a full purse would (the granted fighters, fighters bought
until the board is full, attack, next level; after a loss too). Every SAMPLE levels
it records the process's resident memory, the live entities and the ad objects; at the end it
prints the table and fails when any grew beyond what the game is meant to keep.

    python3 tools/soak/soak.py BINARY [--levels N] [--sample K] [--table FILE]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

PURSE = 2_000_000_000     # enough for every purchase of every level
BUYS_PER_LEVEL = 12       # more than the board has free tiles
BATTLE_CHUNK_S = 10       # simulated seconds between looks at the purse and the army
MOST_BATTLE_S = 90        # a battle not won by then is lost (the longest win takes about 25 s)
# Allowed growth from the first sample after warm-up to the last:
ENTITY_SLACK = 0          # entities: a level leaves nothing behind
RSS_PER_AD_KB = 8         # memory an appended ad wrapper (and its log lines) may keep
RSS_SLACK_KB = 2048       # allocator noise


class Game:
    def __init__(self, binary, prefs, seed):
        self.proc = subprocess.Popen(
            [binary, "--headless", "--scene", "0", "--prefs", prefs, "--seed", str(seed),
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


def player_fighters_left(game):
    return sum(1 for e in game.dump("entities")["entities"]
               if e["tag"] == "playerdino" and e["activeInHierarchy"])


def play_level(game):
    """Plays the current level to its end and goes on to the next one; True when it was won."""
    game.send(do="frames", count=2)
    for _ in range(BUYS_PER_LEVEL):
        game.call("Robotaddadino")
    for _ in range(BUYS_PER_LEVEL):
        game.call("RobotBuyMonster")
    before = game.dump("prefs")["prefs"].get("Coin", 0)
    game.call("Robotattack")
    waited = 0
    won = False
    while waited < MOST_BATTLE_S:
        game.send(do="seconds", value=BATTLE_CHUNK_S)
        waited += BATTLE_CHUNK_S
        if game.dump("prefs")["prefs"].get("Coin", 0) == before + 50:
            won = True
            break
        if player_fighters_left(game) == 0:
            break
    game.send(do="seconds", value=1.0)  # the outcome's panel asks for its interstitial
    if won:
        game.send(do="press", entity="NextLevelButton")
        game.send(do="frames", count=2)
    else:
        # The lose panel offers retry and restart only; a player stuck on a level would never
        # see the others, so the soak calls the next-level operation itself.
        game.call("Robotnextlevel")
    return won


def sample(game, won, lost, start):
    state = game.dump("entities", "ads")
    return {"won": won, "lost": lost, "scene": state["scene"], "entities": len(state["entities"]),
            "ads": len(state["ads"]), "rss": game.rss_kb(), "wall": time.time() - start}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--levels", type=int, default=1000, help="levels to play to their end")
    parser.add_argument("--sample", type=int, default=100, help="levels between samples")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--table", help="also write the table (Markdown) to this file")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="gearfuse_soak_")
    prefs = os.path.join(folder, "prefs.json")
    with open(prefs, "w") as f:
        json.dump({"Coin": PURSE, "level": 1, "levelnum": 1}, f)
    game = Game(args.binary, prefs, args.seed)
    start = time.time()
    # From the menu, as a player starts: play, and the loading panel's wait.
    game.send(do="frames", count=2)
    game.send(do="press", entity="PlayButton")
    game.send(do="seconds", value=3.0)
    rows = []
    won = lost = 0
    try:
        rows.append(sample(game, won, lost, start))
        while won + lost < args.levels:
            # A tool reading the run's messages and sounds takes them as they come.
            game.dump("log", "audio")
            if play_level(game):
                won += 1
            else:
                lost += 1
            if (won + lost) % args.sample == 0:
                rows.append(sample(game, won, lost, start))
            if game.dump("prefs")["prefs"].get("Coin", 0) < PURSE // 2:
                game.send(do="pref", key="Coin", value=PURSE)  # read by the level after next
    finally:
        status = game.close()
        shutil.rmtree(folder, ignore_errors=True)

    lines = ["| levels won | lost | scene | entities | ad objects | RSS (KB) | wall (s) |",
             "|---:|---:|---:|---:|---:|---:|---:|"]
    for r in rows:
        lines.append("| {won} | {lost} | {scene} | {entities} | {ads} | {rss} | {wall:.1f} |"
                     .format(**r))
    table = "\n".join(lines)
    print(table)
    if args.table:
        with open(args.table, "w") as f:
            f.write(table + "\n")

    failures = []
    if status != 0:
        failures.append("the game exited with status %d" % status)
    # Entities: a level's scene brings the same entities every time it loads; anything more was
    # left behind by an earlier level.
    first_of_scene = {}
    for r in rows:
        first = first_of_scene.setdefault(r["scene"], r["entities"])
        if r["entities"] > first + ENTITY_SLACK:
            failures.append("scene %d had %d entities after %d wins, %d when first seen"
                            % (r["scene"], r["entities"], r["won"], first))
    # The facade's lists only ever grow: each interstitial shown (one per level's outcome) is
    # replaced by a fresh one appended to its list. Nothing else may grow with the levels.
    played = rows[-1]["won"] + rows[-1]["lost"]
    added_ads = rows[-1]["ads"] - rows[0]["ads"]
    if added_ads > played:
        failures.append("the ad lists grew by %d objects in %d levels (one per level is kept)"
                        % (added_ads, played))
    # Memory: measured from the first sample after warm-up (caches, templates, the allocator's
    # first arenas fill during the first levels); what the ad lists keep is allowed for.
    base = rows[1] if len(rows) > 2 else rows[0]
    allowed = (rows[-1]["ads"] - base["ads"]) * RSS_PER_AD_KB + RSS_SLACK_KB
    if rows[-1]["rss"] - base["rss"] > allowed:
        failures.append("RSS grew by %d KB after warm-up (allowed %d)"
                        % (rows[-1]["rss"] - base["rss"], allowed))
    for f in failures:
        print("soak: FAILED: " + f, file=sys.stderr)
    print("soak: %d levels played (%d won, %d lost), %.1f s; RSS %d -> %d KB, ad objects %d -> %d"
          % (won + lost, won, lost, time.time() - start, base["rss"], rows[-1]["rss"],
             base["ads"], rows[-1]["ads"]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
