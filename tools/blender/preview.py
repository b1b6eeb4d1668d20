"""Renders a contact sheet of an exported .glb: one row per pose, seen from the
front, the side, the back and from behind and above, with orthographic cameras (Workbench, flat
material colours). Reading the exported file back checks the export too.

    blender -b --factory-startup --python tools/blender/preview.py -- IN.glb OUT.png [Clip@seconds ...]

With no poses it shows the rest pose. `Clip@seconds` poses the model at that
time of the named animation.
"""

import os
import sys

import bpy
import numpy as np
from mathutils import Vector

CELL = 320

# Blender 3.4's glTF importer still spells numpy's bool the old way, which
# newer numpy no longer has.
if not hasattr(np, "bool"):
    np.bool = bool


def args():
    argv = sys.argv[sys.argv.index("--") + 1:]
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    return os.path.abspath(argv[0]), os.path.abspath(argv[1]), argv[2:] or ["rest"]


def bounds():
    lo = Vector((1e9, 1e9, 1e9))
    hi = -lo
    deps = bpy.context.evaluated_depsgraph_get()
    for obj in bpy.context.scene.objects:
        if obj.type != "MESH":
            continue
        ev = obj.evaluated_get(deps)
        for v in ev.to_mesh().vertices:
            p = ev.matrix_world @ v.co
            lo = Vector(map(min, lo, p))
            hi = Vector(map(max, hi, p))
        ev.to_mesh_clear()
    return lo, hi


def pose(spec):
    arm = next((o for o in bpy.context.scene.objects if o.type == "ARMATURE"), None)
    if arm is None:
        return
    if spec == "rest":
        if arm.animation_data:
            arm.animation_data.action = None
        for pb in arm.pose.bones:
            pb.matrix_basis.identity()
        bpy.context.view_layer.update()
        return
    name, _, seconds = spec.partition("@")
    action = bpy.data.actions.get(name) or next(
        (a for a in bpy.data.actions if a.name.startswith(name + "_") or a.name.split("_")[0] == name), None)
    if action is None:
        sys.stderr.write(f"no animation {name}; have {[a.name for a in bpy.data.actions]}\n")
        sys.exit(1)
    if arm.animation_data is None:
        arm.animation_data_create()
    for t in arm.animation_data.nla_tracks:
        t.mute = True
    arm.animation_data.action = action
    scene = bpy.context.scene
    scene.frame_set(round(float(seconds or 0) * scene.render.fps))


def camera(centre, size, direction):
    cam = bpy.data.objects.get("PreviewCamera")
    if cam is None:
        cam = bpy.data.objects.new("PreviewCamera", bpy.data.cameras.new("PreviewCamera"))
        bpy.context.scene.collection.objects.link(cam)
    cam.data.type = "ORTHO"
    cam.data.ortho_scale = size
    cam.data.clip_end = size * 20
    cam.location = centre + direction * size * 4
    cam.rotation_euler = (-direction).to_track_quat("-Z", "Y").to_euler()
    bpy.context.scene.camera = cam


def render_cell(path):
    bpy.context.scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    img = bpy.data.images.load(path)
    px = np.array(img.pixels[:], dtype=np.float32).reshape(CELL, CELL, 4)
    bpy.data.images.remove(img)
    os.remove(path)
    return px


def main():
    src, out, poses = args()
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 30  # before the import, which keys the clips at the scene's rate
    bpy.ops.import_scene.gltf(filepath=src)
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "MATERIAL"
    scene.display.shading.show_shadows = False
    scene.display.shading.show_object_outline = True
    scene.render.resolution_x = scene.render.resolution_y = CELL
    scene.render.film_transparent = False
    scene.world = bpy.data.worlds.new("Preview")
    scene.world.color = (0.55, 0.62, 0.7)
    # Size the frame on the rest pose so poses compare at one scale.
    lo, hi = bounds()
    centre = (lo + hi) / 2
    size = max(hi - lo) * 1.15
    # Front, left side, back, and from behind and above as the game's camera sees it.
    views = [Vector((0, -1, 0)), Vector((1, 0, 0)), Vector((0, 1, 0)), Vector((0.5, 1, 0.6)).normalized()]
    rows = []
    tmp = out + ".cell.png"
    for spec in poses:
        pose(spec)
        row = []
        for d in views:
            camera(centre, size, d)
            row.append(render_cell(tmp))
        rows.append(np.concatenate(row, axis=1))
    sheet = np.concatenate(rows[::-1], axis=0)
    h, w = sheet.shape[:2]
    img = bpy.data.images.new("sheet", w, h, alpha=True)
    img.pixels[:] = sheet.ravel()
    img.filepath_raw = out
    img.file_format = "PNG"
    img.save()
    print(f"preview: {out} ({len(poses)} poses, rows top to bottom: {', '.join(poses)})")


main()
