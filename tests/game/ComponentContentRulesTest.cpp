// The ranges and rules of the real components: content a user would call wrong
// stops the load with the file, object, component and field, before anything runs.

#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "game/GameComponents.h"
#include "tests/support/TestWorld.h"

namespace {

// Loads scenes of a single object built from JSON fragments and compares the error text with the
// fragment a content author should see. The constructor registers the component types and writes
// the controller files that the scenes refer to, so both exist before any load. LoadError() then
// wraps the fragments into a scene and returns the message, with an empty string meaning the
// content was accepted. Refused content is paired in places with accepted content that differs in
// the point under test, which shows that the rule refuses no more than it should.
class ComponentContentRulesTest : public ::testing::Test {
 protected:
  ComponentContentRulesTest() {
    RegisterGameComponents(world.registry());
    // Scenes refer to this file as "ui/Pulse", without folder or extension. It lacks the two
    // button states that the next file has, and that difference drives the button test.
    world.WriteFile("assets/ui/Pulse.json", R"({"states": [{"name": "pulse"}]})");
    world.WriteFile("assets/ui/GenericButton.json",
                    R"({"states": [{"name": "animButtonGenericAppear"}, {"name": "animButtonGenericDown"}]})");
  }
  // The error of loading one object that carries `components` (and `children`), or "".
  std::string LoadError(const std::string& components, const std::string& children = "[]") {
    // `components` is a bare comma-separated list that gets its brackets here, while `children`
    // brings its own, hence the default "[]".
    return world.SceneError(R"({"objects": [{"name": "Thing", "components": [)" + components +
                            R"(], "children": )" + children + "}]}");
  }
  testing_support::TestWorld world;
};

TEST_F(ComponentContentRulesTest, OutOfRangeFieldsAreErrorsNamingTheField) {
  // One bad axis is enough to refuse a size, and the clip planes may not even be equal. A near
  // plane of 2000 given alone fails against the default far plane, so rules between fields also
  // cover values the content leaves out. With 3 vertices the valid indices are 0 to 2, which makes
  // 3 the first bad one.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type": "BoxCollider", "size": [1, 0, 1]})", "component 'BoxCollider', field 'size': expected a value above 0"},
      {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "field 'size': expected a value above 0"},
      {R"({"type": "SphereCollider", "radius": 0})", "component 'SphereCollider', field 'radius': expected a value above 0"},
      {R"({"type": "CapsuleCollider", "height": -1})", "field 'height': expected a value above 0"},
      {R"({"type": "CapsuleCollider", "direction": 3})", "field 'direction': expected a value from 0 to 2, found 3"},
      {R"({"type": "CapsuleCollider", "direction": -1})", "field 'direction': expected a value from 0 to 2"},
      {R"({"type": "CharacterController", "radius": 0})", "component 'CharacterController', field 'radius'"},
      {R"({"type": "Camera", "fieldOfView": 0})", "component 'Camera', field 'fieldOfView': expected a value above 0"},
      {R"({"type": "Camera", "fieldOfView": -30})", "field 'fieldOfView'"},
      {R"({"type": "Camera", "nearClipPlane": 10, "farClipPlane": 10})",
       "component 'Camera': nearClipPlane must be less than farClipPlane"},
      {R"({"type": "Camera", "nearClipPlane": 2000})", "nearClipPlane must be less than farClipPlane"},
      {R"({"type": "Canvas", "referenceResolution": [0, 1920]})",
       "component 'Canvas', field 'referenceResolution': expected a value above 0"},
      {R"({"type": "RectTransform"}, {"type": "Image", "fillAmount": 1.5})",
       "component 'Image', field 'fillAmount': expected a value from 0 to 1, found 1.5"},
      {R"({"type": "RectTransform"}, {"type": "Image", "fillAmount": -0.5})", "field 'fillAmount'"},
      {R"({"type": "ParticleSystem", "maxParticles": 2147483647})",
       "component 'ParticleSystem', field 'maxParticles': expected a value from 0 to 100000"},
      {R"({"type": "ParticleSystem", "bursts": [{"time": 0, "count": 1000000000}]})", "field 'bursts[0].count'"},
      {R"({"type": "RectTransform"}, {"type": "Text", "fontSize": 100000})", "component 'Text', field 'fontSize'"},
      {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1]})",
       "component 'MeshCollider': triangles holds 2 indices, not whole triangles of three"},
      {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 3]})",
       "triangles[2] is 3, which is not one of the 3 vertices"},
  };
  for (const auto& [components, expected] : cases) {
    SCOPED_TRACE(components);
    const std::string error = LoadError(components);
    // Several expected fragments begin at the field, so this check makes sure that the file,
    // object and component are named in all cases.
    EXPECT_NE(error.find(".json: object 'Thing', component '"), std::string::npos) << error;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
  // All loads up to here were refused, and none may leave a half-built object behind. The count is
  // taken before the valid load that follows.
  EXPECT_EQ(world.engine().objectCount(), 0u);
  // The edges of each range are content a user may mean.
  EXPECT_EQ(LoadError(R"({"type": "CapsuleCollider", "direction": 2}, {"type": "RectTransform"},
                         {"type": "Image", "fillAmount": 1}, {"type": "ParticleSystem", "maxParticles": 0})"),
            "");
}

TEST_F(ComponentContentRulesTest, StatesAButtonPlaysAreCheckedWhenTheContentLoads) {
  // A generic button plays its appear and press states, which this animator lacks.
  const std::string error = LoadError(
      R"({"type": "RectTransform"}, {"type": "Button"}, {"type": "Animator", "controller": "ui/Pulse"},
         {"type": "UIGenericButton"})");
  // Both button states are missing from the controller; the message has to name the appear state.
  // Finding this at load time spares the player a button that fails when it is pressed.
  EXPECT_NE(error.find("component 'UIGenericButton': its Animator has no state 'animButtonGenericAppear'"),
            std::string::npos)
      << error;
  // The same components with a controller that has both states load, so the error above comes from
  // the controller and not from the rest of the object.
  EXPECT_EQ(LoadError(R"({"type": "RectTransform"}, {"type": "Button"},
                         {"type": "Animator", "controller": "ui/GenericButton"}, {"type": "UIGenericButton"})"),
            "");
}

TEST_F(ComponentContentRulesTest, TheLevelUisRevivePanelMustCarryTheOffer) {
  // The children hang under the object LoadError() calls "Thing", which is why the panel paths
  // start with that name. None of them has a component.
  const std::string panels = R"([{"name": "InGame"}, {"name": "Defeat"}, {"name": "Victory"},
                                 {"name": "Revive"}, {"name": "Main"}])";
  const std::string error = LoadError(R"({"type": "UILevel", "panelInGame": "Thing/InGame", "panelDefeat": "Thing/Defeat",
      "panelVictory": "Thing/Victory", "panelRevive": "Thing/Revive", "panelMain": "Thing/Main"})", panels);
  // All five paths lead to an existing child, so what remains to complain about is what the revive
  // panel carries.
  EXPECT_NE(error.find("component 'UILevel': panelRevive must carry a UIPanelRevive"), std::string::npos) << error;
  // The time is checked on the panel component by itself, without a UILevel around it. An accepted
  // load would return "" and fail here too, since the fragment would not be found.
  EXPECT_NE(LoadError(R"({"type": "UIPanelRevive", "reviveTime": 0})").find("field 'reviveTime': expected a value above 0"),
            std::string::npos);
}

}  // namespace
