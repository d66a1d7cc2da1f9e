"""Turns a mission description (missions/<scene>.json) into what the game loads:
the mission scene "<scene>.scn" (the XML scene the level reads, one node per
terrain, unit, trigger, waypoint, static object and smoke source) and, through
make_terrain.py, its land (height and colour tiles), sky dome and pause-menu map.

usage: python3 -m content.missions.make_mission MISSION.json OUT_DIR [--scene-only] [--texts TABLE.txt]...
       python3 -m content.missions.make_mission --outputs MISSION.json
OUT_DIR gets "missions/<scene>.scn" and (unless --scene-only) the pictures under
"terrain/"; --outputs prints those paths (relative to OUT_DIR), one a line. --texts names string-table
sources: every dialogue, objective and tutorial text the mission names must be
an entry of one of them.

The description (JSON; "about" and "comment" texts become XML comments):
  about        what the mission is, at the top of the scene
  land         {"height_map": "<tiles>1.png", "vertical_scale", "terrain_scale"
                (world units per height step; make_terrain.py's STEP when not given),
                "make": {"tiles": NAME, "style": STYLE, "width": N, "count": N, "seed": N}}
               "make" is given by the one mission that owns the land; others
               fly over land a "make" elsewhere wrote; "seed" (default 0) makes
               a land of a style its own (the style's layout, its own hills);
               "shape" lays out the mission's own land (its shore and the sea's
               side, bays, rivers, capes, islands, city, hills, ridges: in world
               units, make_terrain.py's SHAPE_KEYS).
               On a land it makes, static objects and the units of GROUNDED_MODELS
               and GROUNDED_TYPES stand on the ground as the terrain draws it
               (their "at" height is replaced by the lowest under the model's
               footprint), quays on the sea's surface, checkpoints at least ABOVE
               over it; a ship (SHIP_MODELS) and its route's waypoints, and a quay,
               must lie on water, what stands on the ground on land
  sky          {"dome": FILE, "minimap": FILE, "style": STYLE, "haze": [R, G, B],
                "overhead": [R, G, B]}
               STYLE: a style of make_terrain.py (caribbean, desert, coast, jungle,
               mountains, city, snow)
               the band over the dome's horizon leans to the haze; the map is drawn from
               the land of the style. With "overhead" (a night) the whole dome runs
               from that colour at its top down to the haze at its horizon
  nodes        the scene's nodes in order (the order units join their waves and
               triggers their stages). Each has "node" (its scene name), "id"
               (a waypoint's is its place among the waypoints, 0, 1, ...: given
               by the tool),
               "at" [x, y, z], optional "rotation" [x, y, z, w] (the node's
               quaternion; the game draws, and flies, a model along the inverse
               of its own turn: a nose at rest along -y points to +x with
               [0, 0, -0.7071068, 0.7071068], to -x with [0, 0, 0.7071068,
               0.7071068]), "scale" [x, y, z],
               "comment", and one of:
    "unit":     {"side": "Enemy"|"Ally", "wave", "type" (0-20), "model" (an
                 aircraft id for types 0 and 1, else a ".bdae" file), "weapon"
                 (none|missiles|cannon|tank_gun), "energy", "threat",
                 "cooldown", "take_off_stage", "miss", "locked_idle",
                 "attack_player", "attack_if_near", "attack_objective", "lod",
                 "route" and "route_end" (waypoint node names: a helicopter's or
                 a ship's, types 2 and 19, lie at its own height), "fog"}
    "trigger":  {"kind" (Timer, Zone, EnemyWave, AllyWave, MultiWave, Dialog,
                 Checkpoint, Cinematic, ERS, Tutorial), "name" (default: the
                 node's), "stage", "action" (a name of ACTIONS or a number),
                 "target" (a trigger's name), "dialog", "objective" (not on a
                 Cinematic: the game never shows a cinematic's objective),
                 "objective_of" (a trigger's name), and the kind's own keys
                 (KIND_KEYS)}
    "waypoint": {"next" (a waypoint node name or null), "stage", "wait",
                 "speed", and for a waypoint that fires: "action", "target"}
    "static":   {"model": FILE, "fog"}  a collidable object
    "smoke":    {}                      a smoke source
  Every mission has its area: a drawn square Zone ("zone_type" 0, "visible")
  whose "action_out" is autopilot_on (the out-of-area warning and its
  countdown, which loses the player when it runs out) and "action_in"
  autopilot_off, over every node of the mission.
"""
import json
import os
import re
import sys

import numpy as np

from .. import command_help, make_terrain

ACTIONS = {
    "none": 0, "spawn": 1, "start_timer": 2, "show_dialog": 3, "goto_stage": 4,
    "fail_mission": 5, "kill_player": 6, "spawn_waves": 7, "start_cinematic": 8,
    "complete": 9, "start_route": 10, "stop_units": 11, "resume_units": 12,
    "autopilot_on": 13, "flak_light": 14, "flak_heavy": 15, "flak_off": 16,
    "route_done": 17, "start_tutorial": 18, "reset_route": 19, "autopilot_off": 20,
}
# Actions that name no target trigger.
SELF_ACTIONS = {0, 5, 6, 9, 13, 14, 15, 16, 20}
# Unit types that reach a waypoint by their full distance to it (helicopters
# and ships), within REACH.
FULL_DISTANCE_TYPES = {2, 19}
REACH = 1500
WEAPONS = {"none": 0, "missiles": 1, "cannon": 2, "tank_gun": 3}
# Each kind's own attributes: description key -> (attribute, type).
KIND_KEYS = {
    "Timer": [("timer", "Timer", "int"), ("hud", "Display_in_HUD", "bool"),
              ("start_stage", "AutoStartInStage", "int"), ("stop_stage", "AutoStopInStage", "int")],
    "Zone": [("zone_type", "$ZoneType", "int"), ("color", "$Color", "int"), ("action_in", "$ActionIn", "action"),
             ("action_out", "$ActionOut", "action"), ("hit_player", "HitPlayerInsideThisZone", "bool"),
             ("visible", "Visible", "bool"), ("show_stage", "ShowInStage", "int"), ("hide_stage", "HideInStage", "int")],
    "EnemyWave": [("units", "UnitsCount", "int"), ("icon", "$Icon", "int"), ("timer", "Timer", "int"),
                  ("multiwave", "_SpawnTrigger", "ref")],
    "AllyWave": [("units", "UnitsCount", "int"), ("icon", "$Icon", "int"), ("timer", "Timer", "int"),
                 ("multiwave", "_SpawnTrigger", "ref"), ("defend", "Defend", "bool"),
                 ("defend_from", "StartDefendStage", "int"), ("defend_until", "EndDefendStage", "int")],
    "MultiWave": [("timer", "Timer", "int")],
    "Dialog": [],
    "Checkpoint": [],
    "Cinematic": [("cinematic", "$CinematicID", "int"), ("fog", "!DisableFog", "nobool")],
    "ERS": [("first_waypoint", "^FirstWaypoint", "waypoint")],
    "Tutorial": [("step", "$TutorialAction", "int"), ("text", "$TutorialText", "text")],
}
UNIT_KEYS = ["side", "wave", "type", "model", "weapon", "energy", "threat", "cooldown", "take_off_stage", "miss",
             "locked_idle", "attack_player", "attack_if_near", "attack_objective", "lod", "route", "route_end", "fog"]


class MissionError(Exception):
    pass


def fmt(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, float) and not v.is_integer():
        return repr(v)
    return str(int(v))


def vec(values):
    return ", ".join(fmt(v) for v in values)


def ref(name):
    return "Trigger - " + name


class Writer:
    def __init__(self, desc, stem, texts):
        self.desc = desc
        self.stem = stem
        self.texts = texts
        self.lines = []
        nodes = desc.get("nodes", [])
        # A waypoint's id is its place among the mission's waypoints: the level
        # takes a unit's first waypoint by that place and a next waypoint by id.
        self.waypoints = {}
        for n in nodes:
            if "waypoint" in n:
                if "id" in n and int(n["id"]) != len(self.waypoints):
                    raise MissionError("%s: waypoint \"%s\": its id is its place among the waypoints, %d"
                                       % (stem, n["node"], len(self.waypoints)))
                n["id"] = len(self.waypoints)
                self.waypoints[n["node"]] = n
        self.triggers = {}
        for n in nodes:
            if "trigger" in n:
                self.triggers.setdefault(n["trigger"].get("name", n["node"]), n)
            if "waypoint" in n and "action" in n["waypoint"]:
                self.triggers.setdefault(n["node"], n)

    def fail(self, node, what):
        raise MissionError("%s: node \"%s\": %s" % (self.stem, node.get("node", "?"), what))

    def attr(self, kind, name, value):
        self.lines.append('\t\t\t\t<%s name="%s" value="%s" />' % (kind, name, value))

    def text_id(self, node, key, value):
        if self.texts is not None and value not in self.texts:
            self.fail(node, "%s \"%s\" is in no string table" % (key, value))
        return value

    def action(self, node, value):
        if isinstance(value, str):
            if value not in ACTIONS:
                self.fail(node, "unknown action \"%s\"" % value)
            return ACTIONS[value]
        return int(value)

    def target(self, node, name):
        if name not in self.triggers:
            self.fail(node, "no trigger named \"%s\"" % name)
        return ref(name)

    def waypoint_id(self, node, name):
        if name is None:
            return -1
        if name not in self.waypoints:
            self.fail(node, "no waypoint named \"%s\"" % name)
        return int(self.waypoints[name]["id"])

    def open_node(self, name, nid, at, rotation=(0, 0, 0, 1), scale=(1, 1, 1), comment=None):
        if comment:
            self.lines.append("\t<!-- %s -->" % comment)
        self.lines += ['\t<node type="empty">', "\t\t<attributes>"]
        self.lines.append('\t\t\t<string name="Name" value="%s" />' % name)
        self.lines.append('\t\t\t<int name="Id" value="%d" />' % nid)
        self.lines.append('\t\t\t<vector3d name="Position" value="%s" />' % vec(at))
        self.lines.append('\t\t\t<quaternion name="Rotation" value="%s" />' % vec(rotation))
        self.lines.append('\t\t\t<vector3d name="Scale" value="%s" />' % vec(scale))
        self.lines.append('\t\t\t<bool name="Visible" value="true" />')
        # The rest of what the engine reads of every node (it warns of each one
        # missing), with the values an empty node has.
        self.lines.append('\t\t\t<enum name="AutomaticCulling" value="box" />')
        self.lines.append('\t\t\t<int name="DebugDataVisible" value="0" />')
        self.lines.append('\t\t\t<bool name="IsDebugObject" value="false" />')
        self.lines += ["\t\t</attributes>", "\t\t<userData>", "\t\t\t<attributes>"]

    def close_node(self):
        self.lines += ["\t\t\t</attributes>", "\t\t</userData>", "\t</node>"]

    def write(self):
        d = self.desc
        self.lines = ['<?xml version="1.0"?>']
        if d.get("about"):
            self.lines.append("<!-- %s -->" % d["about"])
        # The scene's ambient light is the one the game sets before any mission.
        self.lines += ["<scene>", "\t<attributes>", '\t\t<string name="Name" value="%s" />' % self.stem,
                       '\t\t<int name="Id" value="0" />',
                       '\t\t<colorf name="AmbientLight" value="0.000000, 0.000000, 0.000000, 1.000000" />',
                       "\t</attributes>"]
        land = d["land"]
        self.open_node("terrain", 1, (0, 0, 0))
        self.attr("string", "!GameType", "Terrain")
        self.attr("string", "HeightMap", land["height_map"])
        self.attr("float", "VerticalScale", fmt(float(land["vertical_scale"])))
        self.attr("float", "TerrainScale", fmt(float(land.get("terrain_scale", make_terrain.STEP))))
        self.close_node()
        ground = make_terrain.Ground(land) if land.get("make") else None
        self.ground = ground
        ids = {1}
        for node in d.get("nodes", []):
            if ground is not None:
                node = placed(node, ground)
                self.on_its_ground(node)
            if "waypoint" not in node:
                if int(node["id"]) in ids:
                    self.fail(node, "id %d used twice" % node["id"])
                ids.add(int(node["id"]))
            self.open_node(node["node"], int(node["id"]), node["at"], node.get("rotation", (0, 0, 0, 1)),
                           node.get("scale", (1, 1, 1)), node.get("comment"))
            if "unit" in node:
                self.unit(node, node["unit"])
            elif "trigger" in node:
                self.trigger(node, node["trigger"])
            elif "waypoint" in node:
                self.waypoint(node, node["waypoint"])
            elif "static" in node:
                self.attr("string", "!GameType", "StaticObject")
                self.attr("string", "!ColladaFile", node["static"]["model"])
                self.attr("bool", "!DisableFog", fmt(not node["static"].get("fog", True)))
            elif "smoke" in node:
                self.attr("string", "!GameType", "SmokeFX")
            else:
                self.fail(node, "neither unit, trigger, waypoint, static nor smoke")
            self.close_node()
        self.lines.append("</scene>")
        self.check()
        return "\n".join(self.lines) + "\n"

    def unit(self, node, u):
        for key in u:
            if key not in UNIT_KEYS:
                self.fail(node, "unknown unit key \"%s\"" % key)
        utype = int(u["type"])
        if not 0 <= utype <= 20:
            self.fail(node, "unit type %d" % utype)
        if u["side"] not in ("Enemy", "Ally"):
            self.fail(node, "side \"%s\"" % u["side"])
        wave = u["wave"]
        if wave not in self.triggers or self.triggers[wave]["trigger"]["kind"] not in ("EnemyWave", "AllyWave"):
            self.fail(node, "no wave named \"%s\"" % wave)
        self.attr("string", "!GameType", u["side"])
        self.attr("string", "_SpawnTrigger", wave)
        self.attr("int", "$UnitType", utype)
        self.attr("int", "LOD", int(u.get("lod", 0)))
        self.attr("string", "Name", node["node"])
        self.attr("int", "^Waypoint", self.waypoint_id(node, u.get("route")))
        if utype in FULL_DISTANCE_TYPES and u.get("route"):
            self.route_at_height(node, u["route"])
        self.attr("int", "^EndWaypoints", self.waypoint_id(node, u.get("route_end")))
        self.attr("int", "$WeaponType", WEAPONS[u.get("weapon", "none")])
        self.attr("int", "Energy", int(u.get("energy", 10)))
        self.attr("int", "ThreatRadius", int(u.get("threat", 60000)))
        self.attr("int", "CooldownTime", int(u.get("cooldown", 6000)))
        self.attr("int", "TakeOffInStage", int(u.get("take_off_stage", -1)))
        self.attr("int", "MissShotChance", int(u.get("miss", 50)))
        self.attr("int", "GotLockedIdleChance", int(u.get("locked_idle", 20)))
        self.attr("bool", "CanAttackPlayer", fmt(u.get("attack_player", u["side"] == "Enemy")))
        self.attr("bool", "AttackPlayerIfNear", fmt(u.get("attack_if_near", u["side"] == "Enemy")))
        self.attr("bool", "CanAttackObjective", fmt(u.get("attack_objective", False)))
        model = u["model"]
        if utype <= 1:
            if not isinstance(model, int):
                self.fail(node, "an aircraft's model is an aircraft id")
            self.attr("int", "$EnemyColladaFile", model)
        else:
            if not str(model).endswith(".bdae"):
                self.fail(node, "a unit's model is a .bdae file")
            self.attr("string", "!ColladaFile", model)
        self.attr("bool", "!DisableFog", fmt(not u.get("fog", True)))

    def on_its_ground(self, node):
        """A ship and every waypoint of its route lie on water; what stands on the
        ground stands on land."""
        x, y = float(node["at"][0]), float(node["at"][1])
        if model_of(node) in AFLOAT_MODELS:
            name, seen = node.get("unit", {}).get("route"), set()
            where = [(node["node"], x, y)]
            while name is not None and name not in seen and name in self.waypoints:
                seen.add(name)
                wp = self.waypoints[name]
                where.append(("its waypoint \"%s\"" % name, float(wp["at"][0]), float(wp["at"][1])))
                name = wp["waypoint"].get("next")
            for what, px, py in where:
                if not self.ground.water(px, py):
                    self.fail(node, "%s, but %s at (%g, %g) lies on land"
                              % ("a ship" if "unit" in node else "afloat", what, px, py))
        elif on_ground(node) and not self.ground.land_at(x, y):
            self.fail(node, "stands on the ground, but (%g, %g) lies in the water" % (x, y))

    def route_at_height(self, node, first):
        """A helicopter or a ship reaches a waypoint only within 1500 of it in all
        three axes and keeps its own height: a waypoint off that height stops it
        for good."""
        name, seen = first, set()
        while name is not None and name not in seen:
            seen.add(name)
            wp = self.waypoints[name]
            if abs(float(wp["at"][2]) - float(node["at"][2])) >= REACH:
                self.fail(node, "waypoint \"%s\" lies %g off the unit's height, which it keeps"
                          % (name, float(wp["at"][2]) - float(node["at"][2])))
            name = wp["waypoint"].get("next")
            if name is not None and name not in self.waypoints:
                self.fail(wp, "no waypoint named \"%s\"" % name)

    def trigger(self, node, t):
        kind = t["kind"]
        if kind not in KIND_KEYS:
            self.fail(node, "unknown trigger kind \"%s\"" % kind)
        own = {k for k, _, _ in KIND_KEYS[kind]}
        for key in t:
            if key not in own and key not in ("kind", "name", "stage", "action", "target", "dialog", "objective",
                                              "objective_of", "fail_dialog"):
                self.fail(node, "key \"%s\" is not one of a %s trigger" % (key, kind))
        self.attr("string", "!GameType", "Trigger")
        self.attr("string", "!TriggerType", kind)
        self.attr("string", "Name", t.get("name", node["node"]))
        self.attr("int", "StageID", int(t.get("stage", 0)))
        for key, name, kind_of in KIND_KEYS[kind]:
            if key in t:
                self.typed(node, name, kind_of, t[key])
        self.common(node, t)

    def typed(self, node, name, kind_of, value):
        if kind_of == "int":
            self.attr("int", name, int(value))
        elif kind_of == "bool":
            self.attr("bool", name, fmt(bool(value)))
        elif kind_of == "nobool":
            self.attr("bool", name, fmt(not value))
        elif kind_of == "action":
            self.attr("int", name, self.action(node, value))
        elif kind_of == "ref":
            if value not in self.triggers or self.triggers[value]["trigger"]["kind"] != "MultiWave":
                self.fail(node, "no multi-wave named \"%s\"" % value)
            self.attr("string", name, value)
        elif kind_of == "waypoint":
            self.attr("int", name, self.waypoint_id(node, value))
        elif kind_of == "text":
            self.attr("string", name, self.text_id(node, name, value))

    def common(self, node, t):
        action = self.action(node, t.get("action", 0))
        self.attr("int", "$ActionType", action)
        if "target" in t:
            self.attr("string", "_ActionObject", self.target(node, t["target"]))
        elif action not in SELF_ACTIONS:
            self.fail(node, "action %d needs a target" % action)
        if "dialog" in t:
            self.attr("string", "$DialogID", self.text_id(node, "dialog", t["dialog"]))
        if "fail_dialog" in t:
            self.attr("string", "$FailMissionDialogID", self.text_id(node, "dialog", t["fail_dialog"]))
        if "objective" in t:
            # The game shows no objective of a cinematic: it would never reach the HUD.
            if t.get("kind") == "Cinematic":
                self.fail(node, "a cinematic's objective is never shown: give it to the trigger the cinematic fires")
            self.attr("string", "$ObjectiveText", self.text_id(node, "objective", t["objective"]))
        if "objective_of" in t:
            self.attr("string", "_ObjectiveObject", self.target(node, t["objective_of"]))

    def waypoint(self, node, w):
        self.attr("string", "!GameType", "Waypoint")
        self.attr("int", "StageID", int(w.get("stage", 0)))
        self.attr("int", "^Next", self.waypoint_id(node, w.get("next")))
        self.attr("float", "Speed", fmt(float(w.get("speed", 0))))
        self.attr("float", "Wait_Time", fmt(float(w.get("wait", 0))))
        self.attr("int", "WaypointType", int(w.get("type", 0)))
        self.attr("int", "#ParentID", -1)
        if "action" in w:
            self.attr("int", "$WaypointAction", 1)
            self.attr("string", "Name", node["node"])
            self.common(node, w)
        else:
            self.attr("int", "$WaypointAction", 0)

    def check(self):
        """The script as a whole: a start checkpoint, an ending, the mission's
        area over all of it, each wave's count."""
        triggers = [n for n in self.desc.get("nodes", []) if "trigger" in n]
        names = {n["trigger"].get("name", n["node"]) for n in triggers}
        if "Checkpoint_0" not in names:
            raise MissionError("%s: no trigger \"Checkpoint_0\" (where the mission starts)" % self.stem)
        if not any(self.action(n, n["trigger"].get("action", 0)) == 9 for n in triggers):
            raise MissionError("%s: no trigger completes the mission" % self.stem)
        # The mission's area: a drawn square whose edge starts the out-of-area
        # warning and its countdown (and whose inside ends it), over every node.
        areas = [n for n in triggers if n["trigger"]["kind"] == "Zone" and int(n["trigger"].get("zone_type", 0)) == 0
                 and self.action(n, n["trigger"].get("action_out", 0)) == ACTIONS["autopilot_on"]]
        if not areas:
            raise MissionError("%s: no area (a square Zone whose action_out is autopilot_on)" % self.stem)
        area = areas[0]
        if not area["trigger"].get("visible") or \
                self.action(area, area["trigger"].get("action_in", 0)) != ACTIONS["autopilot_off"]:
            self.fail(area, "an area is drawn (visible) and ends the warning inside (action_in autopilot_off)")
        cx, cy = area["at"][:2]
        half = float(area.get("scale", (1, 1, 1))[0])
        for n in self.desc["nodes"]:
            x, y = n.get("at", (cx, cy))[:2]
            if abs(x - cx) > half or abs(y - cy) > half:
                self.fail(n, "at (%d, %d) lies outside the mission's area" % (x, y))
        for n in triggers:
            t = n["trigger"]
            if t["kind"] in ("EnemyWave", "AllyWave"):
                name = t.get("name", n["node"])
                units = [u for u in self.desc["nodes"] if "unit" in u and u["unit"]["wave"] == name]
                if int(t.get("units", 0)) != len(units):
                    self.fail(n, "counts %s units but %d join it" % (t.get("units", 0), len(units)))


# Models that stand on the ground (buildings, vehicles, launchers, parked
# aircraft), each with the half-width (world units, at the node's scale 1) of the
# footprint under which it looks for the lowest ground.
GROUNDED_MODELS = {"tank.bdae": 450, "tank_desert.bdae": 450, "truck.bdae": 450, "sam_launcher.bdae": 450,
                   "office_block.bdae": 500, "city_tower.bdae": 700, "house.bdae": 250, "town_block.bdae": 900,
                   "city_block.bdae": 1800, "office_row.bdae": 1800,
                   "hangar_building.bdae": 1200, "control_tower.bdae": 400}
GROUNDED_TYPES = {14}
# Models that lie on the sea's surface: ships (they and their routes lie on
# water) and the harbour's quays.
SHIP_MODELS = {"frigate.bdae"}
AFLOAT_MODELS = SHIP_MODELS | {"quay.bdae"}
# The footprint of what else stands on the ground (a static aircraft), and how
# high above the land a checkpoint stays.
FOOTPRINT = 400.0
ABOVE = 1500.0


def model_of(node):
    return str(node.get("unit", node.get("static", {})).get("model"))


def on_ground(node):
    if model_of(node) in AFLOAT_MODELS:
        return False
    return "static" in node or ("unit" in node and (model_of(node) in GROUNDED_MODELS or
                                                    int(node["unit"].get("type", -1)) in GROUNDED_TYPES))


def footprint(node):
    scale = max(float(s) for s in node.get("scale", (1, 1, 1))[:2])
    return GROUNDED_MODELS.get(model_of(node), FOOTPRINT) * scale


def placed(node, ground):
    """The node as the land has it: a static object or a unit that stands on the
    ground at the height of the ground as the terrain draws it (the lowest under
    its footprint: nothing floats), a quay on the sea's surface, a checkpoint at least ABOVE over the highest the
    ground can be under it."""
    x, y, z = (float(v) for v in node["at"])
    if "static" in node and model_of(node) in AFLOAT_MODELS:
        z = make_terrain.SEA * ground.zs
    elif on_ground(node):
        r = footprint(node)
        z = min(ground(x + dx, y + dy) for dx in (-r, -r / 2, 0, r / 2, r) for dy in (-r, -r / 2, 0, r / 2, r))
    elif node.get("trigger", {}).get("kind") == "Checkpoint":
        z = max(z, ground.highest(x, y) + ABOVE)
    else:
        return node
    node = dict(node)
    node["at"] = [x, y, round(z)]
    return node


def read_texts(paths):
    texts = set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = re.match(r"^\[([^\]]+)\]\s*$", line)
                if m:
                    texts.add(m.group(1))
    return texts


def outputs(desc, stem):
    out = ["missions/%s.scn" % stem]
    make = desc["land"].get("make")
    if make:
        for i in range(1, int(make["count"]) + 1):
            out += ["terrain/%sh%d.png" % (make["tiles"], i), "terrain/PVR2_%s%d.png" % (make["tiles"], i)]
    sky = desc["sky"]
    out += ["terrain/" + sky["dome"], "terrain/" + sky["minimap"]]
    return out


def write_pictures(desc, out_dir):
    terrain = os.path.join(out_dir, "terrain")
    os.makedirs(terrain, exist_ok=True)
    make = desc["land"].get("make")
    if make:
        # A night sky ("overhead") darkens the land it owns too, with its towns' lights.
        make_terrain.write_land(terrain, make["tiles"], int(make["width"]), int(make["count"]), make["style"],
                                bool(desc["sky"].get("overhead")), int(make.get("seed", 0)), make.get("shape"))
    sky = desc["sky"]
    width, count = 257, 9
    if make:
        width, count = int(make["width"]), int(make["count"])
    haze = tuple(sky["haze"]) if sky.get("haze") else None
    if sky.get("overhead"):
        write_night_sky(os.path.join(terrain, sky["dome"]), sky["overhead"], haze or sky["overhead"])
    else:
        make_terrain.write_sky(os.path.join(terrain, sky["dome"]), haze)
    make_terrain.write_minimap(os.path.join(terrain, sky["minimap"]), width, count, sky["style"],
                               int(make.get("seed", 0)) if make else 0, make.get("shape") if make else None)


def night_sky_rows(w, h, overhead, haze):
    """A night dome from its top (row 0) to the horizon (the last row): the day
    dome's blue would show above a tinted band, so every row leans from the colour
    overhead to the haze, most of the change in the last half that level flight
    shows."""
    t = (np.arange(h, dtype=np.float64) + 0.5) / h
    col = make_terrain.mix(overhead, haze, make_terrain.smooth(0.35, 1.0, t) ** 1.5)
    rows = np.repeat(col[:, None, :], w, axis=1)
    return np.clip(np.rint(rows), 0, 255).astype(np.uint8).reshape(h, w * 3)


def write_night_sky(path, overhead, haze):
    make_terrain.write_png(path, 256, 128, night_sky_rows(256, 128, overhead, haze))


def write_atomically(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    command_help(__doc__, argv, 0)
    if argv[:1] == ["--outputs"]:
        with open(argv[1], encoding="utf-8") as f:
            desc = json.load(f)
        print("\n".join(outputs(desc, os.path.splitext(os.path.basename(argv[1]))[0])))
        return 0
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    source, out_dir = argv[0], argv[1]
    text_tables = []
    rest = argv[2:]
    scene_only = False
    while rest:
        if rest[0] == "--scene-only":
            scene_only = True
            rest = rest[1:]
        elif rest[0] == "--texts" and len(rest) > 1:
            text_tables.append(rest[1])
            rest = rest[2:]
        else:
            print(__doc__, file=sys.stderr)
            return 2
    stem = os.path.splitext(os.path.basename(source))[0]
    with open(source, encoding="utf-8") as f:
        desc = json.load(f)
    try:
        scene = Writer(desc, stem, read_texts(text_tables) if text_tables else None).write()
    except (MissionError, KeyError, ValueError, TypeError) as e:
        print("make_mission.py: %s: %s" % (source, e), file=sys.stderr)
        return 1
    os.makedirs(os.path.join(out_dir, "missions"), exist_ok=True)
    write_atomically(os.path.join(out_dir, "missions", stem + ".scn"), scene)
    if not scene_only:
        write_pictures(desc, out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
