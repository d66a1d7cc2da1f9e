#!/usr/bin/python3
"""Reads a "Profiles" list or a profile file by the published byte layout and
prints its fields, one per line, so the tests check the game's writer against an
independent reader."""
import json
import struct
import sys


def cstr(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def read_list(data):
    version, count, active = struct.unpack_from("<iii", data, 0)
    slots = []
    for i in range(64):
        off = 12 + 33 * i
        slots.append([data[off], cstr(data[off + 1:off + 33])])
    return {"size": len(data), "version": version, "count": count, "active": active, "slots": slots}


def read_profile(data):
    out = {"size": len(data), "name": cstr(data[0:11])}
    out["xp"], = struct.unpack_from("<i", data, 11)
    out["initial_settings"] = data[15]
    out["next_mission"], = struct.unpack_from("<i", data, 16)
    out["campaign_ending"] = data[20]
    out["missions"] = list(data[61:75])
    out["aircraft"] = [list(data[75 + 4 * i:79 + 4 * i]) for i in range(26)]
    s = 179
    ints = lambda off, n: list(struct.unpack_from("<%di" % n, data, s + off))
    out["stats"] = {
        "evaded": ints(0, 1)[0], "deaths": ints(4, 1)[0], "flare": ints(8, 1)[0],
        "afterburner": struct.unpack_from("<I", data, s + 12)[0],
        "distance": struct.unpack_from("<f", data, s + 16)[0],
        "kills": ints(20, 6), "perfect": list(data[s + 44:s + 58]),
        "fly_time": struct.unpack_from("<I", data, s + 58)[0],
        "aircraft_time": list(struct.unpack_from("<26I", data, s + 62)),
        "categories": ints(166, 6), "conqueror": ints(190, 1)[0], "leader": ints(194, 1)[0],
    }
    out["achievements"] = []
    for i in range(41):
        off = 377 + 28 * i
        title, desc, detail, xp, trophy = struct.unpack_from("<iiiii", data, off)
        out["achievements"].append([title, desc, detail, xp, trophy, data[off + 20], data[off + 21]])
    return out


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    fields = read_list(data) if kind == "list" else read_profile(data)
    # One "key: value" line per field (nested fields as "stats.kills"), values as JSON.
    for key, value in sorted(fields.items()):
        if isinstance(value, dict):
            for sub, v in sorted(value.items()):
                print("%s.%s: %s" % (key, sub, json.dumps(v)))
        else:
            print("%s: %s" % (key, json.dumps(value)))


if __name__ == "__main__":
    main()
