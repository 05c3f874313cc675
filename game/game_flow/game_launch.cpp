#include "game/game_flow/game_launch.h"

#include "engine/anim/tween_engine.h"
#include "game/base/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/save_manager.h"
#include "game/game_flow/game.h"
#include "game/game_flow/services.h"

void GameLaunch::Awake() {
    SceneSingleton<GameLaunch>::Awake();
    if (isDestroying()) return;
    // Each service runs its own creation step the moment it is added, so the window manager
    // can subscribe to the bus and the game controller can find the scene's objects.
    engine::SceneObject& self = sceneObject();
    self.AddComponent<ResManager>();
    self.AddComponent<SaveManager>();
    self.AddComponent<EventManager>();
    self.AddComponent<DataManager>();
    self.AddComponent<AudioManager>();
    self.AddComponent<UIManager>();
    self.AddComponent<Game>();
}

void GameLaunch::Start() {
    auto& tweens = engine::TweenEngine::Of(scene());
    tweens.SetCapacity(3000, 200);
    scene().time().targetFrameRate = 60;
    Game* game = Game::Instance();
    game->InitABTestCfg();
    game->EnterLevel();
}
