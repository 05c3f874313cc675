/*
 * Checks which element a point or a finger lands on and which one gets the press. Some tests lay
 * out overlapping boxes, ask RaycastAll for the hits, topmost first, and compare names; one runs a
 * table of scene changes that may let a hit through. The others inject touches, run a frame so
 * that they are handled, and then look at click counts or finger flags. RaycastAll itself is
 * called without a frame, straight after the tree has changed.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/touch.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The interface component, not the picture type of the renderer.
using engine::ui::Image;

// A 1080x1920 window, so canvas units are pixels; boxes are placed by their bottom-left corner.
class HitTest : public ::testing::Test {
protected:
    Canvas* MakeCanvas(const char* name, int sortOrder) {
        auto* c = scene.CreateObject(name)->AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }
    SceneObject* Box(const char* name, Transform* parent, float x, float y, float w, float h) {
        SceneObject* o = scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->sizeDelta = {w, h};
        rt->SetAnchoredPosition({x, y});
        o->AddComponent<Image>();
        return o;
    }
    std::vector<std::string> HitNames(Vec2 p) {
        std::vector<std::string> out;
        for (const RaycastHit& h : ui.events().RaycastAll(p))
            out.push_back(h.object->name());
        return out;
    }
    // Gives an empty string when nothing is hit, which no element here has as its name.
    std::string TopHit(Vec2 p) {
        const auto names = HitNames(p);
        return names.empty() ? "" : names.front();
    }

    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    // Dereferenced unchecked, so the scene must already have a Touch system when this member is
    // set up, after scene and ui.
    Touch& touch = *scene.GetSystem<Touch>();
};

TEST_F(HitTest, TopmostFirstBySiblingOrderThenCanvasSortOrder) {
    Canvas* overlay = MakeCanvas("overlay", 5);  // registered first, drawn later
    Canvas* hud = MakeCanvas("hud", 0);
    Box("back", &hud->transform(), 0, 0, 400, 400);
    Box("front", &hud->transform(), 200, 200, 400, 400);
    Box("popup", &overlay->transform(), 300, 300, 100, 100);
    // Popup spans 300 to 400, front 200 to 600 and back 0 to 400, so (350, 350) is in all three
    // and the order comes from sorting alone.
    EXPECT_EQ(HitNames({350, 350}), (std::vector<std::string>{"popup", "front", "back"}));
    EXPECT_EQ(HitNames({100, 100}), (std::vector<std::string>{"back"}));
    EXPECT_TRUE(HitNames({700, 700}).empty());

    // Below hud's 0 now, so popup goes under both of hud's boxes though it still contains the
    // point.
    overlay->sortOrder = -1;
    EXPECT_EQ(TopHit({350, 350}), "front");
    hud->transform().Find("front")->SetAsFirstSibling();
    EXPECT_EQ(TopHit({350, 350}), "back");
}

// What lets a hit fall through `front` to `back` underneath it (or not).
struct PassCase {
    const char* name;
    std::function<void(SceneObject& front, SceneObject& group)> setup;
    const char* top;
};

// Fading and hitting are separate: a group at alpha 0 still stops the hit at front, while turning
// blocksRaycasts off lets it through to back.
const PassCase kPassCases[] = {
    {"plain", [](SceneObject&, SceneObject&) {}, "front"},
    {"not a raycast target",
     [](SceneObject& f, SceneObject&) { f.GetComponent<Image>()->raycastTarget = false; }, "back"},
    {"group does not block raycasts",
     [](SceneObject&, SceneObject& g) { g.AddComponent<CanvasGroup>()->blocksRaycasts = false; },
     "back"},
    {"group only fades",
     [](SceneObject&, SceneObject& g) { g.AddComponent<CanvasGroup>()->alpha = 0; }, "front"},
    {"inner group ignores the outer one",
     [](SceneObject& f, SceneObject& g) {
         g.AddComponent<CanvasGroup>()->blocksRaycasts = false;
         // Cuts front off from the outer group, so its own group, which blocks by default, decides
         // and front is hit again.
         f.AddComponent<CanvasGroup>()->ignoreParentGroups = true;
     },
     "front"},
    {"object inactive", [](SceneObject& f, SceneObject&) { f.SetActive(false); }, "back"},
    {"graphic disabled",
     [](SceneObject& f, SceneObject&) { f.GetComponent<Image>()->SetEnabled(false); }, "back"},
};

TEST(HitPassThrough, RaycastTargetsGroupsAndActivity) {
    for (const PassCase& c : kPassCases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so one setup cannot leak into the next.
        Scene scene;
        UiSystem& ui = UiSystem::Of(scene);
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
        // Sets no size, so the default one has to reach (75, 75) from back's corner at 0 and from
        // front's at 50.
        auto box = [&](const char* name, Transform* parent, float x) {
            SceneObject* o = scene.CreateObject(name, parent);
            auto* rt = o->AddComponent<RectTransform>();
            rt->SetAnchors({0, 0}, {0, 0});
            rt->pivot = {0, 0};
            rt->SetAnchoredPosition({x, x});
            return o;
        };
        box("back", &canvas->transform(), 0)->AddComponent<Image>();
        // Has no Image and so cannot be hit itself; it is there to carry a CanvasGroup between
        // canvas and front.
        SceneObject* group = box("group", &canvas->transform(), 0);
        SceneObject* front = box("front", &group->transform(), 50);
        front->AddComponent<Image>();
        c.setup(*front, *group);
        const auto hits = ui.events().RaycastAll({75, 75});
        // Calling front() on an empty vector is undefined, so the test stops here instead; that
        // also skips the cases left.
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().object->name(), c.top);
    }
}

TEST_F(HitTest, MaskClipsHitsOnItsChildren) {
    Canvas* c = MakeCanvas("Canvas", 0);
    Box("background", &c->transform(), 0, 0, 1080, 1920);
    SceneObject* viewport = Box("viewport", &c->transform(), 100, 100, 200, 200);
    viewport->AddComponent<Mask>()->showMaskGraphic = false;
    // Reaches from 0 to 400 on the canvas while the mask ends at 300, so x 350 is on the item but
    // outside the mask.
    Box("item", &viewport->transform(), -100, -100, 400, 400);  // spills past the mask
    EXPECT_EQ(TopHit({200, 200}), "item");
    EXPECT_EQ(TopHit({350, 200}), "background") << "the item is hidden there";
    // A hidden mask graphic still takes hits inside the mask.
    viewport->transform().Find("item")->sceneObject().SetActive(false);
    EXPECT_EQ(TopHit({200, 200}), "viewport");
}

TEST_F(HitTest, OnlyTheTopmostOfOverlappingButtonsClicks) {
    Canvas* c = MakeCanvas("Canvas", 0);
    auto* lower = Box("lower", &c->transform(), 0, 0, 300, 300)->AddComponent<Button>();
    auto* upper = Box("upper", &c->transform(), 100, 100, 300, 300)->AddComponent<Button>();
    int lowerClicks = 0, upperClicks = 0;
    Subscription a = lower->OnClick(nullptr, [&] { ++lowerClicks; });
    Subscription b = upper->OnClick(nullptr, [&] { ++upperClicks; });
    // Down and up both arrive before the frame, so a tap that is over within one frame has to
    // click.
    const int f = touch.InjectDown({200, 200});
    touch.InjectUp(f);
    scene.Frame(0.016f);
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 0);
    // (50, 50) is in lower alone, as upper starts at 100.
    touch.InjectUp(touch.InjectDown({50, 50}));
    scene.Frame(0.016f);
    EXPECT_EQ(lowerClicks, 1);
}

TEST_F(HitTest, AnswersWhetherAFingerIsOverTheInterface) {
    Canvas* c = MakeCanvas("Canvas", 0);
    Box("button", &c->transform(), 0, 0, 300, 300);
    const int over = touch.InjectDown({100, 100});
    const int away = touch.InjectDown({800, 800});
    scene.Frame(0.016f);
    EXPECT_TRUE(ui.events().IsPointerOverUI(over));
    EXPECT_FALSE(ui.events().IsPointerOverUI(away));
    EXPECT_FALSE(ui.events().IsPointerOverUI(7)) << "no such finger";
    EXPECT_TRUE(touch.FindFinger(over)->startedOverUi);
    EXPECT_FALSE(touch.FindFinger(away)->startedOverUi);
    // The press began outside, so sliding onto the button changes isOverUi but must leave
    // startedOverUi as it was.
    touch.InjectMove(away, {150, 150});
    scene.Frame(0.016f);
    EXPECT_TRUE(touch.FindFinger(away)->isOverUi);
    EXPECT_FALSE(touch.FindFinger(away)->startedOverUi);
}

TEST_F(HitTest, PressesGoToTheNearestHandlerAboveTheHitElement) {
    Canvas* c = MakeCanvas("Canvas", 0);
    SceneObject* button = Box("button", &c->transform(), 0, 0, 300, 120);
    auto* b = button->AddComponent<Button>();
    SceneObject* label = scene.CreateObject("label", &button->transform());
    label->AddComponent<Text>()->text = "Play";  // a raycast target on top of the button
    SceneObject* picture = Box("picture", &c->transform(), 500, 500, 100, 100);
    int clicks = 0;
    Subscription s = b->OnClick(nullptr, [&] { ++clicks; });
    EXPECT_EQ(TopHit({150, 60}), "label");
    EXPECT_EQ(EventSystem::FindPointerHandlerObject(label), button);
    // Neither picture nor anything above it has a handler, so the search up the parents ends in
    // null.
    EXPECT_EQ(EventSystem::FindPointerHandlerObject(picture), nullptr);
    touch.InjectUp(touch.InjectDown({150, 60}));
    scene.Frame(0.016f);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
