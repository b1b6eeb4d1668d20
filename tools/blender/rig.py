"""Shared building blocks of the character and prop scripts.

Blender's frame: z up, a character faces -y (Blender's front view looks at its
face) and its left side is +x. The glTF exporter turns that into +Y up and +Z
forward, and the game's importer mirrors x, so the character ends up facing the
engine's +z with its right hand on +x.

Poses are written as rotations about the character's own axes (x to its left,
y to its back, z up) relative to the parent bone, whatever way each bone
points; `pose_bone_rotation` turns them into Blender's bone-local rotations.
"""

import math
import os
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

FPS = 30


def output_path():
    """The one argument after `--` on Blender's command line."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if len(argv) != 1:
        sys.stderr.write("usage: blender -b --factory-startup --python SCRIPT -- OUT\n")
        sys.exit(2)
    return os.path.abspath(argv[0])


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    return scene


# --- materials -------------------------------------------------------------

def material(name, rgb, emission=None, emission_strength=1.0):
    """A flat, matte material; the game recolours it by its name."""
    mat = bpy.data.materials.get(name)
    if mat is not None:
        return mat
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*rgb, 1.0)
    bsdf.inputs["Roughness"].default_value = 0.9
    bsdf.inputs["Specular"].default_value = 0.2
    if emission is not None:
        bsdf.inputs["Emission"].default_value = (*emission, 1.0)
        bsdf.inputs["Emission Strength"].default_value = emission_strength
    mat.diffuse_color = (*rgb, 1.0)
    return mat


# --- meshes ----------------------------------------------------------------

def link(obj):
    bpy.context.scene.collection.objects.link(obj)
    return obj


def mesh_object(name, bm):
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    for poly in mesh.polygons:
        poly.use_smooth = False
    return link(bpy.data.objects.new(name, mesh))


def box(name, size, center=(0, 0, 0), mat=None, bevel=0.0):
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=bm.edges[:] + bm.verts[:], offset=bevel, segments=1, affect="EDGES")
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    obj = mesh_object(name, bm)
    if mat:
        obj.data.materials.append(mat)
    return obj


def cylinder(name, radius, depth, center=(0, 0, 0), segments=8, mat=None, radius_top=None, axis=(0, 0, 1)):
    """A cylinder (or a cone, with `radius_top`) along `axis` around `center`."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=segments, radius1=radius,
                          radius2=radius if radius_top is None else radius_top, depth=depth)
    turn = Vector((0, 0, 1)).rotation_difference(Vector(axis).normalized())
    bmesh.ops.rotate(bm, matrix=turn.to_matrix(), verts=bm.verts)
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    obj = mesh_object(name, bm)
    if mat:
        obj.data.materials.append(mat)
    return obj


def ball(name, radius, center=(0, 0, 0), subdivisions=1, mat=None, scale=(1, 1, 1)):
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdivisions, radius=radius)
    bmesh.ops.scale(bm, vec=Vector(scale), verts=bm.verts)
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    obj = mesh_object(name, bm)
    if mat:
        obj.data.materials.append(mat)
    return obj


def join(target, others):
    """Merges `others` into `target`, keeping each face's material."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in others:
        o.select_set(True)
    target.select_set(True)
    bpy.context.view_layer.objects.active = target
    bpy.ops.object.join()
    return target


def apply_transform(obj):
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)


def triangle_count(obj):
    return sum(len(p.vertices) - 2 for p in obj.data.polygons)


# --- the skin-modifier body ------------------------------------------------

def skin_body(name, joints, edges, radii, root, subdivide=1):
    """A body grown by Blender's skin modifier around a stick figure.

    `joints` maps a joint name to its position, `edges` pairs joint names and
    `radii` gives each joint's (x, y) thickness. The result is a plain mesh
    (the modifiers are applied) with flat faces for the low-poly look.
    """
    names = list(joints)
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata([joints[n] for n in names],
                     [(names.index(a), names.index(b)) for a, b in edges], [])
    obj = link(bpy.data.objects.new(name, mesh))
    skin = obj.modifiers.new("Skin", "SKIN")
    skin.branch_smoothing = 0.5
    skin.use_smooth_shade = False
    for i, n in enumerate(names):
        v = mesh.skin_vertices[0].data[i]
        v.radius = radii[n]
        v.use_root = n == root
    if subdivide:
        sub = obj.modifiers.new("Subdivision", "SUBSURF")
        sub.levels = subdivide
        sub.render_levels = subdivide
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    for mod in list(obj.modifiers):
        bpy.ops.object.modifier_apply(modifier=mod.name)
    for poly in obj.data.polygons:
        poly.use_smooth = False
    return obj


def paint_by_region(obj, pick):
    """Sets each face's material to `pick(centre)`'s slot name."""
    names = [m.name for m in obj.data.materials]
    mw = obj.matrix_world
    for poly in obj.data.polygons:
        poly.material_index = names.index(pick(mw @ poly.center))


# --- the armature ----------------------------------------------------------

def armature(name, bones, non_deforming=("Root",)):
    """`bones`: (name, head, tail, parent) in creation order."""
    data = bpy.data.armatures.new(name)
    arm = link(bpy.data.objects.new(name, data))
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    for bone_name, head, tail, parent in bones:
        eb = data.edit_bones.new(bone_name)
        eb.head = Vector(head)
        eb.tail = Vector(tail)
        eb.roll = 0.0
        eb.use_deform = bone_name not in non_deforming
        if parent:
            eb.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    return arm


def skin_to_armature(body, arm):
    """Parents the body with automatic (bone heat) weights, then makes sure no
    vertex is left without a bone: such a vertex would stay behind in the bind
    pose while the rest of the body moves."""
    bpy.ops.object.select_all(action="DESELECT")
    body.select_set(True)
    arm.select_set(True)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.parent_set(type="ARMATURE_AUTO")
    deform = [b for b in arm.data.bones if b.use_deform]
    groups = {g.name: g for g in body.vertex_groups}
    orphans = 0
    for v in body.data.vertices:
        if any(g.weight > 0.0 for g in v.groups):
            continue
        orphans += 1
        p = v.co
        nearest = min(deform, key=lambda b: segment_distance(p, b.head_local, b.tail_local))
        groups[nearest.name].add([v.index], 1.0, "REPLACE")
    if orphans:
        print(f"{body.name}: {orphans} vertices had no automatic weight; bound to the nearest bone")


def segment_distance(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.length_squared, 1e-9)))
    return (a + ab * t - p).length


def placed(obj, at, along):
    """Puts an object modelled along +z at `at`, its +z turned onto `along`."""
    turn = Vector((0, 0, 1)).rotation_difference(Vector(along).normalized())
    obj.matrix_world = Matrix.Translation(Vector(at)) @ turn.to_matrix().to_4x4()
    return obj


def attach(obj, arm, bone, world_matrix=None):
    """Hangs `obj` on `bone`, keeping its place in the rest pose."""
    keep = obj.matrix_world.copy() if world_matrix is None else world_matrix
    obj.parent = arm
    obj.parent_type = "BONE"
    obj.parent_bone = bone
    bpy.context.view_layer.update()
    obj.matrix_world = keep
    return obj


def hang(obj, parent):
    """Makes `obj` a child of `parent` where it stands."""
    bpy.context.view_layer.update()
    keep = obj.matrix_world.copy()
    obj.parent = parent
    obj.matrix_parent_inverse = parent.matrix_world.inverted()
    obj.matrix_world = keep
    return obj


def empty(name, position, arm=None, bone=None, parent=None):
    obj = link(bpy.data.objects.new(name, None))
    obj.empty_display_size = 0.05
    obj.location = Vector(position)
    if parent is not None:
        hang(obj, parent)
    if arm is not None:
        attach(obj, arm, bone, Matrix.Translation(Vector(position)))
    return obj


# --- actions ---------------------------------------------------------------

def pose_bone_rotation(arm, bone, euler_degrees):
    """A rotation about the character's axes as the bone's local rotation."""
    rx, ry, rz = (math.radians(a) for a in euler_degrees)
    r = Euler((rx, ry, rz), "XYZ").to_quaternion()
    rest = arm.data.bones[bone].matrix_local.to_quaternion()
    return rest.inverted() @ r @ rest


def root_location(arm, offset):
    rest = arm.data.bones["Root"].matrix_local.to_quaternion()
    return rest.inverted() @ Vector(offset)


class Clip:
    """One action, keyed pose by pose; poses name only the bones they move."""

    def __init__(self, arm, name):
        self.arm = arm
        self.name = name
        self.action = bpy.data.actions.new(name)
        self.last = {}
        if arm.animation_data is None:
            arm.animation_data_create()
        arm.animation_data.action = self.action

    def key(self, seconds, pose, root=(0, 0, 0)):
        frame = round(seconds * FPS)
        for pb in self.arm.pose.bones:
            pb.rotation_mode = "QUATERNION"
            q = pose_bone_rotation(self.arm, pb.name, pose.get(pb.name, (0, 0, 0)))
            prev = self.last.get(pb.name)
            if prev is not None and prev.dot(q) < 0:
                q.negate()  # stay on the near side so keys blend the short way
            self.last[pb.name] = q
            pb.rotation_quaternion = q
            pb.keyframe_insert("rotation_quaternion", frame=frame, group=pb.name)
            pb.location = root_location(self.arm, root) if pb.name == "Root" else Vector()
            pb.keyframe_insert("location", frame=frame, group=pb.name)

    def finish(self, interpolation="BEZIER"):
        for fc in self.action.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = interpolation
        ad = self.arm.animation_data
        track = ad.nla_tracks.new()
        track.name = self.name
        start = int(self.action.frame_range[0])
        track.strips.new(self.name, start, self.action)
        track.mute = True
        ad.action = None


def mirror(pose):
    """Swaps left and right bones and mirrors the rotations across x."""
    out = {}
    for bone, (rx, ry, rz) in pose.items():
        if bone.endswith("L"):
            other = bone[:-1] + "R"
        elif bone.endswith("R"):
            other = bone[:-1] + "L"
        else:
            other = bone
        out[other] = (rx, -ry, -rz)
    return out


def both_sides(pose):
    """`pose` with its right-side bones copied, mirrored, onto the left."""
    return over(pose, mirror({bone: r for bone, r in pose.items() if bone.endswith("R")}))


def over(base, *poses):
    """`base` with the bones the later poses name replaced by theirs."""
    out = dict(base)
    for p in poses:
        out.update(p)
    return out


def merge(*poses):
    """Poses added bone by bone, each axis on its own."""
    out = {}
    for p in poses:
        for bone, r in p.items():
            if bone in out:
                out[bone] = tuple(a + b for a, b in zip(out[bone], r))
            else:
                out[bone] = r
    return out


def leg_ik(thigh, shin, hip, ankle):
    """Angles that put the ankle at `ankle` with the hip at `hip`.

    Both points are (forward, up) in the character's side plane. Returns the
    rotations about x of the thigh, the shin (relative to the thigh) and the
    foot (keeping the sole level), with the knee bending forward.
    """
    df = ankle[0] - hip[0]
    dz = ankle[1] - hip[1]
    reach = min(math.hypot(df, dz), (thigh + shin) * 0.9995)
    toward = math.atan2(df, -dz)  # from straight down, forward positive
    beta = math.acos(max(-1, min(1, (thigh ** 2 + reach ** 2 - shin ** 2) / (2 * thigh * reach))))
    gamma = math.acos(max(-1, min(1, (shin ** 2 + reach ** 2 - thigh ** 2) / (2 * shin * reach))))
    thigh_fwd = toward + beta
    shin_rel = -(beta + gamma)
    # A forward swing is a negative turn about x for a bone hanging down.
    return (-math.degrees(thigh_fwd), -math.degrees(shin_rel), math.degrees(thigh_fwd + shin_rel))


def step_track(phase, stance, half_travel, lift, foot, heel_lift=25.0):
    """A foot over one cycle: (ankle forward, ankle lift, toe-down pitch).

    During the stance fraction the foot is planted and slides back by
    2 * half_travel; over its last third the heel comes up while the toe stays
    where it is. Then the foot is lifted and carried forward, levelling out.
    """
    phase %= 1.0
    if phase < stance:
        u = phase / stance
        toe = half_travel - 2 * half_travel * u + foot
        pitch = heel_lift * max(0.0, (u - 0.66) / 0.34) ** 2
        a = math.radians(pitch)
        return toe - foot * math.cos(a), foot * math.sin(a), pitch
    u = (phase - stance) / (1 - stance)
    ease = 0.5 - 0.5 * math.cos(math.pi * u)
    start = -half_travel + foot - foot * math.cos(math.radians(heel_lift))
    f = start + (half_travel - start) * ease
    z = lift * math.sin(math.pi * u) + foot * math.sin(math.radians(heel_lift)) * (1 - ease)
    return f, z, heel_lift * (1 - ease) * (1 - u)


# --- export ----------------------------------------------------------------

def rest_pose():
    for obj in bpy.data.objects:
        if obj.type == "ARMATURE":
            for pb in obj.pose.bones:
                pb.rotation_quaternion = Quaternion()
                pb.location = Vector()
                pb.scale = Vector((1, 1, 1))
    bpy.context.view_layer.update()


def export(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # The exporter's rest-pose path loses the children of objects that hang on
    # a bone (the accessories under their attachment points), so it exports
    # the current frame instead, with every bone put back at rest.
    rest_pose()
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_yup=True,
        export_apply=True,
        export_animations=True,
        export_force_sampling=True,
        export_nla_strips=True,
        export_skins=True,
        export_def_bones=False,
        export_optimize_animation_size=False,
        export_materials="EXPORT",
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_current_frame=True,
    )
