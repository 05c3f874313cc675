#pragma once
// The loading scene: cycles the "LOADING" caption, waits for the publisher SDK, copies the
// remote A/B values into a process-wide table once, and loads the game scene.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routines.h"
#include "game/data/ab_test_values.h"

class LoadManager : public engine::Component {
    ENGINE_COMPONENT(LoadManager)
public:
    // Shows a caption; absent when the scene has no caption label.
    std::function<void(const std::string&)> loadText;
    std::string loadScene = "GameScene";
    std::vector<std::string> ABTestKeys;
    std::array<std::string, 4> tips = {"LOADING", "LOADING.", "LOADING..", "LOADING..."};
    int displayIndex = 0;

    // Remote value of each fetched key, as decimal text; filled once per process.
    static inline std::map<std::string, std::string>& ABTestDirt = ABTestValues::Table();
    static bool isSdkReady;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("loadScene", loadScene);
        v.Field("ABTestKeys", ABTestKeys);
        v.Field("displayIndex", displayIndex);
    }
    void Start() override;

    void UpdateText();
    void UpdateRemoteConfigs();
    void LoadGame();

    // The stored text of key; def when never fetched or when the remote source said "-1".
    static std::string GetABTestValueByKey(const std::string& key, const std::string& def);
    // The character at idx of GetABTestValueByKey(key, default_value), or nothing when
    // the text is shorter.
    static std::optional<std::string> GetABTestValueByKeyAndIdx(const std::string& key,
                                                                const std::string& default_value,
                                                                int idx);
    // Forgets the fetched values (tests; a new process starts empty anyway).
    static void ResetForTests();

private:
    engine::RoutineHandle remoteRoutine_;
    static bool fetched_;
};
