/*
 * Builds the list of needed paths from two fixed entries and from the weapon ids found in the
 * variants of the shop table, then tests each path and collects one message per failure. The list
 * is made anew on each call.
 */
#include "game/game_flow/required_templates.h"

#include <set>

#include "engine/assets/resources.h"
#include "game/base/cfg.h"
#include "game/data/tables/table_loader.h"
#include "game/data/tables/wep_shop_cfg.h"

namespace {

struct Required {
    std::string path;
    const char* component;  // a node of the template must carry it; nullptr = any content
};

std::vector<Required> RequiredTemplates() {
    std::vector<Required> list = {
        {"Characters/Player", "Player"},
        {std::string("GUI/") + Cfg::windows::victory, "Settle"},
    };
    // The set merges ids that occur in several variants, so each weapon's two templates are
    // checked once.
    std::set<int> weapons;
    for (const char* variant : Table::WepShopCfg::kVariants) {
        const auto table =
            Table::LoadTable<Table::WepShopCfg>(Table::WepShopCfg::FileNameForVariant(variant));
        for (const auto& row : table.rows)
            weapons.insert(row.id);
    }
    for (int id : weapons) {
        list.push_back({"Weapons/Weapon_" + std::to_string(id), nullptr});
        list.push_back({"Bullet/Bullet_" + std::to_string(id), "Bullet"});
    }
    return list;
}

}  // namespace

std::vector<std::string> CheckRequiredTemplates() {
    std::vector<std::string> errors;
    for (const Required& r : RequiredTemplates()) {
        if (auto error = engine::Resources::CheckTemplate(r.path)) {
            errors.push_back("required " + *error);
            // A template that failed the check is not loaded for the component test, so it yields
            // one message and not two.
            continue;
        }
        if (r.component &&
            !engine::Resources::LoadTemplate(r.path)->HasComponentType(r.component)) {
            errors.push_back("required template " + engine::Resources::TemplateFile(r.path) +
                             " has no \"" + r.component + "\" component on any node");
        }
    }
    return errors;
}
