// Puppet sandbox: a floor, an animated character with its ragdoll puppet and a launcher that
// fires a ball at it every second. Opens a window, or with --screenshot FILE --frames N runs
// N fixed frames offscreen and writes a picture of the last one (and every --every frames
// one more, FILE with the frame number added).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/humanoid_rig_part.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/puppet/behaviour_puppet.h"
#include "engine/puppet/puppet.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

using namespace engine;

namespace {

// Command line settings. An empty screenshot path selects the window, where frames and every have
// no effect; they count only offscreen.
struct Options {
    std::string screenshot;
    int frames = 0;
    int every = 0;
    std::string assets = std::string(engine::BuildSourceDir()) + "/assets";
};

// Any slot not listed, the body slot included, comes out red.
Color SlotColor(const std::string& slot) {
    if (slot == rig_slot::kSkin) return {0.95f, 0.75f, 0.6f, 1};
    if (slot == rig_slot::kPants) return {0.2f, 0.25f, 0.5f, 1};
    if (slot == rig_slot::kShoes) return {0.15f, 0.12f, 0.1f, 1};
    return {0.8f, 0.2f, 0.2f, 1};
}

// Position, rotation and scale are local to the parent, so the mesh follows whatever moves it. The
// mesh is rebuilt before its material is coloured.
void AddShape(Scene& scene, Transform& parent, const char* mesh, const Vec3& pos, const Quat& rot,
              const Vec3& scale, Color color) {
    SceneObject* o = scene.CreateObject(std::string("Mesh ") + mesh, &parent);
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalRotation(rot);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->RebuildMesh();
    r->material(0)->SetColor(color);
}

// One drawn child per RigPart, made before the puppet so the puppet carries them over.
void DressCharacter(Scene& scene, SceneObject& root) {
    for (RigPart* part : root.GetComponentsInChildren<RigPart>()) {
        const Vec3& s = part->size;
        const char* mesh = part->shape == RigShape::Box      ? "Box"
                           : part->shape == RigShape::Sphere ? "Sphere"
                                                             : "Capsule";
        // Primitive capsules are 2 long and 1 wide; spheres and boxes are unit sized.
        const Vec3 scale = part->shape == RigShape::Capsule  ? Vec3{s.x, s.y * 0.5f, s.z}
                           : part->shape == RigShape::Sphere ? Vec3::One() * s.x
                                                             : s;
        AddShape(scene, part->transform(), mesh, part->offset, part->rotation, scale,
                 SlotColor(part->materialSlot));
    }
}

// Fires a ball at the character every second, from alternating sides.
class BallLauncher : public Component {
    ENGINE_COMPONENT(BallLauncher)
public:
    Vec3 aim{0, 1.1f, 0};
    float interval = 1;
    float speed = 18;

    void FixedUpdate() override {
        timer_ += scene().time().fixedDeltaTime;
        if (timer_ < interval) return;
        // Restarting from zero drops any overshoot, so the gap between shots is the interval
        // rounded up to whole fixed steps.
        timer_ = 0;
        // The counter is read before it grows: the first shot comes from x = -3, the second from x
        // = 3, and so on.
        const float side = (shots_++ % 2) ? 1.0f : -1.0f;
        const Vec3 from{side * 3.0f, 1.4f, -3.0f};
        SceneObject* ball = scene().CreateObject("Ball");
        ball->transform().SetPosition(from);
        ball->transform().SetLocalScale(Vec3::One() * 0.3f);
        // Half the width of the unit-sized sphere mesh, so collider and drawing agree before the
        // object's 0.3 scale.
        ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* body = ball->AddComponent<Rigidbody>();
        body->SetMass(8);
        // At 18 units a second a ball covers 0.36 in a 0.02 s step, more than its own 0.3 width,
        // so checking only the end positions could let it skip past a thin limb.
        body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        // The direction is normalized first, so speed alone sets how fast the ball flies, whatever
        // the distance to the aim point.
        body->SetVelocity((aim - from).Normalized() * speed);
        auto* r = ball->AddComponent<MeshRenderer>();
        r->mesh = "Sphere";
        r->RebuildMesh();
        r->material(0)->SetColor({0.9f, 0.85f, 0.2f, 1});
        live_.push_back(ball);
        // At most six balls stay in the list; the seventh shot removes the oldest. The handle is
        // checked because the ball may already have been destroyed elsewhere.
        if (live_.size() > 6) {
            if (SceneObject* old = live_.front().Get()) scene().Destroy(old);
            live_.erase(live_.begin());
        }
    }

private:
    float timer_ = 0;
    int shots_ = 0;
    std::vector<Handle<SceneObject>> live_;
};

void BuildWorld(Scene& scene) {
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({3.2f, 1.9f, 4.6f});
    cam->transform().LookAt({0, 0.7f, 0});
    cam->AddComponent<Camera>()->fieldOfView = 50;
    SceneObject* sun = scene.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    SceneObject* floor = scene.CreateObject("Floor");
    // The box is 1 thick, so a centre at -0.5 puts its top face at y = 0, the ground the character
    // stands on.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
    AddShape(scene, floor->transform(), "Box", {}, {}, {30, 1, 30}, {0.55f, 0.6f, 0.55f, 1});

    // The animated body and the puppet are siblings under this root. The body is built, dressed
    // and given its animator first, and then becomes the puppet's target.
    SceneObject* root = scene.CreateObject("Character Root");
    SceneObject* body = HumanoidRig::Build(scene, {}, &root->transform(), "Character");
    DressCharacter(scene, *body);
    body->AddComponent<Animator>()->SetController("Anim/Soldier");
    SceneObject* po = scene.CreateObject("Puppet", &root->transform());
    auto* puppet = po->AddComponent<Puppet>();
    puppet->target = body;
    auto* balance = po->AddComponent<BehaviourPuppet>();
    // Softer than the defaults, so the launcher's balls knock it over.
    balance->hipsImpulse = balance->spineImpulse = balance->headImpulse = 12;
    balance->onLoseBalance = [] { Log("sandbox: lost balance"); };
    balance->onGetUpProne = [] { Log("sandbox: get up (prone)"); };
    balance->onGetUpSupine = [] { Log("sandbox: get up (supine)"); };
    balance->onRegainBalance = [] { Log("sandbox: balanced again"); };
    scene.CreateObject("Launcher")->AddComponent<BallLauncher>();
}

// Reads flag and value pairs into the options. Returns false after printing the usage text for an
// unknown flag or a missing value; numbers go through atoi, so text that is not a number counts as
// 0.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value so the loop does not read it as a flag. When nothing follows it
        // returns null, the flag's branch fails, and the chain falls through to the usage message.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--screenshot" && (v = next())) {
            o.screenshot = v;
        } else if (a == "--frames" && (v = next())) {
            o.frames = std::atoi(v);
        } else if (a == "--assets" && (v = next())) {
            o.assets = v;
        } else if (a == "--every" && (v = next())) {
            o.every = std::atoi(v);
        } else {
            std::fprintf(
                stderr,
                "usage: sandbox [--assets DIR] [--screenshot FILE --frames N [--every K]]\n");
            return false;
        }
    }
    return true;
}

// Puts the frame number before the extension and keeps the folder: "out/a.png" at frame 30 becomes
// "out/a_30.png".
std::string NumberedPath(const std::string& file, int frame) {
    std::filesystem::path p(file);
    return (p.parent_path() /
            (p.stem().string() + "_" + std::to_string(frame) + p.extension().string()))
        .string();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) return 2;
    SetAssetRoot(options.assets);
    const bool offscreen = !options.screenshot.empty();
    WindowSettings ws;
    ws.title = "Puppet sandbox";
    ws.width = 720;
    ws.height = 540;
    ws.offscreen = offscreen;
    std::unique_ptr<Window> window = Window::Open(ws);
    if (!window) {
        std::fprintf(stderr, "sandbox: no window could be opened\n");
        return 1;
    }
    // A failed capture sets this to 1 but does not stop the run, so later pictures are still
    // tried.
    int status = 0;
    {
        // The renderer and scene live in this inner block so that both are destroyed before the
        // window is reset below, while its GL context still exists.
        auto renderer = std::make_unique<Renderer>(CreateGlRenderDevice(window->gles()));
        Scene scene;
        scene.MakeCurrent();
        BuildWorld(scene);
        // At least one frame runs offscreen, so --screenshot without --frames still yields a
        // picture.
        const int frames = offscreen ? std::max(1, options.frames) : 0;
        // Frames count from 1, so f == frames is the last one and --every 50 first fires on frame
        // 50, not at the start.
        for (int f = 1; offscreen ? f <= frames : !window->quitRequested(); ++f) {
            window->PumpEvents();
            // A fixed step instead of measured time makes frame N stand for N * 0.02 simulated
            // seconds however long rendering takes.
            scene.Frame(0.02f);
            renderer->Render(scene, window->drawableWidth(), window->drawableHeight());
            const bool last = offscreen && f == frames;
            const bool periodic = offscreen && options.every > 0 && f % options.every == 0;
            if (last || periodic) {
                const std::string file =
                    last ? options.screenshot : NumberedPath(options.screenshot, f);
                // Captured before SwapBuffers, because the contents of a back buffer are undefined
                // after a swap.
                if (!renderer->CaptureToPng(file)) {
                    std::fprintf(stderr, "sandbox: could not write %s\n", file.c_str());
                    status = 1;
                }
            }
            window->SwapBuffers();
        }
    }
    window.reset();
    return status;
}
