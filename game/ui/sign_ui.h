#pragma once
// The daily sign-in panel ("UI/SignPanel"): seven day cells with their rewards (gold, or a
// weapon on day 7), one sign-in per calendar day and seven in the life of an installation.
#include <vector>

#include "engine/input/event_stream.h"
#include "game/base/base_behaviour.h"
#include "game/data/tables/sign_cfg.h"
#include "game/ui/sign_cell.h"

class SignUI : public BaseBehaviour {
    ENGINE_COMPONENT(SignUI)
public:
    static constexpr int kDays = 7;

    int signCount = 0;
    std::vector<Table::SignCfg> signCfg;
    std::vector<SignCell> cellList;
    engine::Handle<engine::SceneObject> btnClose, btnGet, btnGetClose;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("btnClose", btnClose);
        v.Field("btnGet", btnGet);
        v.Field("btnGetClose", btnGetClose);
    }
    void Start() override;
    // Takes today's reward (day signCount + 1).
    void OnSign();

private:
    void Close();
    bool taken_ = false;
    std::vector<engine::Subscription> clicks_;
};
