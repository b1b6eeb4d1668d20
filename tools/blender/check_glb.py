#!/usr/bin/env python3
"""Lists what a .glb holds (nodes as a tree, skins, animations, triangles per
mesh) and checks the names the game relies on are there.

    python3 tools/blender/check_glb.py [--quiet] content/meshes/player.glb ...
    python3 tools/blender/check_glb.py --quiet content/meshes    (every .glb there)

Runs with plain python3: it only reads the file's JSON chunk. Exits 1 when a
required node, bone, material or animation is missing, or a budget is broken.
"""

import json
import struct
import sys
from pathlib import Path

BONES = ["Root", "Hips", "Spine", "Chest", "Neck", "Head",
         "UpperArmL", "LowerArmL", "HandL", "UpperArmR", "LowerArmR", "HandR",
         "UpperLegL", "LowerLegL", "FootL", "UpperLegR", "LowerLegR", "FootR"]

# What each committed file must hold: nodes, materials, animations, triangle budget.
REQUIRED = {
    "player": {
        "nodes": ["Armature", "Body", "SwordBack", "SwordHand", "HookTip", "BootPointL", "BootPointR",
                  "ScarfPoint", "GearPackPoint", "AccessoryBootL", "AccessoryBootR", "AccessoryScarf",
                  "AccessoryGearPack"] + BONES,
        "parents": {"SwordBack": "Chest", "SwordHand": "HandR", "HookTip": "HandL", "ScarfPoint": "Neck",
                    "GearPackPoint": "Chest", "AccessoryScarf": "ScarfPoint",
                    "AccessoryGearPack": "GearPackPoint", "AccessoryBootL": "BootPointL",
                    "AccessoryBootR": "BootPointR", "BootPointL": "FootL", "BootPointR": "FootR"},
        "materials": ["Skin", "Cloth", "Hair", "Leather"],
        "animations": ["Idle", "Run", "Air", "Fall", "Hook", "Landing", "GetHit", "Die", "Attack", "KillStrike"],
        "skinned": "Body",
        "triangles": 3000,
    },
    "titan": {
        "nodes": ["Armature", "Body", "Hurtbox", "PlayerReference", "LookAtDeath", "killCamPole"] + BONES,
        "parents": {"Hurtbox": "Neck"},
        "materials": ["Skin", "Cloth", "Armor", "WeakSpot"],
        "animations": ["Idle", "Walk", "RotateRight", "RotateLeft", "Attack", "AttackPlayer", "GetHit", "Die",
                       "KillReaction"],
        "skinned": "Body",
        "triangles": 6000,
    },
    "tower": {"nodes": ["Part1", "Part2", "Part3", "Part4", "Part5"], "triangles": 3000},
    "hook_anchor": {"nodes": ["HookLineEnd"], "triangles": 500},
}
PROP_TRIANGLES = 1500
MAX_BYTES = 1024 * 1024


def read_json_chunk(path):
    data = Path(path).read_bytes()
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2 or length != len(data):
        raise ValueError(f"{path}: not a glTF 2 binary")
    chunk_length, chunk_type = struct.unpack_from("<I4s", data, 12)
    if chunk_type != b"JSON":
        raise ValueError(f"{path}: first chunk is not JSON")
    return json.loads(data[20:20 + chunk_length]), len(data)


def triangles(gltf, mesh):
    total = 0
    for prim in mesh["primitives"]:
        if prim.get("mode", 4) != 4:
            continue
        if "indices" in prim:
            total += gltf["accessors"][prim["indices"]]["count"] // 3
        else:
            total += gltf["accessors"][prim["attributes"]["POSITION"]]["count"] // 3
    return total


def describe(path, quiet=False):
    gltf, size = read_json_chunk(path)
    nodes = gltf.get("nodes", [])
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            parent[c] = i
    names = [n.get("name", f"#{i}") for i, n in enumerate(nodes)]
    out = []

    def show(i, depth):
        n = nodes[i]
        extra = []
        if "mesh" in n:
            mesh = gltf["meshes"][n["mesh"]]
            mats = [gltf["materials"][p["material"]]["name"] for p in mesh["primitives"] if "material" in p]
            extra.append(f"mesh {triangles(gltf, mesh)} tris [{', '.join(mats)}]")
        if "skin" in n:
            extra.append(f"skin {n['skin']}")
        out.append("  " * depth + names[i] + (f"  ({'; '.join(extra)})" if extra else ""))
        for c in n.get("children", []):
            show(c, depth + 1)

    roots = [i for i in range(len(nodes)) if i not in parent]
    for r in roots:
        show(r, 1)
    total = sum(triangles(gltf, m) for m in gltf.get("meshes", []))
    anims = []
    for a in gltf.get("animations", []):
        length = max((gltf["accessors"][s["input"]].get("max", [0])[0] for s in a["samplers"]), default=0)
        anims.append((a.get("name", "?"), length, len(a["channels"])))
    if not quiet:
        print(f"{path}: {size} bytes, {len(nodes)} nodes, {total} triangles")
        print("\n".join(out))
        for i, s in enumerate(gltf.get("skins", [])):
            print(f"  skin {i}: {len(s['joints'])} joints")
        for name, length, channels in anims:
            print(f"  animation {name}: {length:.2f} s, {channels} channels")
    return gltf, names, parent, total, size, [a[0] for a in anims]


def check(path, quiet=False):
    gltf, names, parent, total, size, anims = describe(path, quiet)
    stem = Path(path).stem
    need = REQUIRED.get(stem, {})
    problems = []
    for n in need.get("nodes", []):
        if n not in names:
            problems.append(f"missing node {n}")
    for child, want in need.get("parents", {}).items():
        if child not in names:
            continue
        i = names.index(child)
        got = names[parent[i]] if i in parent else None
        if got != want:
            problems.append(f"{child} hangs on {got}, not on {want}")
    mats = [m.get("name") for m in gltf.get("materials", [])]
    for m in need.get("materials", []):
        if m not in mats:
            problems.append(f"missing material {m}")
    for a in need.get("animations", []):
        if a not in anims:
            problems.append(f"missing animation {a}")
    if "skinned" in need:
        node = next((n for n in gltf["nodes"] if n.get("name") == need["skinned"]), None)
        if node is None or "skin" not in node:
            problems.append(f"{need['skinned']} is not skinned")
        else:
            joints = {names[j] for j in gltf["skins"][node["skin"]]["joints"]}
            problems += [f"bone {b} is not a joint of the skin" for b in BONES if b not in joints]
    for i, n in enumerate(names):
        if not n.isalnum() or not n[0].isalpha():
            problems.append(f"node name {n!r} is not letters and digits")
    budget = need.get("triangles", PROP_TRIANGLES)
    if total > budget:
        problems.append(f"{total} triangles, over the budget of {budget}")
    if size > MAX_BYTES:
        problems.append(f"{size} bytes, over {MAX_BYTES}")
    for p in problems:
        print(f"{path}: {p}")
    return not problems


def main(argv):
    quiet = "--quiet" in argv
    given = [a for a in argv if a != "--quiet"]
    paths = []
    for a in given:
        paths += sorted(str(p) for p in Path(a).glob("*.glb")) if Path(a).is_dir() else [a]
    if not paths:
        print(f"no .glb files in {' '.join(given)}" if given else __doc__.strip())
        return 2
    ok = True
    for p in paths:
        try:
            ok = check(p, quiet) and ok
        except (OSError, ValueError, KeyError, json.JSONDecodeError) as e:
            print(f"{p}: {e}")
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
