#!/usr/bin/env python3
"""Writes the six fighter kinds: assets/templates/<kind>_player.json, <kind>_enemy.json and the
showcase model showcase_<kind>.json, all from the one table below.

The numbers (starting meter, seconds between hits) come from docs/COMBAT.md; the look of a kind
grows with it: size, silhouette and details. Run from the repository root after changing the
table, and commit the JSON: python3 tools/levels/gen_kinds.py
"""
import json
import pathlib

TEMPLATES = pathlib.Path("assets/templates")

# A part: name, shape, size, position, rotation (degrees) or None, role. Roles pick the material:
# metal and trim follow the side's colour, joint and eye are shared. Units are before the kind's
# scale; the first part is the torso, whose entity name is the kind's model name.
TREADS = [
    ("LeftTread", "box", [0.16, 0.2, 0.7], [-0.3, 0.1, 0], None, "joint"),
    ("RightTread", "box", [0.16, 0.2, 0.7], [0.3, 0.1, 0], None, "joint"),
]

# Each kind's own accent (its trim, its rank badge and the showcase's rank pips), the same on both
# sides: the side shows in the metal and the meter, the kind in the accent, the silhouette and the
# rank.
ACCENTS = {
    "Scout": [0.55, 0.92, 0.32, 1.0], "Brawler": [1.0, 0.56, 0.16, 1.0],
    "Striker": [1.0, 0.86, 0.2, 1.0], "Crusher": [0.68, 0.42, 0.98, 1.0],
    "Warden": [0.2, 0.86, 0.8, 1.0], "Titan": [0.98, 0.32, 0.68, 1.0],
}
# Bosses (the crusher of level 7, the titan of level 14) stand this much larger than their kind.
BOSSES = {"Crusher": 1.45, "Titan": 1.3}
# The titan boss takes nine hits, not ten. Two fresh titans strike in the same frames and fall
# together, which left level 14 to whatever else still stood, a toss between nearly equal
# boards; with one hit fewer a titan of the player's that meets it fresh wins the duel.
BOSS_METER = {"Titan": 0.9}

KINDS = [
    {
        "name": "Scout", "meter": 0.3, "power": 1.65, "scale": 0.74,
        "parts": [
            ("ScoutModel", "capsule", [0.45, 0.7, 0.45], [0, 0.42, 0], None, "metal"),
            ("Head", "sphere", [0.3, 0.3, 0.3], [0, 0.9, 0.05], None, "metal"),
            ("Eye", "box", [0.21, 0.06, 0.03], [0, 0.92, 0.2], None, "eye"),
            ("Antenna", "cylinder", [0.03, 0.26, 0.03], [0, 1.15, 0], None, "joint"),
        ] + TREADS,
    },
    {
        "name": "Brawler", "meter": 0.4, "power": 0.68, "scale": 0.8,
        "parts": [
            ("BrawlerModel", "box", [0.58, 0.58, 0.48], [0, 0.52, 0], None, "metal"),
            ("Head", "sphere", [0.32, 0.32, 0.32], [0, 0.98, 0.03], None, "metal"),
            ("Eye", "box", [0.22, 0.06, 0.03], [0, 1.0, 0.19], None, "eye"),
            ("FistL", "sphere", [0.24, 0.24, 0.24], [-0.4, 0.42, 0.14], None, "trim"),
            ("FistR", "sphere", [0.24, 0.24, 0.24], [0.4, 0.42, 0.14], None, "trim"),
        ] + TREADS,
    },
    {
        "name": "Striker", "meter": 0.5, "power": 0.3, "scale": 0.86,
        "parts": [
            ("StrikerModel", "capsule", [0.58, 0.8, 0.5], [0, 0.52, 0], None, "metal"),
            ("Head", "box", [0.34, 0.26, 0.3], [0, 1.04, 0], None, "metal"),
            ("Eye", "box", [0.3, 0.07, 0.03], [0, 1.05, 0.16], None, "eye"),
            ("PadL", "sphere", [0.26, 0.22, 0.3], [-0.34, 0.8, 0], None, "trim"),
            ("PadR", "sphere", [0.26, 0.22, 0.3], [0.34, 0.8, 0], None, "trim"),
            ("Cannon", "cylinder", [0.12, 0.5, 0.12], [0.4, 0.52, 0.16], [90, 0, 0], "joint"),
        ] + TREADS,
    },
    {
        "name": "Crusher", "meter": 0.6, "power": 0.116, "scale": 0.92,
        "parts": [
            ("CrusherModel", "box", [0.74, 0.6, 0.56], [0, 0.64, 0], None, "metal"),
            ("Hip", "box", [0.5, 0.2, 0.4], [0, 0.28, 0], None, "joint"),
            ("Head", "box", [0.36, 0.28, 0.32], [0, 1.1, 0.02], None, "trim"),
            ("Eye", "box", [0.3, 0.07, 0.03], [0, 1.12, 0.19], None, "eye"),
            ("CannonL", "cylinder", [0.14, 0.55, 0.14], [-0.46, 0.66, 0.16], [90, 0, 0], "joint"),
            ("CannonR", "cylinder", [0.14, 0.55, 0.14], [0.46, 0.66, 0.16], [90, 0, 0], "joint"),
            ("Roller", "cylinder", [0.3, 0.96, 0.3], [0, 0.16, 0.46], [0, 0, 90], "trim"),
            ("LeftTread", "box", [0.2, 0.24, 0.78], [-0.32, 0.12, 0], None, "joint"),
            ("RightTread", "box", [0.2, 0.24, 0.78], [0.32, 0.12, 0], None, "joint"),
        ],
    },
    {
        "name": "Warden", "meter": 0.8, "power": 0.05, "scale": 0.98,
        "parts": [
            ("WardenModel", "box", [0.72, 0.74, 0.58], [0, 0.68, 0], None, "metal"),
            ("PauldronL", "box", [0.26, 0.22, 0.42], [-0.46, 1.02, 0], None, "trim"),
            ("PauldronR", "box", [0.26, 0.22, 0.42], [0.46, 1.02, 0], None, "trim"),
            ("Shield", "box", [0.08, 0.72, 0.56], [-0.54, 0.58, 0.1], None, "trim"),
            ("Blade", "cylinder", [0.12, 0.7, 0.12], [0.5, 0.58, 0.26], [90, 0, 0], "joint"),
            ("Head", "sphere", [0.36, 0.36, 0.36], [0, 1.22, 0.03], None, "metal"),
            ("Eye", "box", [0.26, 0.07, 0.03], [0, 1.24, 0.2], None, "eye"),
            ("Crest", "box", [0.06, 0.22, 0.48], [0, 1.44, 0], None, "trim"),
            ("LeftTread", "box", [0.2, 0.26, 0.8], [-0.32, 0.13, 0], None, "joint"),
            ("RightTread", "box", [0.2, 0.26, 0.8], [0.32, 0.13, 0], None, "joint"),
        ],
    },
    {
        "name": "Titan", "meter": 1.0, "power": 0.016, "scale": 1.06,
        "parts": [
            ("TitanModel", "box", [0.8, 0.8, 0.62], [0, 0.72, 0], None, "metal"),
            ("Core", "sphere", [0.22, 0.22, 0.1], [0, 0.76, 0.31], None, "eye"),
            ("ShoulderL", "box", [0.26, 0.3, 0.36], [-0.46, 1.06, 0], None, "trim"),
            ("ShoulderR", "box", [0.26, 0.3, 0.36], [0.46, 1.06, 0], None, "trim"),
            ("CannonL", "cylinder", [0.14, 0.62, 0.14], [-0.46, 1.24, 0.12], [90, 0, 0], "joint"),
            ("CannonR", "cylinder", [0.14, 0.62, 0.14], [0.46, 1.24, 0.12], [90, 0, 0], "joint"),
            ("FistL", "sphere", [0.26, 0.26, 0.26], [-0.5, 0.46, 0.12], None, "trim"),
            ("FistR", "sphere", [0.26, 0.26, 0.26], [0.5, 0.46, 0.12], None, "trim"),
            ("Backpack", "box", [0.5, 0.5, 0.24], [0, 0.9, -0.42], None, "joint"),
            ("Head", "sphere", [0.38, 0.38, 0.38], [0, 1.3, 0.04], None, "metal"),
            ("Eye", "box", [0.28, 0.07, 0.03], [0, 1.32, 0.22], None, "eye"),
            ("HornL", "cylinder", [0.05, 0.26, 0.05], [-0.13, 1.52, 0], [0, 0, 25], "trim"),
            ("HornR", "cylinder", [0.05, 0.26, 0.05], [0.13, 1.52, 0], [0, 0, -25], "trim"),
            ("LeftTread", "box", [0.22, 0.28, 0.86], [-0.34, 0.14, 0], None, "joint"),
            ("RightTread", "box", [0.22, 0.28, 0.86], [0.34, 0.14, 0], None, "joint"),
        ],
    },
]

# The weight that pushes a walker off its neighbours: see docs/NAVIGATION.md for the choice.
SEPARATION = 2.5

SIDES = {
    "player": {"tag": "playerdino", "metal": "materials/player_metal.json",
               "trim": "materials/player_trim.json"},
    "enemy": {"tag": "enemydino", "metal": "materials/enemy_metal.json",
              "trim": "materials/enemy_trim.json"},
}
SHARED = {"joint": "materials/joint.json", "eye": "materials/eye.json"}


def accent_material(kind):
    return "materials/accent_%s.json" % kind["name"].lower()
# The showcase dyes its models in the player's blue (Robot_Merge_Controll.teamColor).
SHOWCASE_BLUE = [0.35, 0.58, 0.95, 1.0]


def scaled(values, s):
    return [round(v * s, 4) for v in values]


def model_top(kind):
    s = kind["scale"]
    return max((p[3][1] + p[2][1] / 2) * s for p in kind["parts"])


def part_entity(part, ident, s, materials, skinned):
    name, shape, size, position, rotation, role = part
    entity = {"id": ident, "name": name, "position": scaled(position, s)}
    if rotation is not None:
        entity["rotation"] = rotation
    renderer = "SkinnedMeshRenderer" if skinned else "MeshRenderer"
    entity["components"] = [{"type": renderer, "shape": shape, "size": scaled(size, s),
                             "material": materials[role]}]
    return entity


def animator():
    return {"type": "Animator", "states": [
        {"name": "Attack", "conditions": {"isAttacking": True}, "motion": "Attack"},
        {"name": "Walk", "conditions": {"isWalking": True}, "motion": "Walk"},
        {"name": "Idle", "conditions": {}, "motion": "Idle"}]}


# Bars are sized in the scene (a canvas pixel is BAR_UNIT world units) so that they shrink with
# distance like the fighters; a bar's length grows with the kind's full meter and its fill shows
# the share left, so a fresh fighter of any kind shows a full bar.
BAR_UNIT = 0.01
BAR_GAP = 0.12  # above the head


def bar_width(kind):
    return round(24 + 60 * kind["meter"])


def rank_pips(kind, first_id, anchor_y=0, y=0):
    rank = KINDS.index(kind) + 1
    pip, gap = 8, 3
    row = rank * pip + (rank - 1) * gap
    return [{"id": first_id + i, "name": "Rank%d" % (i + 1), "components": [
        {"type": "RectTransform", "anchorMin": [0.5, anchor_y], "anchorMax": [0.5, anchor_y],
         "pivot": [0, 0], "anchoredPosition": [-row / 2 + i * (pip + gap), y],
         "sizeDelta": [pip, pip]},
        {"type": "Image", "color": ACCENTS[kind["name"]]}]} for i in range(rank)]


def rank_badge(kind, canvas_id, scale=1.0):
    """The kind's rank as a number on a square of its accent, left of the bar, in the build
    phase. Its canvas is sized for the 720 x 1280 design and scales with the screen like the rest
    of the UI, not with distance, so the number reads on a phone however far back the fighter
    stands."""
    rank = KINDS.index(kind) + 1
    bar_half = bar_width(kind) * BAR_UNIT * scale / 2
    top = model_top(kind) * scale
    return {"id": canvas_id, "name": "RankBadge", "components": [
        {"type": "Canvas", "renderMode": 1, "referenceResolution": [720, 1280],
         "followOffset": [-round(bar_half + BADGE_GAP, 3),
                          round(top + BAR_GAP + 0.1 * scale, 2), 0],
         "size": [BADGE, BADGE]},
        # A build-phase aid: it goes at the attack (the battle camera frames bars, not badges).
        {"type": "Robot_BuildOnly"}],
        "children": [
            {"id": canvas_id + 1, "name": "RankBadgeBack", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "sizeDelta": [0, 0]},
                {"type": "Image", "color": ACCENTS[kind["name"]]}]},
            {"id": canvas_id + 2, "name": "RankBadgeText", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "sizeDelta": [0, 0]},
                {"type": "Text", "text": str(rank), "fontSize": BADGE_FONT,
                 "color": [0.06, 0.07, 0.1, 1], "alignment": 1}]}]}


# The rank badge: design pixels (13 to 15 CSS px of number on the phones the game is tried on),
# and world units between the bar's end and the badge's centre.
BADGE = 38
BADGE_FONT = 26
BADGE_GAP = 0.24


def meter_canvas(kind, canvas_id, meter_id, scale=1.0, fill=None):
    # The bar alone: the rank is on its own badge beside it.
    back = {"id": meter_id - 1, "name": "MeterBack", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.55], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0.1, 0.1, 0.12, 0.85]}]}
    meter = {"id": meter_id, "name": "Meter", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.55], "anchorMax": [1, 1],
         "sizeDelta": [-2, -2]},
        {"type": "Image", "color": [1, 1, 1, 1], "fillAmount": fill or kind["meter"],
         "fillRange": fill or kind["meter"]}]}
    top = model_top(kind) * scale
    return {"id": canvas_id, "name": "MeterCanvas", "components": [
        {"type": "Canvas", "renderMode": 1, "worldScale": round(BAR_UNIT * scale, 4),
         "followOffset": [0, round(top + BAR_GAP + 0.1 * scale, 2), 0],
         "size": [bar_width(kind), 20]}],
        "children": [back, meter]}


def fighter(kind, side, boss=False):
    grow = BOSSES[kind["name"]] if boss else 1.0
    fill = BOSS_METER.get(kind["name"]) if boss else None  # the kind's own meter when None
    s = kind["scale"] * grow
    materials = dict(SHARED, metal=SIDES[side]["metal"], trim=accent_material(kind))
    parts = [part_entity(p, 4 + i, s, materials, i == 0) for i, p in enumerate(kind["parts"])]
    rig = {"id": 3, "name": "Rig", "components": [animator()], "children": parts}
    return {
        "id": 1, "name": kind["name"], "tag": SIDES[side]["tag"], "layer": 3,
        "components": [
            {"type": "Robot_Bots", "power": kind["power"], "distance": 0, "meter": 101,
             "canvasformeter": 99},
            # The same box for every kind: the board's tile probe needs its top above +0.55.
            {"type": "BoxCollider", "center": [0, 0.45, 0], "size": [0.8, 1.0, 0.8]},
            # Spacing keeps a clump that walks off together spreading into a front.
            {"type": "NavMeshAgent", "speed": 1.0, "avoidance": True,
             "radius": 0.46 if boss else 0.4, "separation": SEPARATION},
            {"type": "Rigidbody", "isKinematic": True, "freezeRotation": True},
        ],
        "children": [{"id": 2, "name": "Model", "children": [rig]},
                     meter_canvas(kind, 99, 101, grow, fill), rank_badge(kind, 120, grow)],
    }


def keys(times_values):
    return [{"time": t, "value": v} for t, v in times_values]


def showcase(kind):
    s = kind["scale"]
    paint = "materials/showcase_paint.json"
    materials = {"metal": paint, "trim": accent_material(kind), "joint": "materials/joint.json",
                 "eye": "materials/eye.json"}
    body_parts, chassis_parts = [], []
    for i, p in enumerate(kind["parts"]):
        entity = part_entity(p, 20 + i, s, materials, False)
        if i == 0:
            entity["name"] = kind["name"] + "Torso"
        (chassis_parts if "Tread" in p[0] else body_parts).append(entity)
    top = model_top(kind)
    flicker = {"type": "Animation", "clips": [{"name": "Flicker", "length": 0.12, "loop": True,
               "scale": keys([(0, [1, 1, 1]), (0.06, [1.6, 1.9, 1.6]), (0.12, [1, 1, 1])])}],
               "clip": "Flicker", "playAutomatically": True}
    guns = []
    for n, (gun, fire, x) in enumerate((("GunL", "GunFire1", -0.34), ("GunR", "GunFire2", 0.34))):
        fire_entity = {"id": 12 + n, "name": fire, "position": [0, 0.24, 0], "components": [
            {"type": "MeshRenderer", "shape": "sphere", "size": [0.14, 0.14, 0.14],
             "material": "materials/showcase_gunfire.json"}, flicker]}
        guns.append({"id": 10 + n, "name": gun, "position": [round(x * s, 3),
                     round(top * 0.55, 3), round(0.3 * s, 3)], "rotation": [90, 0, 0],
                     "components": [{"type": "MeshRenderer", "shape": "cylinder",
                                     "size": [0.08, 0.36, 0.08],
                                     "material": "materials/joint.json"}],
                     "children": [fire_entity]})
    body = {"id": 2, "name": "Body", "components": [{"type": "Animation", "clips": [
        {"name": "BodyIdle", "length": 2.4, "loop": True,
         "rotation": keys([(0, [0, -6, 0]), (1.2, [0, 6, 0]), (2.4, [0, -6, 0])])},
        {"name": "BodyRun", "length": 0.5, "loop": True,
         "position": keys([(0, [0, 0, 0]), (0.25, [0, 0.05, 0]), (0.5, [0, 0, 0])]),
         "rotation": keys([(0, [4, -10, 0]), (0.25, [4, 10, 0]), (0.5, [4, -10, 0])])}],
        "playAutomatically": False}], "children": body_parts + guns}
    return {
        "id": 1, "name": kind["name"],
        "components": [
            {"type": "Animation", "clips": [
                {"name": "ChasisIdle", "length": 3.0, "loop": True,
                 "position": keys([(0, [0, 0, 0]), (1.5, [0, 0.025, 0]), (3.0, [0, 0, 0])])},
                {"name": "ChasisRun", "length": 0.3, "loop": True,
                 "position": keys([(0, [0, 0, 0]), (0.15, [0, 0.06, 0]), (0.3, [0, 0, 0])]),
                 "rotation": keys([(0, [0, 0, -3]), (0.15, [0, 0, 3]), (0.3, [0, 0, -3])])}],
             "playAutomatically": False},
            {"type": "Robot_Merge_Controll", "teamColor": SHOWCASE_BLUE, "gunFire1": 12,
             "gunFire2": 13, "chasisIdle": "ChasisIdle", "bodyIdle": "BodyIdle",
             "chasisRun": "ChasisRun", "bodyRun": "BodyRun", "ChildToControll": 2,
             "showButtons": False},
        ],
        "children": chassis_parts + [body, name_tag(kind)],
    }


def hits(kind):
    return round(kind["meter"] * 10)


def value(kind):
    # Hits the kind takes times hits it deals per second (docs/COMBAT.md).
    return hits(kind) / kind["power"]


def name_tag(kind):
    # Sized for the 720 x 1280 design and scaled with the screen; the rank pips under the name.
    return {"id": 90, "name": "NameTag", "components": [
        {"type": "Canvas", "renderMode": 1, "followOffset": [0, -0.25, 0], "size": [152, 60],
         "referenceResolution": [720, 1280]}],
        "children": [{"id": 91, "name": "NameTagText", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]},
            {"type": "Text", "text": kind["name"], "fontSize": 26, "color": [1, 1, 1, 1],
             "alignment": 1}]}] + rank_pips(kind, 92, anchor_y=1, y=-6)}


# The lineup: weak kinds in the front row, strong ones behind them, all on one stage.
# The showcase camera looks from +z, so +x is on the left of the screen.
LINEUP = [(1.35, 1.25), (0.0, 1.25), (-1.35, 1.25), (1.5, -0.75), (0.0, -0.75), (-1.5, -0.75)]


def update_showcase_view():
    path = TEMPLATES / "robot_showcase.json"
    root = json.loads(path.read_text())
    view = next(c for c in root["children"] if c["name"] == "ShowcaseView")
    stage = next(c for c in view["children"] if c["name"] == "Turntable")
    stage["components"] = [{"type": "MeshRenderer", "shape": "cylinder", "size": [5.2, 0.2, 4.6],
                            "material": "materials/showcase_table.json"}]
    # Each model stands on a spot of its own: the model's idle clip moves it about its parent.
    stage["children"] = [{"id": 50 + i, "name": k["name"] + "Spot", "position": [x, 0.1, z],
                          "children": [{"id": 11 + i, "template": "templates/showcase_%s.json" %
                                        k["name"].lower()}]}
                         for i, (k, (x, z)) in enumerate(zip(KINDS, LINEUP))]
    stage["children"].append({"id": 20, "name": "ShowcaseMarker",
                              "position": [LINEUP[0][0], 0.11, LINEUP[0][1]], "components": [
                                  {"type": "MeshRenderer", "shape": "cylinder",
                                   "size": [1.0, 0.02, 1.0],
                                   "material": "materials/greengrid.json"}]})
    focus = next(c for c in view["children"] if c["name"] == "ShowcaseFocus")
    focus["position"] = [0, 0.7, 0.2]
    camera = next(c for c in view["children"] if c["name"] == "ShowcaseCamera")
    camera["position"] = [0, 4.2, 8.3]
    camera["rotation"] = [26.0, 180.0, 0]
    for c in camera["components"]:
        if c["type"] == "Robot_CameraControll":
            c.update({"distance": 8.6, "minDistance": 4, "maxDistance": 12})
    canvas = next(c for c in view["children"] if c["name"] == "ShowcaseCanvas")
    canvas["children"] = [c for c in canvas["children"]
                          if c["name"] not in ("ShowcaseInfo", "ShowcaseRun", "ShowcaseFire")]
    for ident, name, label, op, x in ((37, "ShowcaseRun", "Run", "Run", 200),
                                      (38, "ShowcaseFire", "Start Fire", "Fire", 370)):
        canvas["children"].append({"id": ident, "name": name, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [x, 960], "sizeDelta": [150, 100]},
            {"type": "Button", "label": label, "onClick": [
                {"target": 1, "component": "Robot_Showcase", "op": op, "args": []}]}]})
    canvas["children"].insert(2, {"id": 36, "name": "ShowcaseInfo", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [60, 295], "sizeDelta": [600, 80]},
        {"type": "Text", "text": "", "fontSize": 26, "color": [0.85, 0.9, 1, 1],
         "alignment": 1}]})
    info = []
    for i, k in enumerate(KINDS):
        after = ("two make a %s" % KINDS[i + 1]["name"]) if i + 1 < len(KINDS) else "the top"
        info.append("%d hits of life, a hit every %.3g s, value %.3g: %s" %
                    (hits(k), k["power"], value(k), after))
    root["components"] = [{"type": "Robot_Showcase", "view": 2, "openButton": 41,
                           "models": [11 + i for i in range(len(KINDS))], "kindLabel": 32,
                           "lineup": True, "marker": 20, "infoLabel": 36, "kindInfo": info,
                           "runButton": 37, "fireButton": 38}]
    write(path, root)


def write(path, data):
    path.write_text(json.dumps(data, indent=2) + "\n")


def write_accent(kind):
    c = ACCENTS[kind["name"]]
    write(pathlib.Path("assets") / accent_material(kind), {
        "name": "accent_" + kind["name"].lower(), "colors": {"_Color": c, "_DyeColor": c},
        "shading": "lit"})


def main():
    for kind in KINDS:
        stem = kind["name"].lower()
        write_accent(kind)
        for side in SIDES:
            write(TEMPLATES / ("%s_%s.json" % (stem, side)), fighter(kind, side))
        if kind["name"] in BOSSES:
            write(TEMPLATES / ("%s_boss.json" % stem), fighter(kind, "enemy", boss=True))
        write(TEMPLATES / ("showcase_%s.json" % stem), showcase(kind))
    # The showcase's own view (robot_showcase.json: stage, camera, buttons, texts) is laid out by
    # hand for the phone sizes now; update_showcase_view() would write its first layout back.


if __name__ == "__main__":
    main()
