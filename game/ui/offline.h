#pragma once
// The offline earnings panel ("UI/OfflinePanel"): gold for the minutes the game was away,
// scaled by the offline-earnings level and capped at 4800, collected once or doubled by a
// rewarded video. Its close button does nothing: the gold is always collected.
#include "engine/input/event_stream.h"
#include "game/base/base_behaviour.h"

class Offline : public BaseBehaviour {
    ENGINE_COMPONENT(Offline)
public:
    engine::Handle<engine::SceneObject> labelCount, getBtn, getDoubleBtn, closeBtn;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("labelCount", labelCount);
        v.Field("getBtn", getBtn);
        v.Field("getDoubleBtn", getDoubleBtn);
        v.Field("closeBtn", closeBtn);
    }
    void Start() override;
    void Update() override;

    // The gold this many minutes earn at an offline level (whole coins, 0..4800).
    static int Earnings(int offlineLevel, int minutes);
    int total() const { return total_; }

private:
    void Collect(int amount);
    int total_ = 0;
    bool done_ = false;
    engine::Subscription getClick_, doubleClick_;
};
