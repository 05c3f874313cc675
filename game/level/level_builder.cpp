// Builds a level from its table row: an authored map loaded whole, or a chain of pieces placed
// end to end with their routes joined, enemies swapped for random kinds with plating.
#include <algorithm>
#include <sstream>

#include "engine/assets/resources.h"
#include "engine/core/frame_profile.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/res_manager.h"
#include "game/data/tables/piece_description.h"
#include "game/enemies/enemy.h"
#include "game/level/level.h"
#include "game/level/path_point.h"

namespace {

constexpr const char* kGroupFolder = Table::LevelCfg::kPieceFolder;
constexpr const char* kMapFolder = Table::LevelCfg::kMapFolder;

// Empty parts are kept, so positions stay meaningful: "a,,b" gives three parts and "a," gives two.
// An empty text gives no parts at all, which callers test for with empty().
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // getline does not report the empty part after a final separator, so it is added here.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// The whole text must be the number: "12" gives 12, while "12x", an empty text and a value beyond
// the int range give 0.
int ParseIntOrZero(const std::string& text) {
    try {
        size_t used = 0;
        const int v = std::stoi(text, &used);
        return used == text.size() ? v : 0;
    } catch (...) {
        return 0;
    }
}

// The builder reads counts leniently (text that does not parse counts as 0) but never beyond
// the limits the table check enforces, so a row that reaches it unchecked stays bounded.
int Bounded(int count, int limit) {
    return std::clamp(count, 0, limit);
}

// Inclusive on both ends, like the table's ranges; any two ints make a range.
int RandomInclusive(int min, int max) {
    return engine::GlobalRandom().RangeInclusive(min, max);
}

// SetIron and SetArmor number the parts in this order from 0, so a changed count needs matching
// cases there.
constexpr int kIronParts = 2;   // head, pelvis
constexpr int kArmorParts = 4;  // head, pelvis, arm, leg

// Plates parts first, first + 1, ... while a fresh draw from the row's range is above the
// count so far. The loop stops once `parts` are plated: a table range never goes past that,
// but a huge one in a bad row must not spin or count past the int range. Returns the count.
template <class Plate>
int PlateParts(int min, int max, int parts, int first, Plate plate) {
    int n = 0;
    // The range is drawn again on each pass, not once. With 1 to 2, the first draw is at least 1,
    // so one part is certain; a second is plated only if the next draw is 2; no draw can then
    // exceed 2, so the loop ends.
    while (n < RandomInclusive(min, max)) {
        if (n >= parts) break;
        plate(first + n++);
    }
    return n;
}

void SetIron(Enemy& e, int part) {
    if (part == 0)
        e.ironSettings.Head = true;
    else if (part == 1)
        e.ironSettings.Pelvis = true;
}

void SetArmor(Enemy& e, int part) {
    switch (part) {
        case 0:
            e.armorSettings.Head = true;
            break;
        case 1:
            e.armorSettings.Pelvis = true;
            break;
        case 2:
            e.armorSettings.Arm = true;
            break;
        case 3:
            e.armorSettings.Leg = true;
            break;
        // Armor numbering starts after the iron parts, so numbers above 3 can arrive: after 2 iron
        // parts, 4 armor parts would be numbered 2 to 5. Those past the leg change nothing.
        default:
            break;
    }
}

// Swaps each enemy of a piece for a random kind. The parent of the placeholder, its holder, marks
// the spot: the new enemy takes the holder's position and rotation, becomes its sibling, and the
// holder is then destroyed. Needs `levelInfo` to have five parts, which LoadLevelGroup checks
// before calling.
void ReplaceEnemies(engine::SceneObject& piece) {
    const auto& info = Level::levelInfo;
    const std::vector<std::string> kinds = Split(info[2], ',');
    const auto iron = Split(info[3], ',');
    const auto armor = Split(info[4], ',');
    // Any two ints make a plating range here: PlateParts stops at the parts there are.
    const int ironMin = iron.size() > 0 ? ParseIntOrZero(iron[0]) : 0;
    const int ironMax = iron.size() > 1 ? ParseIntOrZero(iron[1]) : 0;
    const int armorMin = armor.size() > 0 ? ParseIntOrZero(armor[0]) : 0;
    const int armorMax = armor.size() > 1 ? ParseIntOrZero(armor[1]) : 0;
    // No kinds means no swap, and the random index below needs at least one entry.
    if (kinds.empty()) return;
    engine::Scene& scene = piece.scene();
    for (Enemy* placeholder : piece.GetComponentsInChildren<Enemy>()) {
        const std::string& kind =
            kinds[static_cast<size_t>(RandomInclusive(0, static_cast<int>(kinds.size()) - 1))];
        engine::Transform* holder = placeholder->transform().parent();
        if (!holder) continue;
        engine::TemplatePtr t = ResManager::LoadTemplate("Enemys/" + kind);
        if (!t) continue;  // the loader logged it; the placeholder stays
        engine::SceneObject* fresh = t->Instantiate(scene, holder->parent());
        fresh->transform().SetPositionAndRotation(holder->position(), holder->rotation());
        Enemy* enemy = fresh->GetComponentInChildren<Enemy>(true);
        if (enemy) {
            // Copied while the placeholder still exists; it goes away with its holder at the end
            // of this pass.
            enemy->lookPathPoint = placeholder->lookPathPoint;
            // Armor carries on at the part where iron stopped, so no part gets both. With one iron
            // part the head is iron and armor starts at the pelvis; with none, armor starts at the
            // head.
            const int iron = PlateParts(ironMin, ironMax, kIronParts, 0,
                                        [&](int part) { SetIron(*enemy, part); });
            PlateParts(armorMin, armorMax, kArmorParts, iron,
                       [&](int part) { SetArmor(*enemy, part); });
        }
        // Immediate, so neither holder nor placeholder is left in the piece when the build goes
        // on.
        scene.DestroyImmediate(&holder->sceneObject());
    }
}

// The pieces just picked and the enemy kinds they may get start parsing on a worker, in the
// order they are placed, so each piece's frame finds its template ready.
void PrepareContent() {
    std::vector<std::string> paths;
    for (const std::string& piece : Level::grounps)
        paths.push_back(kGroupFolder + piece);
    // The same five-part test as in LoadLevelGroup, so kinds are prepared only for rows whose
    // enemies will be swapped.
    if (Level::levelInfo.size() == 5) {
        for (const std::string& kind : Split(Level::levelInfo[2], ','))
            paths.push_back("Enemys/" + kind);
    }
    engine::Resources::Prepare(paths);
}

}  // namespace

// An id outside the table still gives the caller an inactive root, but one without pieces or a
// Level component, and `action` is not run. The result is nullptr only when there is no current
// scene.
engine::SceneObject* Level::GenLevel(int id, engine::Transform* parent,
                                     std::function<void()> action) {
    const Table::LevelCfg* row = GetLevelCfg(id);
    if (row) return GenLevelFromRow(*row, std::move(action));
    engine::Log("Level: no level row " + std::to_string(id));
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::SceneObject* root = scene->CreateObject("LoadingLevel" + std::to_string(id));
    root->SetActive(false);
    return root;
}

engine::SceneObject* Level::GenLevelFromRow(const Table::LevelCfg& row,
                                            std::function<void()> action) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::PhaseScope phase(engine::FramePhase::LevelBuild);
    engine::SceneObject* root = scene->CreateObject("LoadingLevel" + std::to_string(row.id));
    // Pieces arrive under an inactive root, so a half-built level stays dormant until the root is
    // activated.
    root->SetActive(false);
    if (row.isauto == 1) {
        // The generator state is static and still holds the previous level. Without this reset the
        // new pieces would start at the old end point and join the old route.
        grounps.clear();
        genCount = 0;
        placePos = {};
        firstPathTf = nullptr;
        // The parts are piece names, middle count, enemy kinds, iron range and armor range, as in
        // "a,b,c,d|2,4|k1,k2|1,2|0,1". Two parts are enough for a random chain; enemies are
        // swapped only with exactly five. Text without a separator is a fixed list of pieces.
        levelInfo = Split(row.level, '|');
        if (levelInfo.size() >= 2) {
            const auto counts = Split(levelInfo[1], ',');
            constexpr int kMost = Table::kMaxMiddlePieces;
            // "2,4" asks for 2 to 4 middle pieces and "3" for exactly 3 without a draw. Missing or
            // unreadable counts are 0.
            const int least = counts.empty() ? 0 : ParseIntOrZero(counts[0]);
            const int most = counts.size() > 1 ? ParseIntOrZero(counts[1]) : least;
            if (std::max(least, most) > kMost) {
                engine::Log("Level: row " + std::to_string(row.id) + " asks for up to " +
                            std::to_string(std::max(least, most)) + " middle pieces; at most " +
                            std::to_string(kMost) + " are placed");
            }
            int middle = Bounded(least, kMost);
            if (counts.size() > 1) middle = RandomInclusive(middle, Bounded(most, kMost));
            const auto names = Split(levelInfo[0], ',');
            if (!names.empty()) {
                // The first and last names are the fixed ends, and the middle pieces are drawn
                // from the names between them, with repeats allowed. For a,b,c,d and a middle
                // count of 2, the draws use indexes 1 to 2, which may give a,c,c,d. With only two
                // names there is nothing to draw from and just the ends are placed.
                grounps.push_back(names.front());
                for (int i = 0; i < middle && names.size() > 2; ++i) {
                    grounps.push_back(names[static_cast<size_t>(
                        RandomInclusive(1, static_cast<int>(names.size()) - 2))]);
                }
                grounps.push_back(names.back());
            }
        } else {
            grounps = Split(row.level, ',');
        }
        // Reads `grounps` and `levelInfo`, so it has to follow the code that fills them.
        PrepareContent();
        const Table::EnvironmentCfg* env = GetEnvironmentCfg(row.environment);
        // Scenery is optional: without an environment row, a scene name or a loadable template,
        // the pieces are still built.
        if (env && !env->scene.empty()) {
            if (engine::TemplatePtr t = ResManager::LoadTemplate("Scenes/" + env->scene)) {
                engine::SceneObject* scenery = t->Instantiate(*scene, &root->transform());
                const auto* pos = row.scenepos();
                // With fewer than three numbers the scenery stays where its template puts it.
                if (pos && pos->size() >= 3) {
                    scenery->transform().SetPosition({(*pos)[0], (*pos)[1], (*pos)[2]});
                }
            }
        }
        GenLevelGroup(&root->transform(), std::move(action), env && env->fence == 1, row);
    } else {
        engine::Resources::Prepare({kMapFolder + row.level});
        // The load may finish after the root has been destroyed, so the callback holds a handle
        // instead of the pointer, and its own copy of the row.
        engine::Handle<engine::SceneObject> rootHandle(root);
        ResManager::LoadTemplateAsync(
            kMapFolder + row.level, [rootHandle, row, action](engine::TemplatePtr t) {
                engine::SceneObject* r = rootHandle.Get();
                if (!r) return;
                if (!t) return;  // logged by the loader; the run waits in Ready
                engine::PhaseScope phase(engine::FramePhase::LevelBuild);
                engine::SceneObject* map = t->Instantiate(r->scene());
                Level* level = map->GetComponentInChildren<Level>(true);
                // A map that has its own Level keeps the environment values authored there;
                // otherwise one with default values is added.
                if (!level) level = map->AddComponent<Level>();
                level->levelCfg = row;
                // The map is created outside the inactive root and joins it once its row is set,
                // keeping its world position.
                map->transform().SetParent(&r->transform(), true);
                if (action) action();
            });
    }
    return root;
}

// Places the pieces one after another: it loads the piece at `genCount`, and the callback calls
// this function again for the next. With three pieces `genCount` goes from 0 to 3, and the call
// that finds it equal to the list size completes the level. An empty list completes at once.
void Level::GenLevelGroup(engine::Transform* parent, std::function<void()> finish, bool isHaveFence,
                          const Table::LevelCfg& levelCfg) {
    if (genCount != static_cast<int>(grounps.size())) {
        engine::Handle<engine::SceneObject> parentHandle(&parent->sceneObject());
        // Has to be read before LoadLevelGroup, which raises `genCount`.
        const std::string key = kGroupFolder + grounps[static_cast<size_t>(genCount)];
        LoadLevelGroup(
            key, parent,
            [parentHandle, finish, isHaveFence, levelCfg] {
                engine::SceneObject* p = parentHandle.Get();
                if (!p) return;
                const auto* offset = levelCfg.offset();
                // The six numbers are minimum and maximum pairs for x, y and z, drawn anew after
                // each piece to shift the start of the next. With 0,0,0,0,2,4 the next piece
                // starts 2 to 4 units further along z.
                if (offset && offset->size() == 6) {
                    auto& rnd = engine::GlobalRandom();
                    const auto& o = *offset;
                    placePos +=
                        {rnd.Range(o[0], o[1]), rnd.Range(o[2], o[3]), rnd.Range(o[4], o[5])};
                }
                GenLevelGroup(&p->transform(), finish, isHaveFence, levelCfg);
            },
            isHaveFence, levelCfg);
        return;
    }
    // Added after the last piece, so a root built from pieces has a Level only once the chain is
    // complete. `finish` is the action given to GenLevelFromRow.
    Level* level = parent->sceneObject().AddComponent<Level>();
    level->levelCfg = levelCfg;
    if (finish) finish();
}

void Level::LoadLevelGroup(const std::string& grounp, engine::Transform* parent,
                           std::function<void()> finish, bool isHaveFence,
                           const Table::LevelCfg& levelCfg) {
    // Counted before the load starts, so the callback finds the next index even if the loader
    // answers at once, and a piece that fails is not tried again.
    ++genCount;
    engine::Handle<engine::SceneObject> parentHandle(&parent->sceneObject());
    ResManager::LoadTemplateAsync(grounp, [grounp, parentHandle, finish, isHaveFence,
                                           levelCfg](engine::TemplatePtr t) {
        engine::SceneObject* p = parentHandle.Get();
        // If the level was destroyed while loading, the chain ends here and `finish` is not run.
        if (!p) return;
        engine::PhaseScope phase(engine::FramePhase::LevelBuild);
        if (!t) {
            // A missing piece would leave the level unfinished and the run stuck; skip it.
            engine::Log("Level: piece \"" + grounp + "\" could not be loaded; skipped");
            // `placePos` has not moved to a new end point, so the next piece continues from the
            // end of the last one placed, plus the row's offset.
            if (finish) finish();
            return;
        }
        engine::SceneObject* piece = t->Instantiate(p->scene(), &p->transform());
        // Done before the piece is moved, so the new enemies travel with it to its final place.
        if (levelInfo.size() == 5) ReplaceEnemies(*piece);
        engine::Transform* path = TransformExtensions::GetChildByName(&piece->transform(), "Path");
        if (!path || path->childCount() == 0) {
            engine::Log("Level: piece \"" + grounp + "\" has no \"Path\" points");
            // Without points there is nothing to align, so the piece stays where its template puts
            // it and the chain goes on.
            if (finish) finish();
            return;
        }
        engine::Transform* first = path->GetChild(0);
        engine::Transform* last = path->GetChild(path->childCount() - 1);
        // Moves the whole piece so that its first path point lands on `placePos`. With the piece
        // at z 0, its first point at z 2 and `placePos` at z 30, the piece moves to z 28.
        piece->transform().SetPosition(piece->transform().position() +
                                       (placePos - first->position()));
        const auto* offset = levelCfg.offset();
        // A y range of exactly -1 to -1 works as a marker: the piece is put at height 0 whatever
        // its path points say.
        if (offset && offset->size() == 6 && (*offset)[2] == -1 && (*offset)[3] == -1) {
            engine::Vec3 pos = piece->transform().position();
            pos.y = 0;
            piece->transform().SetPosition(pos);
        }
        if (isHaveFence) {
            if (engine::Transform* fences = piece->transform().Find("fences"))
                fences->sceneObject().SetActive(true);
        }
        // Read after both moves, since the next piece must start where this one's last point
        // finally lies.
        placePos = last->position();
        // The first piece's "Path" object collects the route: points of later pieces are moved
        // under it, so the level ends up with one continuous list.
        if (!firstPathTf) {
            firstPathTf = &path->sceneObject();
        } else {
            engine::Transform& firstPath = firstPathTf->transform();
            // The points are listed before they are moved, because each move takes a child away
            // from `path`.
            const auto points = path->children();
            if (firstPath.childCount() > 0 && !points.empty()) {
                // The old last point must be found before the new points are added, or the link
                // would start from the wrong one. It joins the two routes by pointing to the first
                // new point.
                PathPoint* tail = firstPath.GetChild(firstPath.childCount() - 1)
                                      ->sceneObject()
                                      .GetComponent<PathPoint>();
                if (tail)
                    tail->nextPathPoint = points.front()->sceneObject().GetComponent<PathPoint>();
            }
            // Moved in order and with their world positions kept, so child order remains the order
            // of the route.
            for (engine::Transform* point : points)
                point->SetParent(&firstPath, true);
        }
        // Comes last because it starts the next piece, which relies on the updated `placePos` and
        // `firstPathTf`.
        if (finish) finish();
    });
}
