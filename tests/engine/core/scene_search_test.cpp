// Scene-wide searches answer exactly what a walk down from the roots would meet, in the walk's
// order, however the scene changed since the type was first searched for.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/scene.h"

using namespace engine;

namespace {

class Marker : public Component {
    ENGINE_COMPONENT(Marker)
};

// Heavy derives from Marker, so a search for Marker must return Heavy components too, mixed in at
// their place in the walk. The expectations below rely on that.
class Heavy : public Marker {
    ENGINE_COMPONENT(Heavy)
};

class Other : public Component {
    ENGINE_COMPONENT(Other)
};

// Searches for markers while its object is being switched off or destroyed.
class Watcher : public Component {
    ENGINE_COMPONENT(Watcher)
public:
    std::vector<Marker*>* seenOnDisable = nullptr;
    std::vector<Marker*>* seenOnDestroy = nullptr;
    void OnDisable() override {
        // Each call overwrites the vector, so it holds the answer of the latest switch-off only. A
        // null pointer turns the search off.
        if (seenOnDisable) *seenOnDisable = scene().FindObjectsOfType<Marker>();
    }
    void OnDestroy() override {
        if (seenOnDestroy) *seenOnDestroy = scene().FindObjectsOfType<Marker>();
    }
};

// What the searches must answer: the walk from every root, depth first.
template <class T>
std::vector<T*> Walk(const Scene& scene, bool includeInactive) {
    // The order comes from two parts: the roots in the order the scene lists them, then under each
    // root whatever order GetComponentsInChildren gives. Roots are not filtered here;
    // includeInactive is left to that call.
    std::vector<T*> out;
    for (SceneObject* root : scene.RootObjects()) {
        for (T* t : root->GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    }
    return out;
}

template <class T>
T* First(const std::vector<T*>& v) {
    return v.empty() ? nullptr : v.front();
}

// Compares both kinds of search with the walk, first without and then with inactive objects. A
// failed ASSERT leaves only this helper, so a calling test goes on to its next step.
void ExpectSameAsWalk(const Scene& scene, const std::string& where) {
    for (bool inactive : {false, true}) {
        SCOPED_TRACE(where + (inactive ? " (inactive too)" : ""));
        const std::vector<Marker*> markers = Walk<Marker>(scene, inactive);
        ASSERT_EQ(scene.FindObjectsOfType<Marker>(inactive), markers);
        // The single search must give the front of the full answer, or null when the walk meets no
        // marker.
        ASSERT_EQ(scene.FindObjectOfType<Marker>(inactive), First(markers));
        ASSERT_EQ(scene.FindObjectsOfType<Heavy>(inactive), Walk<Heavy>(scene, inactive));
        ASSERT_EQ(scene.FindObjectsOfType<Other>(inactive), Walk<Other>(scene, inactive));
    }
}

// Turns a stored id back into an object that can still be edited. Callers keep ids because a
// pointer would dangle once its object is freed. An id that no longer resolves and an object
// already marked for destruction both give null.
SceneObject* Live(ObjectId id) {
    auto* o = dynamic_cast<SceneObject*>(ObjectRegistry::Resolve(id));
    return o && !o->isDestroying() ? o : nullptr;
}

TEST(SceneSearch, OwnComponentsComeBeforeChildrenAndSiblingsInTheirOrder) {
    Scene scene;
    // Created before root, so it comes first among the roots, although its marker is the last one
    // added.
    SceneObject* late = scene.CreateObject("late");
    SceneObject* root = scene.CreateObject("root");
    SceneObject* a = scene.CreateObject("a", &root->transform());
    SceneObject* b = scene.CreateObject("b", &root->transform());
    SceneObject* a1 = scene.CreateObject("a1", &a->transform());
    // Components are added in the order b, a1, a, root, late, which differs from the walk's order.
    // An answer in order of creation would fail the checks below.
    Marker* mb = b->AddComponent<Marker>();
    Marker* ma1 = a1->AddComponent<Heavy>();
    Marker* ma = a->AddComponent<Marker>();
    Marker* mRoot = root->AddComponent<Marker>();
    Marker* mRoot2 = root->AddComponent<Heavy>();
    Marker* mLate = late->AddComponent<Marker>();

    EXPECT_EQ(scene.FindObjectsOfType<Marker>(),
              (std::vector<Marker*>{mLate, mRoot, mRoot2, ma, ma1, mb}));
    // Two Heavy components exist, on root and on a1. The walk meets root first, so mRoot2 wins
    // although ma1 was added earlier.
    EXPECT_EQ(scene.FindObjectOfType<Heavy>(), mRoot2);

    // Only the sibling order changes here, with no component added or removed. The next search
    // must still notice, and put mb ahead of ma and ma1.
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(),
              (std::vector<Marker*>{mLate, mRoot, mRoot2, mb, ma, ma1}));

    // A child made a root takes the place of its creation among the roots.
    a1->transform().SetParent(nullptr);
    // late stops being a root and is now met right after b's own marker, so mLate moves from the
    // front to fourth place.
    late->transform().SetParent(&b->transform());
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(),
              (std::vector<Marker*>{mRoot, mRoot2, mb, mLate, ma, ma1}));
}

TEST(SceneSearch, SkipsInactiveAndDoomedAtOnceAndForgetsFreed) {
    Scene scene;
    SceneObject* root = scene.CreateObject("root");
    SceneObject* hidden = scene.CreateObject("hidden", &root->transform());
    SceneObject* under = scene.CreateObject("under", &hidden->transform());
    SceneObject* doomed = scene.CreateObject("doomed", &root->transform());
    Marker* kept = root->AddComponent<Marker>();
    Marker* inHidden = under->AddComponent<Marker>();
    Marker* inDoomed = doomed->AddComponent<Marker>();
    Marker* removed = root->AddComponent<Marker>();
    // Only hidden is switched off. The object under it is not touched, so inHidden has to be left
    // out because of an ancestor's state.
    hidden->SetActive(false);

    // removed was added last but sits on root itself, so it comes before inDoomed, which is on a
    // child.
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(), (std::vector<Marker*>{kept, removed, inDoomed}));
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(true),
              (std::vector<Marker*>{kept, removed, inHidden, inDoomed}));

    // One whole object and one single component are marked, since both must vanish from the
    // answers at once.
    scene.Destroy(doomed);
    scene.Destroy(removed);
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(true), (std::vector<Marker*>{kept, inHidden}))
        << "marked for destruction is gone before the end of the frame";
    // The marked objects are freed here. The answer must stay as it was, with no pointer to freed
    // memory in it.
    scene.Frame(0);
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(true), (std::vector<Marker*>{kept, inHidden}));

    // Hung under a root that is going, it goes too.
    SceneObject* goingRoot = scene.CreateObject("going");
    // goingRoot is only marked, not freed, so its transform can still take a new child on the next
    // line.
    scene.Destroy(goingRoot);
    scene.CreateObject("late", &goingRoot->transform())->AddComponent<Marker>();
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(true), (std::vector<Marker*>{kept, inHidden}));
    scene.Frame(0);

    // While a parent is switched off, nothing below it is found, even before its children
    // hear of it.
    std::vector<Marker*> seenOff{nullptr};
    hidden->AddComponent<Watcher>()->seenOnDisable = &seenOff;
    // hidden has been off since the start of the test, so it is switched on first to make the
    // later SetActive(false) a real change.
    hidden->SetActive(true);
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(), (std::vector<Marker*>{kept, inHidden}));
    // The search runs inside this call, from the watcher on hidden. inHidden sits one level lower,
    // on under, and must already be missing.
    hidden->SetActive(false);
    EXPECT_EQ(seenOff, (std::vector<Marker*>{kept}));

    // A search from a destruction callback sees neither the dying tree nor anything freed.
    SceneObject* other = scene.CreateObject("other");
    Marker* survivor = other->AddComponent<Marker>();
    std::vector<Marker*> seen;
    SceneObject* watcherObject = scene.CreateObject("watcher", &root->transform());
    watcherObject->AddComponent<Marker>();
    watcherObject->AddComponent<Watcher>()->seenOnDestroy = &seen;
    // This takes kept, inHidden and the watcher's own marker with it, leaving only survivor. The
    // callback runs within the call, as seen is checked without a frame in between.
    scene.DestroyImmediate(root);
    EXPECT_EQ(seen, (std::vector<Marker*>{survivor}));
    scene.Destroy(other);
    scene.Frame(0);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(true), nullptr);
}

// Random edits (new objects and components, re-parenting, sibling moves, activation,
// destruction, copies, frames), with a search after each, types first searched for at
// different points; every answer must equal the walk's.
TEST(SceneSearch, MatchesTheWalkThroughRandomEdits) {
    // A seeded mt19937 gives the same numbers on each run, so the seed and step in a failure
    // message are enough to repeat it.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Gives a number from 0 to n - 1. n must be positive, which is why the callers check for
        // empty lists first.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Scene scene;
        std::vector<ObjectId> ids;
        // Ids of dead objects are never taken out of the list, so a draw can miss. After eight
        // misses this gives null even if something is still alive, and each case below has to
        // accept that.
        auto any = [&]() -> SceneObject* {
            for (int tries = 0; tries < 8 && !ids.empty(); ++tries) {
                if (SceneObject* o = Live(ids[pick(static_cast<int>(ids.size()))])) return o;
            }
            return nullptr;
        };
        for (int step = 0; step < 400; ++step) {
            // Nothing is searched for before this step, so the first search meets a scene that
            // already has a history: 40 edits for seed 1, 240 for seed 6.
            if (step == 40 * static_cast<int>(seed)) ExpectSameAsWalk(scene, "first search");
            SceneObject* o = any();
            // Out of twelve draws, three create an object, two add a component, two run a frame,
            // and the other five kinds of edit get one each.
            switch (pick(12)) {
                case 0:
                case 1:
                case 2: {
                    SceneObject* parent = pick(3) ? o : nullptr;
                    ids.push_back(
                        scene.CreateObject("o", parent ? &parent->transform() : nullptr)->Id());
                    break;
                }
                case 3:
                case 4:
                    if (o) {
                        const int kind = pick(3);
                        if (kind == 0) o->AddComponent<Marker>();
                        if (kind == 1) o->AddComponent<Heavy>();
                        if (kind == 2) o->AddComponent<Other>();
                    }
                    break;
                case 5:
                    if (o) {
                        // Three times in four a new parent is drawn, and it may lie below o.
                        // SetParent refuses such a cycle and the scene stays as it was.
                        SceneObject* parent = pick(4) ? any() : nullptr;
                        o->transform().SetParent(parent ? &parent->transform() : nullptr);
                    }
                    break;
                case 6:
                    // A root is skipped because the index range comes from its parent. The parent
                    // has at least one child, o itself, so pick never gets 0.
                    if (o && o->transform().parent())
                        o->transform().SetSiblingIndex(
                            pick(static_cast<int>(o->transform().parent()->childCount())));
                    break;
                case 7:
                    if (o) o->SetActive(!o->activeSelf());
                    break;
                case 8:
                    if (o) {
                        // When o has components, a quarter of the draws destroy it at once, three
                        // eighths mark one component, and three eighths mark the whole object.
                        if (pick(4) == 0)
                            scene.DestroyImmediate(o);
                        else if (!o->components().empty() && pick(2))
                            scene.Destroy(
                                o->components()[pick(static_cast<int>(o->components().size()))]
                                    .get());
                        else
                            scene.Destroy(o);
                    }
                    break;
                case 9:
                    // The limit is tested before copying, so one copy may still pass it. Only the
                    // id of the copy's top object is stored, so objects below it are edited only
                    // through the objects above them.
                    if (o && scene.ObjectCount() < 300) {
                        SceneObject* parent = pick(2) ? any() : nullptr;
                        if (parent && parent->transform().IsChildOf(&o->transform()))
                            parent = nullptr;  // a copy inside its own source never ends
                        ids.push_back(
                            scene.Instantiate(*o, parent ? &parent->transform() : nullptr)->Id());
                    }
                    break;
                default:
                    // Frames come up in only some of the steps, so searches also run while marked
                    // objects are still waiting to be freed.
                    scene.Frame(0);
                    break;
            }
            // The step that made the first search is checked again after its edit, and so is each
            // later one.
            if (step >= 40 * static_cast<int>(seed))
                ExpectSameAsWalk(scene, "after step " + std::to_string(step));
        }
    }
}

}  // namespace
