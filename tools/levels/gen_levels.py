#!/usr/bin/env python3
"""Writes assets/scenes/01_level.json .. 14_level.json from the designed levels below.

Each level is a formation of enemies (lines, wedges, flanks, a guard around a strong one, boss
levels at 7 and 14), the fighters the player finds on the board, the fighters the level grants
(how many and of which kind) and the starting price. The scene around them (camera, ground,
board, battle manager, level UI) is the same in every level. The script checks that every enemy
stands on screen between the level title and the board with its meter clear of the others, and
prints each level's values from the combat model (docs/COMBAT.md) to design by.

Run from the repository root, then commit the JSON: python3 tools/levels/gen_levels.py
"""
import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import gen_kinds  # noqa: E402

SCENES = pathlib.Path("assets/scenes")
KINDS = [k["name"] for k in gen_kinds.KINDS]
VALUE = {k["name"]: gen_kinds.value(k) for k in gen_kinds.KINDS}
TOP = {k["name"]: gen_kinds.model_top(k) + gen_kinds.BAR_GAP + 0.2
       for k in gen_kinds.KINDS}  # the bar's top
S, B, R, C, W, T = KINDS  # Scout, Brawler, Striker, Crusher, Warden, Titan

# Tiles by the index the designs below use: the front row (nearest the enemy) first, left to
# right. Their child order on the board, the order the add, buy and free buttons fill them in,
# runs the other way (CHILD_ORDER): the back row first, so that a fighter the buttons add stands
# behind the army and does not change whom the enemy meets first.
TILE_X = [-1.2, 0.0, 1.2]
TILE_Z = [-0.6, -1.8, -3.0, -4.2]
TILES = [(x, z) for z in TILE_Z for x in TILE_X]
CHILD_ORDER = [(x, z) for z in reversed(TILE_Z) for x in TILE_X]


def line(kind, count, z, gap=1.5, x0=0.0):
    left = x0 - gap * (count - 1) / 2
    return [(kind, round(left + gap * i, 2), z) for i in range(count)]


def wedge(kinds, z, gap=1.4, depth=1.2):
    """A point at the front; every row behind is one wider. `kinds`: one kind per row."""
    out = []
    for row, kind in enumerate(kinds):
        out += line(kind, row + 1, round(z + depth * row, 2), gap)
    return out


def flanks(kind, per_side, z, x=2.6, gap=1.3):
    out = []
    for side in (-1, 1):
        out += [(kind, side * x, round(z + gap * i, 2)) for i in range(per_side)]
    return out


def guard(core, guards, z, radius=1.6):
    """A strong one behind a half ring of guards that face the player."""
    out = [(core, 0.0, z)]
    n = len(guards)
    for i, kind in enumerate(guards):
        a = math.radians(180 + 180 * (i + 0.5) / n)
        out.append((kind, round(radius * math.cos(a), 2), round(z + radius * math.sin(a), 2)))
    return out


# player: (kind, tile index) already on the board; grant: (kind, count) placed by the add button;
# price: the first purchase's price (the buy button gives the granted kind, as the add button);
# stars: the level's own star marks, set where the game's (1.25 and 1.5 times the enemy's value)
# are out of reach within three replays' coins.
LEVELS = [
    {"title": "a line of scouts", "price": 10,
     "player": [(S, 0), (S, 1), (B, 4)], "grant": (S, 2),
     "enemies": line(S, 3, 3.0, gap=1.6)},
    {"title": "two rows", "price": 40,
     "player": [(S, 0), (S, 1), (S, 2), (B, 4)], "grant": (S, 2),
     "enemies": line(S, 3, 2.4, gap=1.6) + [(S, -0.8, 4.2), (B, 0.8, 4.2)]},
    {"title": "a wedge", "price": 50,
     "player": [(B, 1), (B, 4), (S, 0), (S, 2)], "grant": (S, 3),
     "enemies": wedge([B, S, S], 2.2, gap=1.5, depth=1.5)},
    {"title": "flanks", "price": 50,
     "player": [(B, 0), (B, 1), (B, 2), (S, 4)], "grant": (S, 4),
     "enemies": flanks(B, 2, 2.4, x=2.4, gap=1.9)},
    {"title": "a guard around a striker", "price": 50,
     "player": [(B, 0), (B, 1), (B, 2), (S, 4)], "grant": (B, 3),
     "enemies": guard(R, [S, S, B, S, S], 4.4, radius=2.3)},
    {"title": "two wedges", "price": 60,
     "player": [(R, 1), (B, 0), (B, 2)], "grant": (B, 3),
     "enemies": [(R, -1.8, 2.3), (B, -2.6, 3.9), (B, -1.0, 3.9),
                 (R, 1.8, 2.3), (B, 1.0, 3.9), (B, 2.6, 3.9), (R, 0.0, 5.2)]},
    {"title": "boss: the crusher", "price": 60, "boss": C,
     "player": [(R, 0), (R, 1), (B, 2)], "grant": (B, 4),
     "enemies": [(C, 0.0, 2.4), (B, -1.2, 3.6), (B, 1.2, 3.6), (B, -2.8, 2.6), (B, 2.8, 2.6),
                 (S, 0.0, 4.4)]},
    {"title": "three lines", "price": 60,
     "player": [(R, 0), (R, 1), (R, 2)], "grant": (B, 5),
     "enemies": line(B, 4, 2.2, gap=1.6) + line(R, 3, 3.8, gap=1.6) + [(C, 0.0, 5.4)]},
    {"title": "a guard around a crusher", "price": 60,
     "player": [(C, 1), (R, 0), (R, 2)], "grant": (R, 2),
     "enemies": [(C, 0.0, 4.8), (R, -3.0, 4.2), (R, -1.8, 2.9), (B, -0.6, 2.2), (R, 0.6, 2.2),
                 (R, 1.8, 2.9), (R, 3.0, 4.2), (B, 1.6, 5.2)]},
    {"title": "the pincer", "price": 70,
     "player": [(C, 1), (R, 0), (R, 2), (B, 4), (B, 3)], "grant": (R, 1),
     "enemies": flanks(R, 3, 2.0, x=2.9, gap=1.6) + [(C, 0.0, 4.6)]},
    {"title": "wardens in echelon", "price": 60, "stars": (1.15, 1.3),
     "player": [(C, 0), (C, 1), (R, 2)], "grant": (R, 3),
     "enemies": [(W, 0.0, 2.4), (W, -2.2, 4.0), (W, 2.2, 5.6)]},
    {"title": "a wedge of crushers", "price": 80, "stars": (1.15, 1.33),
     "player": [(W, 1), (R, 0), (R, 2)], "grant": (R, 3),
     "enemies": [(C, 0.0, 2.2), (C, -1.5, 3.3), (C, 1.5, 3.3), (R, 0.0, 4.3),
                 (W, -2.9, 4.9), (W, 2.9, 4.9), (B, -1.2, 5.9)]},
    {"title": "a guard around a warden", "price": 80, "stars": (1.15, 1.25),
     "player": [(W, 1), (C, 0), (C, 2)], "grant": (B, 5),
     "enemies": [(W, 0.0, 5.4), (B, -1.4, 3.0), (B, 1.4, 3.0), (C, 0.0, 2.2), (W, -2.6, 3.8),
                 (W, 2.6, 3.8)]},
    # The wardens on the front row's outer tiles: either merge of them leaves the titan on one of
    # two mirror-image tiles of a formation that is its own mirror image.
    {"title": "boss: the titan", "price": 80, "boss": T, "stars": (1.1, 1.25),
     "player": [(W, 0), (W, 2), (C, 1)], "grant": (C, 1),
     "enemies": [(T, 0.0, 3.9), (R, -2.0, 2.8), (R, 2.0, 2.8), (C, 0.0, 2.2)]},
]

# The portrait screen's camera (the scene's Main Camera) and where the level UI draws.
CAMERA = (0.0, 9.5, -9.0)
PITCH = math.radians(50)
FOV = math.radians(60)
WIDTH, HEIGHT = 720, 1280
TITLE_BOTTOM = 178   # title, purse, score and the strength bar above this
BOARD_TOP = 500      # the player's front row below this
SIDE_MARGIN = 30


def screen(x, y, z):
    v = (x - CAMERA[0], y - CAMERA[1], z - CAMERA[2])
    forward = (0.0, -math.sin(PITCH), math.cos(PITCH))
    up = (0.0, math.cos(PITCH), math.sin(PITCH))
    depth = sum(a * b for a, b in zip(v, forward))
    t = math.tan(FOV / 2)
    ny = sum(a * b for a, b in zip(v, up)) / (depth * t)
    nx = v[0] / (depth * t * WIDTH / HEIGHT)
    return (nx + 1) / 2 * WIDTH, (1 - ny) / 2 * HEIGHT


def footprint(kind, x, z, boss=False):
    """Screen box of a fighter from its feet to its meter, as wide as its model."""
    s = next(k["scale"] for k in gen_kinds.KINDS if k["name"] == kind)
    half = 0.45 * s * (gen_kinds.BOSSES[kind] if boss else 1.0)
    left, bottom = screen(x - half, 0, z)
    right, _ = screen(x + half, 0, z)
    top_of = TOP[kind] * (gen_kinds.BOSSES[kind] if boss else 1.0)
    _, top = screen(x, top_of + 0.08, z)
    return left, top, right, bottom


def check(n, level):
    problems = []
    boxes = []
    for kind, x, z in level["enemies"]:
        l, t, r, b = footprint(kind, x, z, level.get("boss") == kind)
        if t < TITLE_BOTTOM or b > BOARD_TOP or l < SIDE_MARGIN or r > WIDTH - SIDE_MARGIN:
            problems.append("%s at (%s, %s) leaves the field" % (kind, x, z))
        boxes.append((kind, x, z, l, t, r, b))
    for i, a in enumerate(boxes):
        for bx in boxes[i + 1:]:
            # The one behind must show its model above the one in front, or stand beside it.
            front, back = (a, bx) if a[2] < bx[2] else (bx, a)
            overlap_x = min(front[5], back[5]) - max(front[3], back[3])
            head = screen(front[1], TOP[front[0]] - 0.3, front[2])[1]
            if overlap_x > 4 and back[6] > head:
                problems.append("%s at (%s, %s) hides behind %s at (%s, %s)" %
                                (back[0], back[1], back[2], front[0], front[1], front[2]))
    used = {tile for _, tile in level["player"]}
    if len(used) != len(level["player"]):
        problems.append("two player fighters on one tile")
    for p in problems:
        print("level %d: %s" % (n, p), file=sys.stderr)
    return not problems


def entity(ident, kind, side, index, x, z, alone, boss=False):
    # "PlayerBrawler" when it is the only one of its kind on its side, else "PlayerScout2".
    number = "" if alone else str(index)
    stem = "boss" if boss else side
    return {"id": ident, "template": "templates/%s_%s.json" % (kind.lower(), stem),
            "name": "%s%s%s" % ("Player" if side == "player" else "Enemy", kind, number),
            "position": [x, 0, z], "rotation": [0, 0 if side == "player" else 180, 0]}


# The battle's view: the camera's framing and the arena floor that replaces the board's slab.
BATTLE_CAMERA = {"type": "Robot_BattleCamera", "pitch": 68, "easeSeconds": 0.5,
                 "followSeconds": 0.2, "margin": 0.45, "frameTop": 0.2, "frameBottom": 0.08,
                 "frameSide": 0.04, "closest": 4.5, "buildOnly": [4], "battleOnly": [6]}
ARENA = {"id": 6, "name": "Arena", "active": False, "position": [0, -0.1, 1.0], "children": [
    {"id": 30, "name": "ArenaEdge", "components": [
        {"type": "MeshRenderer", "shape": "cylinder", "size": [15.0, 0.04, 15.0],
         "material": "materials/arena_edge.json"}]},
    {"id": 31, "name": "ArenaFloor", "position": [0, 0.01, 0], "components": [
        {"type": "MeshRenderer", "shape": "cylinder", "size": [14.2, 0.04, 14.2],
         "material": "materials/arena_floor.json"}]},
    {"id": 32, "name": "ArenaCentre", "position": [0, 0.02, 0], "components": [
        {"type": "MeshRenderer", "shape": "cylinder", "size": [2.6, 0.04, 2.6],
         "material": "materials/arena_line.json"}]},
    {"id": 33, "name": "ArenaInner", "position": [0, 0.025, 0], "components": [
        {"type": "MeshRenderer", "shape": "cylinder", "size": [2.3, 0.04, 2.3],
         "material": "materials/arena_floor.json"}]},
    {"id": 34, "name": "ArenaLine", "position": [0, 0.022, 0], "components": [
        {"type": "MeshRenderer", "shape": "box", "size": [14.0, 0.04, 0.12],
         "material": "materials/arena_line.json"}]}]}


def add_battle_view(entities):
    camera = next(e for e in entities if e.get("name") == "Main Camera")
    camera["components"] = [c for c in camera["components"]
                            if c["type"] != "Robot_BattleCamera"] + [BATTLE_CAMERA]
    out = [e for e in entities if e.get("id") != ARENA["id"]]
    out.insert(next(i for i, e in enumerate(out) if e.get("id") == 4) + 1, ARENA)
    return out


def boss_stage(boss_id, kind):
    """The boss's banner at the level's start and the screen-edge flash on its hits."""
    def rect(anchor_min, anchor_max, position, size, pivot=(0, 0)):
        return {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max,
                "pivot": list(pivot), "anchoredPosition": position, "sizeDelta": size}
    red = [0.95, 0.12, 0.1, 0.0]
    edges = [
        (41, "EdgeTop", rect([0, 0], [1, 0], [0, 0], [0, 26])),
        (42, "EdgeBottom", rect([0, 1], [1, 1], [0, 0], [0, 26], (0, 1))),
        (43, "EdgeLeft", rect([0, 0], [0, 1], [0, 0], [26, 0])),
        (44, "EdgeRight", rect([1, 0], [1, 1], [0, 0], [26, 0], (1, 0))),
    ]
    banner = {"id": 46, "name": "BossBanner", "components": [
        rect([0.5, 0.5], [0.5, 0.5], [-320, 180], [640, 150]),
        {"type": "Image", "color": [0.12, 0.04, 0.06, 0.82]}], "children": [
        {"id": 47, "name": "BossBannerTitle", "components": [
            rect([0, 0], [1, 0], [0, 8], [0, 40]),
            {"type": "Text", "text": "BOSS", "fontSize": 30, "color": [1, 0.55, 0.45, 1],
             "alignment": 1}]},
        {"id": 48, "name": "BossBannerName", "components": [
            rect([0, 0], [1, 0], [0, 52], [0, 80]),
            {"type": "Text", "text": "The %s" % kind, "fontSize": 64, "color": [1, 1, 1, 1],
             "alignment": 1}]}]}
    return {"id": 40, "name": "BossStage", "components": [
        {"type": "Canvas", "renderMode": 0, "sortingOrder": 20,
         "referenceResolution": [720, 1280]},
        {"type": "Robot_BossStage", "boss": boss_id, "banner": 46,
         "edges": [e[0] for e in edges], "bannerSeconds": 2.2, "flashSeconds": 0.25}],
        "children": [{"id": i, "name": n, "active": False,
                      "components": [r, {"type": "Image", "color": red}]}
                     for i, n, r in edges] + [banner]}


def build(base, level):
    scene = json.loads(json.dumps(base))
    run_wide = ("templates/sound_manager.json", "templates/particle_burst.json",
                "templates/scene_fade.json")
    entities = [e for e in scene["entities"]
                if not e.get("template", "").endswith(("_player.json", "_enemy.json",
                                                       "_boss.json")) and
                e.get("template") not in run_wide and e.get("name") != "BossStage"]
    entities = add_battle_view(entities)
    for e in entities:
        if e.get("name") == "BoardSurface":
            by_place = {(c["position"][0], c["position"][2]): c for c in e["children"]}
            e["children"] = [by_place[t] for t in CHILD_ORDER]
        for c in e.get("components", []):
            if c.get("type") == "Robot_Merge":
                c["dinos"] = ["templates/%s_player.json" % k.lower() for k in KINDS]
            if c.get("type") == "Robot_BotsManager":
                kind, count = level["grant"]
                c["addthisdino"] = "templates/%s_player.json" % kind.lower()
                c["addhowmany"] = count
                # The star marks (battle/StarRule.h): the army's value at the attack over the
                # enemy's for two and for three stars; a level without its own takes the game's.
                for key in ("twoStarMargin", "threeStarMargin"):
                    c.pop(key, None)
                if "stars" in level:
                    c["twoStarMargin"], c["threeStarMargin"] = level["stars"]
    ident = 200
    counts = {}
    for kind, tile in level["player"]:
        counts[kind] = counts.get(kind, 0) + 1
        x, z = TILES[tile]
        alone = sum(1 for k, _ in level["player"] if k == kind) == 1
        entities.append(entity(ident, kind, "player", counts[kind], x, z, alone))
        ident += 1
    counts = {}
    for kind, x, z in level["enemies"]:
        counts[kind] = counts.get(kind, 0) + 1
        alone = sum(1 for k, _, _ in level["enemies"] if k == kind) == 1
        boss = level.get("boss") == kind
        entities.append(entity(ident, kind, "enemy", counts[kind], x, z, alone, boss))
        if boss:
            entities.append(boss_stage(ident, kind))
        ident += 1
    # The run-wide sound manager and win burst: the menu brings them on a normal start; a level
    # started on its own gets them here (a second copy removes itself).
    for n, tpl in enumerate(run_wide):
        entities.append({"id": 900 + n, "template": tpl})
    scene["entities"] = entities
    ui = next(e for e in entities if e.get("template") == "templates/level_ui.json")
    ui["components"] = [{"type": "Robot_UiManager", "Total": level["price"]}]
    return scene


def enemy_value(level, kind):
    # A boss may take fewer hits than its kind (gen_kinds.BOSS_METER).
    meter = gen_kinds.BOSS_METER.get(kind) if level.get("boss") == kind else None
    if meter is None:
        return VALUE[kind]
    return gen_kinds.value(dict(next(k for k in gen_kinds.KINDS if k["name"] == kind),
                                meter=meter))


def describe(n, level):
    player = sum(VALUE[k] for k, _ in level["player"])
    enemy = sum(enemy_value(level, k) for k, _, _ in level["enemies"])
    kind, count = level["grant"]
    return "level %2d %-26s enemies %5.1f  board %5.1f + %d %s" % (
        n, level["title"], enemy, player, count, kind)


def main():
    base = json.loads((SCENES / "01_level.json").read_text())
    ok = True
    for n, level in enumerate(LEVELS, start=1):
        ok = check(n, level) and ok
        scene = build(base, level)
        (SCENES / ("%02d_level.json" % n)).write_text(json.dumps(scene, indent=2) + "\n")
        print(describe(n, level))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
