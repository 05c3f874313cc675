/*
 * Runs the loading scene on two repeating routines, one for the caption and one that polls
 * isSdkReady ten times a second. Once the flag is set, the remote values go into the shared table
 * and the game scene loads. The flags are static, so a later loading scene in the same process
 * skips the copying and goes straight to the load.
 */
#include "game/game_flow/load_manager.h"

#include "engine/core/scene.h"
#include "engine/platform/analytics.h"
#include "engine/platform/publisher_sdk.h"

bool LoadManager::isSdkReady = false;
bool LoadManager::fetched_ = false;

void LoadManager::Start() {
    auto& routines = scene().routines();
    if (loadText) routines.Repeat(this, 0, 1.0f, [this] { UpdateText(); });
    remoteRoutine_ = routines.Repeat(this, 0, 0.1f, [this] { UpdateRemoteConfigs(); });
}

void LoadManager::UpdateText() {
    // Needs displayIndex between 0 and 3; the step below wraps 3 back to 0.
    if (loadText) loadText(tips[static_cast<size_t>(displayIndex)]);
    ++displayIndex;
    if (displayIndex >= static_cast<int>(tips.size())) displayIndex = 0;
}

void LoadManager::UpdateRemoteConfigs() {
    if (!isSdkReady) return;
    if (!fetched_) {
        fetched_ = true;
        auto& analytics = engine::Analytics::Instance();
        for (const std::string& key : ABTestKeys) {
            const std::string text =
                std::to_string(engine::PublisherSdk::Instance().GetRemoteConfigInt(key, -1));
            ABTestDirt[key] = text;
            if (text == "-1") {
                analytics.SetCustomDimension02("-1");
            } else if (text.back() == '2') {
                // The last digit picks the dimension: 12 goes to 01 and 11 to 02, while 13 is
                // stored but not reported.
                analytics.SetCustomDimension01(text);
            } else if (text.back() == '1') {
                analytics.SetCustomDimension02(text);
            }
        }
    }
    // Stopped first so that another poll cannot request the scene again.
    scene().routines().Stop(remoteRoutine_);
    LoadGame();
}

void LoadManager::LoadGame() {
    scene().LoadScene(loadScene);
}

std::string LoadManager::GetABTestValueByKey(const std::string& key, const std::string& def) {
    return ABTestValues::Get(key, def);
}

std::optional<std::string> LoadManager::GetABTestValueByKeyAndIdx(const std::string& key,
                                                                  const std::string& default_value,
                                                                  int idx) {
    return ABTestValues::At(key, default_value, idx);
}

void LoadManager::ResetForTests() {
    ABTestDirt.clear();
    isSdkReady = false;
    fetched_ = false;
}
