#!/usr/bin/env python3
"""Writes an assets folder holding one N-versus-N battle in the layout of the Godot peer
(/work/shared/peer-godot): columns 1.5 apart centred on x = 0, at most three rows, player rows at
z = 10, 8.5, 7 and enemy rows at z = 20, 21.5, 23, every fighter with power 1.0 and a full meter.

    python3 tools/stress/make_stress.py OUT --n 1000 [--agent-field avoidance=false ...]
    gearfuse --headless --assets OUT --scene 1 --script ...

--agent-field adds a field to every fighter's NavMeshAgent (repeatable; the value is JSON), so a
field the agent gains later can be set without changing this tool.
"""
import argparse
import copy
import json
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parents[2]
SPACING = 1.5
PLAYER_Z, ENEMY_Z = 10.0, 20.0


def fighter_template(side, agent_fields):
    # The brawler as shipped, with the peer's numbers: one hit of 0.1 every 1.0 s on a full meter.
    tpl = json.loads((ROOT / "assets" / "templates" / f"brawler_{side}.json").read_text())
    for c in tpl["components"]:
        if c["type"] == "Robot_Bots":
            c["power"] = 1.0
        if c["type"] == "NavMeshAgent":
            c.update(agent_fields)

    def fill(e):
        for c in e.get("components", []):
            if c["type"] == "Image" and "fillAmount" in c:
                c["fillAmount"] = 1.0
        for child in e.get("children", []):
            fill(child)

    fill(tpl)
    return tpl


def placements(n, player):
    cols = max(1, n // 3 + 1)
    x0 = -(cols - 1) * SPACING / 2.0
    for i in range(n):
        r, c = divmod(i, cols)
        z = PLAYER_Z - r * SPACING if player else ENEMY_Z + r * SPACING
        yield i, [x0 + c * SPACING, 0.0, z]


def scene(n):
    entities = [{
        "id": 1, "name": "BattleManager",
        "components": [{"type": "Robot_BotsManager", "PlayerColor": [0.25, 0.65, 1.0, 1.0],
                        "BotColor": [1.0, 0.3, 0.25, 1.0]}],
    }]
    next_id = 2
    for player in (True, False):
        side = "player" if player else "enemy"
        for i, pos in placements(n, player):
            entities.append({"id": next_id, "template": f"templates/stress_{side}.json",
                             "name": ("P%d" if player else "E%d") % i, "position": pos,
                             "rotation": [0, 0 if player else 180, 0]})
            next_id += 1
    return {"entities": entities}


def parse_field(text):
    key, sep, value = text.partition("=")
    if not sep or not key:
        raise argparse.ArgumentTypeError(f"expected KEY=JSON, got {text!r}")
    try:
        return key, json.loads(value)
    except json.JSONDecodeError as e:
        raise argparse.ArgumentTypeError(f"{text!r}: the value is not JSON ({e})")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("out", type=pathlib.Path, help="assets folder to write (replaced)")
    ap.add_argument("--n", type=int, required=True, help="fighters per side (0 or more)")
    ap.add_argument("--agent-field", type=parse_field, action="append", default=[],
                    metavar="KEY=JSON", help="extra NavMeshAgent field of every fighter")
    args = ap.parse_args()
    if args.n < 0:
        ap.error("--n must be 0 or more")
    agent_fields = dict(args.agent_field)
    if args.out.exists():
        shutil.rmtree(args.out)
    (args.out / "scenes").mkdir(parents=True)
    (args.out / "templates").mkdir()
    shutil.copytree(ROOT / "assets" / "materials", args.out / "materials")
    for side in ("player", "enemy"):
        (args.out / "templates" / f"stress_{side}.json").write_text(
            json.dumps(fighter_template(side, agent_fields), indent=1))
    (args.out / "scenes" / "01_stress.json").write_text(json.dumps(scene(args.n)))


if __name__ == "__main__":
    main()
