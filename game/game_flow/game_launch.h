#pragma once
// Entry component of the game scene: creates the services in their fixed order on its own
// object (which survives scene loads) and hands over to the game controller.
#include "game/base/scene_singleton.h"

class GameLaunch : public SceneSingleton<GameLaunch> {
    ENGINE_COMPONENT(GameLaunch)
public:
    bool TestOpen = false;
    int levelId = 1;
    bool isAutoLoadLevel = true;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("TestOpen", TestOpen);
        v.Field("levelId", levelId);
        v.Field("isAutoLoadLevel", isAutoLoadLevel);
    }
    void Awake() override;
    void Start() override;
};
