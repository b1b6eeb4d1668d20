// glTF models built into scenes: their nodes, meshes, materials, skins and clips in
// our frame, JSON children that extend the model's nodes, and files that are wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/assets/GltfImporter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/assets/GltfFixture.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;
using gltf_fixture::Builder;

// Builds small glTF models in memory, writes them into a test world's meshes folder and checks the
// nodes, meshes, materials, skins and clips that scenes get from them. The fixture registers
// components and importers, Write puts a model on disk, Boot starts a scene around an object
// called Strip, and At walks from that object down to a node. A model has to be written before the
// scene that names it is read. Faulty models go through SceneError instead, and its text is
// searched for the expected words. The last test needs no fixture: it builds the models of the
// source tree's own content folder.
constexpr float kTolerance = 1e-4f;

// Each axis has its own non-fatal check, so one failure can report all three. The tolerance is
// absolute: 1e-4 either way, whatever the size of the value.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Googletest makes a new fixture object for each test, so registrations and loaded scenes do not
// carry over from one test to the next.
class ModelImport : public ::testing::Test {
 protected:
  // Registration comes before any test body runs, so scene JSON can name these component types and
  // models from the start. The folder is made here because Write passes a full path inside it
  // straight to the builder.
  ModelImport() {
    engine::RegisterRenderComponents(world.registry());
    engine::RegisterAnimationComponents(world.registry());
    engine::RegisterPhysicsComponents(world.registry());
    engine::AddModelImporters(world.library());
    std::filesystem::create_directories(world.root() / "meshes");
  }

  // Takes the name without its extension and gives back the full path, since the error tests look
  // for that very path in the message.
  std::string Write(const std::string& name, const Builder& b) {
    const std::string file = (world.root() / "meshes" / (name + ".glb")).string();
    EXPECT_TRUE(b.Write(file));
    return file;
  }

  // Takes the JSON array of objects, not a whole scene, and the array must hold an object named
  // Strip. The check is non-fatal because googletest's fatal ones need a function that returns
  // void.
  engine::SceneObject& Boot(const std::string& objectsJson) {
    world.Scene("Level", R"({"objects": )" + objectsJson + "}");
    world.engine().Boot("Level");
    engine::SceneObject* strip = world.engine().FindObject("Strip");
    EXPECT_NE(strip, nullptr);
    return *strip;
  }

  // The path starts below root, so root's own name is left out. A path that finds nothing fails
  // the test, which lets a bare call serve as a check that the node exists.
  static engine::Node& At(engine::SceneObject& root, const std::string& path) {
    engine::Node* n = root.node().Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }

  testing_support::TestWorld world;
};

TEST_F(ModelImport, NodesAndMeshesArriveNamedAndMirroredIntoOurFrame) {
  Write("strip", gltf_fixture::Strip());
  engine::SceneObject& strip = Boot(R"([{"name": "Strip", "model": "strip", "position": [10, 0, 0]}])");

  // The model hangs under the object that names it: Strip stays the root, and the model's top node
  // becomes its one child.
  ASSERT_EQ(strip.node().childCount(), 1u);
  engine::Node& armature = At(strip, "Armature");
  ASSERT_EQ(armature.childCount(), 3u);
  ExpectNear(At(strip, "Armature/Root/Tip").localPosition(), {0, 1, 0});
  // glTF's +x is our -x, and a turn that takes glTF's +z to its +x takes ours to our -x.
  engine::Node& marker = At(strip, "Armature/Marker");
  ExpectNear(marker.localPosition(), {-2, 0, 0});
  // Only the model's content is mirrored. The object's own position is already in our frame, so
  // the world x is 10 + (-2) = 8.
  ExpectNear(marker.position(), {8, 0, 0});
  ExpectNear(marker.localRotation() * Vec3::forward(), {-1, 0, 0});

  auto* body = At(strip, "Armature/Body").sceneObject().GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(body, nullptr);
  const engine::Mesh& mesh = *body->sharedMesh();
  // Both bounds are negative, so a mesh whose x was left unmirrored fails on the first of them.
  for (const Vec3& v : mesh.vertices) {
    EXPECT_LE(v.x, -0.2f + kTolerance);
    EXPECT_GE(v.x, -0.6f - kTolerance);
  }
  // The strip faced +z in glTF and still does: its front faces wind as ours do.
  ASSERT_EQ(mesh.submeshes.size(), 2u);
  // Six indices make two triangles, so the loop below steps by three.
  for (const auto& list : mesh.submeshes) {
    ASSERT_EQ(list.size(), 6u);
    for (size_t t = 0; t < list.size(); t += 3) {
      // Mirroring one axis turns a triangle's winding round. If the corner order were kept, this
      // cross product would point to -z and the dot product would be near -1, so the importer has
      // to reverse the order as well.
      const Vec3 a = mesh.vertices[list[t]], b = mesh.vertices[list[t + 1]], c = mesh.vertices[list[t + 2]];
      EXPECT_GT(Vec3::Dot(Vec3::Cross(b - a, c - a).normalized(), Vec3::forward()), 0.99f);
      // A normal along z has no x part to flip, so it comes through the mirroring unchanged.
      ExpectNear(mesh.normals[list[t]], Vec3::forward());
    }
  }
}

TEST_F(ModelImport, AJsonGltfFileBuildsAsItsBinaryFormDoes) {
  // The last argument picks the JSON form over the binary one. The fixture's Write is no use here,
  // as it adds .glb to each name.
  ASSERT_TRUE(gltf_fixture::Strip().Write((world.root() / "meshes" / "strip.gltf").string(), false));
  engine::SceneObject& strip = Boot(R"([{"name": "Strip", "model": "strip"}])");
  ExpectNear(At(strip, "Armature/Marker").localPosition(), {-2, 0, 0});
  EXPECT_NE(At(strip, "Armature/Body").sceneObject().GetComponent<engine::SkinnedMeshRenderer>(), nullptr);
}

TEST_F(ModelImport, AGltfFileReadsItsBufferFileOnlyFromItsOwnFolder) {
  Builder beside = gltf_fixture::Strip();
  // A buffer named by a bare file name lies beside the .gltf, which is allowed, so this model must
  // load without an error.
  beside.model.buffers[0].uri = "strip.bin";
  ASSERT_TRUE(beside.Write((world.root() / "meshes" / "strip.gltf").string(), false));
  EXPECT_EQ(world.SceneError(R"({"objects": [{"name": "M", "model": "strip"}]})"), "");

  // The writer puts this buffer beside the content folder, where the reader must not look.
  Builder outside = gltf_fixture::Strip();
  outside.model.buffers[0].uri = "../outside.bin";
  ASSERT_TRUE(outside.Write((world.root() / "meshes" / "far.gltf").string(), false));
  // The buffer file has to be there, or the error below could come from a missing file and not
  // from the refusal to leave the folder.
  ASSERT_TRUE(std::filesystem::exists(world.root() / "outside.bin"));
  const std::string error = world.SceneError(R"({"objects": [{"name": "M", "model": "far"}]})");
  EXPECT_NE(error.find("far.gltf: not a readable glTF file"), std::string::npos) << error;
}

TEST_F(ModelImport, EachPrimitiveIsASubmeshWithItsMaterialAndInstancesShareThem) {
  Write("strip", gltf_fixture::Strip());
  Boot(R"([{"name": "Strip", "model": "strip"}, {"name": "Other", "model": "strip"}])");
  auto* a = world.engine().FindObject("Strip")->node().Find("Armature/Body")->sceneObject().GetComponent<engine::SkinnedMeshRenderer>();
  auto* b = world.engine().FindObject("Other")->node().Find("Armature/Body")->sceneObject().GetComponent<engine::SkinnedMeshRenderer>();
  // A fatal check, because both pointers are followed from here on.
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->materialCount(), 2);
  EXPECT_EQ(a->GetSharedMaterial(0)->name(), "Skin");
  EXPECT_EQ(a->GetSharedMaterial(1)->name(), "Cloth");
  EXPECT_EQ(a->GetSharedMaterial(0)->color(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(a->GetSharedMaterial(1)->color(), engine::Color(0, 0, 1, 1));
  EXPECT_EQ(a->GetSharedMaterial(1)->GetColor(engine::Material::kEmission), engine::Color(0, 1, 0, 1));
  // These compare identity, not content: both objects must point at the same mesh and the same
  // material, so an equal copy for each instance would fail.
  EXPECT_EQ(a->sharedMesh(), b->sharedMesh());
  EXPECT_EQ(a->GetSharedMaterial(1), b->GetSharedMaterial(1));
}

TEST_F(ModelImport, TheSkinBindsTheMeshToTheMadeBoneNodes) {
  Write("strip", gltf_fixture::Strip());
  engine::SceneObject& strip = Boot(R"([{"name": "Strip", "model": "strip"}])");
  auto* body = At(strip, "Armature/Body").sceneObject().GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->bones().size(), 2u);
  // Bones are compared by address, so they must be the very nodes made under this object and not
  // others of the same name.
  EXPECT_EQ(body->bones()[0].get(), &At(strip, "Armature/Root"));
  EXPECT_EQ(body->bones()[1].get(), &At(strip, "Armature/Root/Tip"));
  EXPECT_EQ(body->rootBone().get(), &At(strip, "Armature/Root"));
  const engine::Mesh& mesh = *body->sharedMesh();
  // Names, bind poses, bones and the indices in the weights share one order, with Root at 0 and
  // Tip at 1. Reordering one of them alone would bind vertices to the wrong bone.
  EXPECT_EQ(mesh.boneNames, (std::vector<std::string>{"Root", "Tip"}));
  ASSERT_EQ(mesh.bindPoses.size(), 2u);
  // The bind pose undoes the bone's place: Tip's lies 1 down, on the mirrored axes.
  ExpectNear(mesh.bindPoses[1].MultiplyPoint({-0.2f, 1, 0}), {-0.2f, 0, 0});
  ASSERT_EQ(mesh.boneWeights.size(), mesh.vertices.size());
  for (size_t v = 0; v < mesh.vertices.size(); ++v) {
    const engine::BoneWeight& w = mesh.boneWeights[v];
    EXPECT_NEAR(w.weights[0] + w.weights[1] + w.weights[2] + w.weights[3], 1.0f, kTolerance);
    const float y = mesh.vertices[v].y;
    // Vertices in the middle band are split evenly between both bones, while those outside it
    // belong wholly to one. At y 0 that is bone 0, at y 2 it is bone 1.
    if (y > 0.5f && y < 1.5f) {
      EXPECT_FLOAT_EQ(w.weights[0], 0.5f);
      EXPECT_EQ(w.bones[1], 1);
    } else {
      EXPECT_EQ(w.bones[0], y < 0.5f ? 0 : 1);
      EXPECT_FLOAT_EQ(w.weights[0], 1.0f);
    }
  }
}

TEST_F(ModelImport, AControllerStatePlaysAnImportedClipThatMovesTheBones) {
  Write("strip", gltf_fixture::Strip());
  // A clip inside a model is named by the file's path, a hash and the clip's name. The Animator
  // below names this controller by its path under assets, without the extension.
  world.WriteFile("assets/animators/Strip.json",
                  R"({"states": [{"name": "Bend", "clip": "meshes/strip.glb#Bend", "loop": false}], "defaultState": "Bend"})");
  engine::SceneObject& strip = Boot(
      R"([{"name": "Strip", "model": "strip", "components": [{"type": "Animator", "controller": "animators/Strip"}]}])");
  world.Step(30);  // half of the clip's second
  // The clip's offset is mirrored like any position, so +0.5 along glTF's x at this moment is -0.5
  // here.
  ExpectNear(At(strip, "Armature/Root").localPosition(), {-0.5f, 0, 0});
  // 45 degrees about glTF's +z tips glTF's up towards its -x, which is our +x.
  const float h = std::sqrt(0.5f);
  // The sine and cosine of 45 degrees are both h, about 0.7071, so up tipped halfway towards +x is
  // (h, h, 0).
  ExpectNear(At(strip, "Armature/Root/Tip").localRotation() * Vec3::up(), {h, h, 0});
}

TEST_F(ModelImport, StepKeysHoldAndCubicKeysCurve) {
  Builder b = gltf_fixture::Strip();
  // Of the 18 numbers given to the channel below, nine belong to each key. The lone 1 is the fifth
  // of the second key: the y of its value, between two zero tangents.
  tinygltf::Animation ease;
  ease.name = "Ease";
  // Value 0 to 1 over a second with flat tangents: (in, value, out) per key.
  b.Channel(ease, gltf_fixture::kRoot, "translation", {0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                                              0, 0, 0, 0, 1, 0, 0, 0, 0},
            TINYGLTF_TYPE_VEC3, 3, "CUBICSPLINE");
  // The channel is filled in before this point because push_back stores a copy, which later
  // changes to ease would not reach.
  b.model.animations.push_back(ease);
  Write("strip", b);
  // No scene is booted here. The clips are loaded straight from the library, which the context has
  // to point at.
  engine::ReadContext ctx;
  ctx.library = &world.library();
  // Samples the clip's first curve and returns the y part. Mirroring leaves y alone, so the
  // expected numbers are the ones in the file. The buffer has four floats, enough for a rotation
  // as well as a position.
  auto y = [&](const std::string& clip, float t) {
    auto c = world.library().LoadAsset<engine::AnimationClip>("meshes/strip.glb#" + clip, ctx);
    float v[4] = {};
    engine::AnimationClip::Sample(c->curves.at(0), t, v);
    return v[1];
  };
  EXPECT_FLOAT_EQ(y("Hop", 0.25f), 0.0f);
  EXPECT_FLOAT_EQ(y("Hop", 0.49f), 0.0f);
  // A step key takes effect exactly at its own time: 0.49 still gives the old value and 0.5 the
  // new one.
  EXPECT_FLOAT_EQ(y("Hop", 0.5f), 1.0f);
  // With t = 0.25 that is 3 * 0.0625 - 2 * 0.015625 = 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(y("Ease", 0.25f), 0.15625f, kTolerance);  // 3t^2 - 2t^3, not the straight 0.25
  EXPECT_NEAR(y("Ease", 0.5f), 0.5f, kTolerance);
  EXPECT_NEAR(y("Ease", 1.0f), 1.0f, kTolerance);
}

TEST_F(ModelImport, JsonChildrenNamedAsModelNodesExtendThem) {
  Write("strip", gltf_fixture::Strip());
  engine::SceneObject& strip = Boot(R"([
    {"name": "Strip", "model": "strip", "children": [
      {"name": "Armature", "children": [
        {"name": "Root", "children": [
          {"name": "Tip", "tag": "Hookable", "position": [0, 3, 0],
           "components": [{"type": "BoxCollider"}], "children": [{"name": "Blade"}]}]},
        {"name": "Hat"}]}]},
    {"name": "Probe", "components": [{"type": "SkinnedMeshRenderer", "rootBone": "Strip/Armature/Root/Tip"}]}])");
  // Still one child: the JSON child called Armature was joined to the model's node and did not
  // become a second node beside it.
  ASSERT_EQ(strip.node().childCount(), 1u);
  engine::Node& armature = At(strip, "Armature");
  EXPECT_EQ(armature.childCount(), 4u);  // Root, Marker, Body and the new Hat
  engine::Node& tip = At(strip, "Armature/Root/Tip");
  EXPECT_EQ(At(strip, "Armature/Root").childCount(), 1u);
  EXPECT_NE(tip.sceneObject().GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_EQ(tip.sceneObject().tag(), "Hookable");
  // The JSON position replaces the model's own (0, 1, 0). Were it added, y would be 4.
  ExpectNear(tip.localPosition(), {0, 3, 0});
  At(strip, "Armature/Root/Tip/Blade");
  At(strip, "Armature/Hat");
  // Probe's root bone is given as a path from the top of the scene, so references in JSON must be
  // able to reach nodes that only the model makes.
  auto* probe = world.engine().FindObject("Probe")->GetComponent<engine::SkinnedMeshRenderer>();
  EXPECT_EQ(probe->rootBone().get(), &tip);
}

// One row of the table: fault labels a failure, breakIt spoils a fresh strip in place, and message
// is a part of the error that must come back.
struct BrokenFile {
  const char* fault;
  std::function<void(Builder&)> breakIt;
  const char* message;
};

TEST_F(ModelImport, AFaultyFileIsAnErrorNamingTheFileAndTheFault) {
  using namespace gltf_fixture;
  // Some faults show up under another name. Giving Tip its parent Root as a child puts Root under
  // both Armature and Tip, so the loop is reported as a node held by more than one node. JOINTS_1
  // is a second set of four joints per vertex, which makes eight. The bad index is 9, where six
  // vertices allow 0 to 5.
  const std::vector<BrokenFile> cases = {
      {"accessor past its buffer", [](Builder& b) { b.model.accessors[0].count = 600; },
       "run past the end of its buffer view"},
      {"buffer view past its buffer", [](Builder& b) { b.model.bufferViews[0].byteLength = 1 << 20; },
       "runs past the end of its buffer"},
      {"node name with a slash", [](Builder& b) { b.model.nodes[kTip].name = "Arm/L"; }, "cannot hold \"/\""},
      {"twin sibling names", [](Builder& b) { b.model.nodes[kMarker].name = "Root"; }, "share this name"},
      {"joint outside the tree",
       [](Builder& b) { b.model.skins[0].joints.push_back(b.Node("Loose")); }, "outside the scene's node tree"},
      {"lines, not triangles", [](Builder& b) { b.model.meshes[0].primitives[1].mode = TINYGLTF_MODE_LINE; },
       "not made of triangles"},
      {"eight weights a vertex",
       [](Builder& b) { b.model.meshes[0].primitives[0].attributes["JOINTS_1"] = 2; }, "more than 4 weights"},
      {"65 joints",
       [](Builder& b) {
         // The strip's skin already has two joints, so 63 more make 65, one above the limit. The
         // number in each name keeps siblings distinct, as twin names are a fault of their own.
         for (int i = 0; i < 63; ++i) {
           const int n = b.Node("Extra" + std::to_string(i));
           // The new joints must hang in the tree, or the error would be about joints outside it
           // and not about their number.
           b.model.nodes[kArmature].children.push_back(n);
           b.model.skins[0].joints.push_back(n);
         }
       },
       "at most 64"},
      {"index past the vertices",
       [](Builder& b) { b.model.meshes[0].primitives[0].indices = b.Accessor(std::vector<std::uint16_t>{0, 1, 9},
                                                                          TINYGLTF_TYPE_SCALAR,
                                                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3); },
       "index 9 is not one of its 6 vertices"},
      {"a node its own child", [](Builder& b) { b.model.nodes[kTip].children = {kRoot}; }, "more than one node"},
      {"morph weights animated", [](Builder& b) { b.model.animations[0].channels[0].target_path = "weights"; },
       "only translation, rotation and scale"},
      {"a compression it cannot read",
       [](Builder& b) { b.model.extensionsRequired = {"KHR_draco_mesh_compression"}; },
       "needs the extension KHR_draco_mesh_compression"},
      {"keys out of order",
       [](Builder& b) {
         auto& s = b.model.animations[0].samplers[0];
         // The key times become 1 and then 0, falling where they must rise. Floats returns the
         // index of the accessor it adds, and the sampler refers to its times by that index.
         s.input = b.Floats({1, 0}, TINYGLTF_TYPE_SCALAR, 1);
       },
       "not increasing"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].fault);
    // Each case starts from an unspoiled strip, so the faults do not pile up.
    Builder b = gltf_fixture::Strip();
    cases[i].breakIt(b);
    // A file name of its own for each case keeps a model loaded earlier from answering for this
    // one.
    const std::string name = "broken" + std::to_string(i);
    const std::string file = Write(name, b);
    const std::string error = world.SceneError(R"({"objects": [{"name": "M", "model": ")" + name + R"("}]})");
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find(cases[i].message), std::string::npos) << error;
  }
}

TEST_F(ModelImport, AMissingUnreadableOrMisnamedModelIsAnError) {
  // The first file opens with the four letters that mark a binary glTF and goes wrong after them,
  // while the second lacks even those.
  world.WriteFile("meshes/junk.glb", "glTF but not really");
  world.WriteFile("meshes/text.glb", "hello");
  Write("strip", gltf_fixture::Strip());
  // The model this names is in order and only the clip is absent, so the error is expected to list
  // the clips that the file does have.
  world.WriteFile("assets/animators/Bad.json", R"({"states": [{"name": "A", "clip": "meshes/strip.glb#Nope"}]})");
  const std::string meshes = (world.root() / "meshes").string();
  // A model is given by its bare name: a path is refused, and so is an extension, even though
  // strip.glb exists. In the last row, a child that extends a node made by the model may not bring
  // a template too.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"name": "M", "model": "nothing"})", "no model 'nothing' (looked for " + meshes + "/nothing.glb"},
      {R"({"name": "M", "model": "junk"})", meshes + "/junk.glb: not a readable glTF file"},
      {R"({"name": "M", "model": "text"})", meshes + "/text.glb: not a readable glTF file"},
      {R"({"name": "M", "model": "../strip"})", "is not a model name"},
      {R"({"name": "M", "model": "strip.glb"})", "is not a model name"},
      {R"({"name": "M", "components": [{"type": "Animator", "controller": "animators/Bad"}]})",
       meshes + "/strip.glb has no engine::AnimationClip 'Nope' (it has: Bend, Hop)"},
      {R"({"name": "M", "model": "strip", "children": [{"name": "Armature", "template": "Any"}]})",
       "extends 'Armature', which its parent's template or model made"},
  };
  for (const auto& [object, message] : cases) {
    const std::string error = world.SceneError(R"({"objects": [)" + object + "]}");
    EXPECT_NE(error.find(message), std::string::npos) << object << "\n" << error;
  }
}

// The committed characters and props: each builds, and each of its clips names
// only nodes the model makes.
TEST(CommittedModels, EveryCommittedModelBuildsAndItsClipsFindTheirNodes) {
  // The build supplies the source folder as a macro, so the test reads the real content wherever
  // it is run from.
  const std::filesystem::path content = std::filesystem::path(TITANS_SOURCE_DIR) / "content";
  engine::ComponentRegistry registry;
  engine::RegisterRenderComponents(registry);
  engine::RegisterAnimationComponents(registry);
  engine::RegisterPhysicsComponents(registry);
  engine::Engine engine;
  engine::ContentLibrary library(content, registry);
  engine::AddModelImporters(library);
  // With an error code passed in, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(content / "meshes", ec)) {
    if (entry.path().extension() != ".glb") continue;
    // The library takes model names without an extension, hence the stem.
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    auto model = library.Model(name, engine::ContentLocation{});
    engine.BuildAndDiscard([&](engine::Scene& scene) {
      // This object plays the part of the scene object that names the model, and the clips'
      // targets are looked up from its node.
      engine::SceneObject& root = engine.CreateObject(name, &scene);
      std::vector<engine::SceneObject*> made;
      model->Build(engine, root, scene, made);
      EXPECT_FALSE(made.empty());
      engine::ReadContext ctx;
      ctx.library = &library;
      // The model lists its parts by type, and each clip is then loaded through the same
      // path-and-hash name that a controller would use.
      for (const std::string& clip : model->PartNames(typeid(engine::AnimationClip))) {
        auto c = library.LoadAsset<engine::AnimationClip>("meshes/" + name + ".glb#" + clip, ctx);
        for (const auto& curve : c->curves) {
          // Locate needs somewhere to put a token, but only the node it returns matters here: null
          // means that the clip moves something the model does not make.
          std::shared_ptr<engine::LifeToken> alive;
          EXPECT_NE(curve.target.Locate(root.node(), alive), nullptr) << clip << ": " << curve.property;
        }
      }
    });
  }
}

}  // namespace
