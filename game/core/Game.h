#pragma once
// The level controller of "LevelScene": places the layout for the level number,
// puts the player on its start point, starts the level at once or behind the start
// screen, keeps the level's Titans, and decides victory, failure, revival and final
// defeat. It credits the collected coins, reports progress to analytics, shows the
// win and lose cameras, and announces each step through five events.

#include <string>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/LevelPlayer.h"
#include "game/core/LevelTitan.h"
#include "game/core/SingletonComponent.h"

namespace engine {
class RandomSource;
}

class Game : public SingletonComponent<Game> {
 public:
  enum class GameState { Idle = 0, Play = 1, Revive = 2, Fail = 3, Success = 4 };
  friend constexpr auto EnumNamesOf(GameState) {
    return engine::EnumNames<GameState>({{"Idle", GameState::Idle},
                                         {"Play", GameState::Play},
                                         {"Revive", GameState::Revive},
                                         {"Fail", GameState::Fail},
                                         {"Success", GameState::Success}});
  }

  // The layout's marker of the player's start position and facing, directly below its top node.
  static inline const std::string kPlayerStartPoint = "PlayerStartPoint";
  // Real seconds from victory to the win camera, and from a knock-out to the lose camera.
  static constexpr float kWinCameraDelay = 1.0f;
  static constexpr float kLoseCameraDelay = 1.0f;

  engine::Event<> onLevelStart;
  engine::Event<> onLevelCompleted;
  // True when the player was knocked out, false when the tower fell.
  engine::Event<bool> onDead;
  engine::Event<> onLevelFailed;
  engine::Event<> onRevive;

  // Which layout a level plays: `defaultLevel` when it is 0 or more, else the
  // level number's own; a level beyond the designed layouts replays a random one
  // other than the first (the only one when there is just one).
  static int LayoutIndex(int defaultLevel, int currentLevel, int layoutCount, engine::RandomSource& random);

  void StartLevel();
  void RegisterTitan(LevelTitan& titan);
  void UnregisterTitan(LevelTitan& titan);
  void TitanDied(LevelTitan& deadTitan);
  void LevelCompleted();
  void PlayerFail(bool dead);
  void Revive(bool dead);
  void LevelFailed();

  GameState state() const { return state_; }
  void state(GameState value) { state_ = value; }
  int titansKilled() const { return titansKilled_; }
  void titansKilled(int value) { titansKilled_ = value; }
  // The Titans in `titans` that still exist.
  int titanAmount() const;
  const std::vector<engine::Ref<LevelTitan>>& titans() const { return titans_; }
  engine::SceneObject* levelInstance() const { return levelInstance_.get(); }
  engine::SceneObject* loseCameraInstance() const { return loseCameraInstance_.get(); }
  // The lose camera's object name while it shows, "" otherwise (what the probe shows of it).
  std::string loseCameraName() const {
    const engine::SceneObject* rig = loseCameraInstance_.get();
    return rig ? rig->name() : std::string();
  }

  void Start() override;

  static void Properties(engine::PropertyDeclaration<Game>& p) {
    p.Add("levelRoot", &Game::levelRoot_)
        .Add("loadLevels", &Game::loadLevels_)
        .Add("defaultLevel", &Game::defaultLevel_)
        .Add("levels", &Game::levels_)
        .Add("winCameraTemplate", &Game::winCameraTemplate_)
        .Add("loseCameraTemplate", &Game::loseCameraTemplate_)
        .Add<GameState>("state", &Game::state, &Game::state)
        .RuntimeOnly()
        .Probe()
        .Add<int>("titansKilled", &Game::titansKilled, &Game::titansKilled)
        .RuntimeOnly()
        .Probe()
        .Add<int>("titanAmount", &Game::titanAmount)
        .Probe()
        .Add<std::string>("loseCameraInstance", &Game::loseCameraName)
        .Probe()
        // What the revive panel calls; named so a tester's script can call them too.
        .Method("Revive", &Game::Revive)
        .Method("LevelFailed", &Game::LevelFailed)
        .Check([](const Game& g) -> std::string {
          return g.loadLevels_ && g.levels_.empty() ? "loadLevels is on but levels names no layout" : "";
        });
  }

 private:
  // The player found at set-up; empty when the level has none.
  LevelPlayer* player() const;
  void LoadLevel(LevelPlayer* player);
  void ShowWinCamera();
  void ShowLoseCamera();
  static int CurrentLevel();

  engine::Ref<engine::SceneObject> levelRoot_;
  bool loadLevels_ = false;
  int defaultLevel_ = -1;
  std::vector<engine::TemplateRef> levels_;
  engine::TemplateRef winCameraTemplate_;
  engine::TemplateRef loseCameraTemplate_;

  GameState state_ = GameState::Idle;
  std::vector<engine::Ref<LevelTitan>> titans_;
  engine::Ref<engine::SceneObject> levelInstance_;
  engine::Ref<engine::SceneObject> loseCameraInstance_;
  int titansKilled_ = 0;
  engine::Ref<engine::Component> player_;
};
