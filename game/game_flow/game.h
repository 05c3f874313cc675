#pragma once
// The game controller: tears down the previous run, starts the next one for the player's
// level, and moves the run through its states.
#include <array>
#include <vector>

#include "engine/camera/virtual_camera.h"
#include "engine/core/scene.h"
#include "game/base/game_run.h"
#include "game/base/game_state.h"
#include "game/base/scene_singleton.h"
#include "game/game_flow/hud.h"

class Level;
class Player;

class Game : public SceneSingleton<Game>, public GameRun {
    ENGINE_COMPONENT(Game)
public:
    static constexpr std::array<int, 9> kFishGunOrder = {5, 1, 2, 3, 4, 6, 7, 8, 1000};
    static constexpr std::array<int, 9> kStapleGunOrder = {3, 1, 2, 4, 5, 6, 7, 8, 1000};
    static constexpr std::array<int, 9> kDefaultOrder = {3, 1, 4, 5, 7, 8, 2, 6, 1000};

    engine::Handle<engine::SceneObject> level;
    engine::Handle<engine::SceneObject> levelPreObj;
    engine::Handle<Hud> mainUI;
    std::vector<engine::RoutineHandle> delayedActions;
    // Every virtual camera of the scene at creation, sorted by object name.
    std::vector<engine::Handle<engine::VirtualCamera>> virtualCameras;
    engine::Handle<engine::SceneObject> mainCamera;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetState(GameState state) override;
    Actor* PlayerActor() const override;
    PathPoint* PlayerStandPoint() const override;
    float PlayerHeight() const override;

    void EnterGameScene();
    void EnterLevel();
    void InitABTestCfg();
    void ResetData();
    void LoadingLevelPre(int loadingLevelId);
    Player* GeneratePlayer();
    engine::SceneObject* GeneratePathPoint() override;
    void InitPopup();
    void cleanAllDelayed();

    void SwitchVirtualCamera(int type);
    void SetCameraBlendTime(float time);
    engine::VirtualCamera* GetVirtualCamera(int type) const;

    // The level index this run was started with (0-based).
    int levelIndex() const { return levelIndex_; }
    // The level number being played (1-based): the tester switch's, else the saved index's.
    // The level's random draws start from the run's seed and this number.
    int levelNumber() const;

private:
    void LevelEndAction(bool completed);
    void CreateMainUI();

    int levelIndex_ = 0;
};
