#!/usr/bin/env python3
"""Writes assets/scenes/02_level.json .. 14_level.json from the first level's layout.

Until the fourteen levels are designed one by one, each later level is the first level with more
enemy fighters standing in the rows behind the first level's enemies, and a few more granted
fighters for the player. Run from the repository root: python3 tools/levels/gen_levels.py
"""
import copy
import json
import pathlib

SCENES = pathlib.Path("assets/scenes")
ENEMY_X = [-1.2, 0.0, 1.2]
FIRST_ENEMY_ROW_Z = 3.5
ROW_STEP = 1.5


def enemy_kind(k):
    # Mostly scouts and brawlers; every fifth extra fighter is a titan.
    if (k + 1) % 5 == 0:
        return "titan"
    return "brawler" if k % 2 == 1 else "scout"


def free_enemy_spots(entities):
    taken = set()
    for e in entities:
        tpl = e.get("template", "")
        if tpl.endswith("_enemy.json"):
            x, _, z = e["position"]
            taken.add((round(x, 2), round(z, 2)))
    row = 0
    while True:
        z = FIRST_ENEMY_ROW_Z + row * ROW_STEP
        for x in ENEMY_X:
            if (round(x, 2), round(z, 2)) not in taken:
                yield x, z
        row += 1


def build(first, n):
    scene = copy.deepcopy(first)
    entities = scene["entities"]
    next_id = max(e["id"] for e in entities) + 1
    spots = free_enemy_spots(entities)
    for k in range(n - 1):
        x, z = next(spots)
        kind = enemy_kind(k)
        entities.append({"id": next_id, "template": "templates/%s_enemy.json" % kind,
                         "name": "EnemyExtra%d" % k, "position": [x, 0, z],
                         "rotation": [0, 180, 0]})
        next_id += 1
    for e in entities:
        for c in e.get("components", []):
            if c.get("type") == "Robot_BotsManager":
                c["addhowmany"] = c.get("addhowmany", 0) + (n - 1) // 2
    # The run-wide sound manager and win burst: the menu brings them on a normal start; a level
    # started on its own gets them here (a second copy removes itself).
    present = {e.get("template") for e in entities}
    for tpl in ("templates/sound_manager.json", "templates/particle_burst.json"):
        if tpl not in present:
            entities.append({"id": next_id, "template": tpl})
            next_id += 1
    return scene


def main():
    first = json.loads((SCENES / "01_level.json").read_text())
    for n in range(2, 15):
        out = SCENES / ("%02d_level.json" % n)
        out.write_text(json.dumps(build(first, n), indent=2) + "\n")


if __name__ == "__main__":
    main()
