/*
 * Fills the component registry with the engine's and the game's types and gives the traps their
 * way to handle nails. The engine's render, physics, animation, audio and camera types come first,
 * then the game's own, with the interface and puppet types added along the way. The traps get
 * three callbacks instead of the Bullet type, so this is where the two sides meet.
 */
#include "game/game_flow/game_components.h"

#include "engine/anim/animator_components.h"
#include "engine/audio/audio_components.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/component_registry.h"
#include "engine/physics/register_physics.h"
#include "engine/puppet/register_puppet.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "game/base/effect_manager.h"
#include "game/base/particle_auto_destroy.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"
#include "game/enemies/skewer.h"
#include "game/game_flow/popup_base.h"
#include "game/game_flow/ui_manager.h"
#include "game/level/level.h"
#include "game/level/path_point.h"
#include "game/player/fx/auto_destroy.h"
#include "game/player/fx/auto_rotate.h"
#include "game/player/fx/camera_shake.h"
#include "game/player/fx/floating.h"
#include "game/player/fx/follow.h"
#include "game/player/fx/mask_camera.h"
#include "game/player/fx/particle_scale.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/spinner.h"
#include "game/traps/nail_trap.h"
#include "game/traps/oil_drum.h"
#include "game/traps/organ_grind.h"
#include "game/traps/organ_roll_prick.h"
#include "game/traps/ready_nails.h"
#include "game/ui/ui_screens.h"

// Has to run before templates are instantiated or components are created by name.
// Game::CreateMainUI shows the effect of a missing entry: it logs the absent HUD component and
// leaves the level without a HUD.
void RegisterGameComponents() {
    // The engine's own types first: templates use them everywhere.
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterAnimComponents();
    engine::RegisterAudioComponents();
    engine::RegisterCameraComponents();
    using engine::ComponentRegistry;
    // A new game component needs a line in this list, or in one of the helpers called here, before
    // it can be created by name.
    ComponentRegistry::Register<Level>();
    ComponentRegistry::Register<PathPoint>();
    ComponentRegistry::Register<EnemyPlatform>();
    ComponentRegistry::Register<LauchPoint>();
    ComponentRegistry::Register<Enemy>();
    ComponentRegistry::Register<HumanSkeleton>();
    ComponentRegistry::Register<HumanBody>();
    ComponentRegistry::Register<ArmorCloth>();
    ComponentRegistry::Register<IronCloth>();
    ComponentRegistry::Register<BossCloth>();
    ComponentRegistry::Register<Player>();
    ComponentRegistry::Register<ActorAnimation>();
    ComponentRegistry::Register<AnimationEventListener>();
    ComponentRegistry::Register<Spinner>();
    ComponentRegistry::Register<OilDrum>();
    ComponentRegistry::Register<OrganArrow>();
    ComponentRegistry::Register<OrganBall>();
    ComponentRegistry::Register<OrganGround>();
    ComponentRegistry::Register<OrganSky>();
    ComponentRegistry::Register<OrganGrind>();
    ComponentRegistry::Register<OrganRollPrick>();
    ComponentRegistry::Register<Prick>();
    // Traps hold ordinary nails ready and send them off.
    ReadyNails::Install({
        [](engine::SceneObject& o) -> engine::Component* { return o.GetComponent<Bullet>(); },
        [](engine::Component& nail, int hurt) {
            // The cast is unchecked, so the component passed in must be the one the first callback
            // returned, which is a Bullet or null; null must not get this far.
            static_cast<Bullet&>(nail).organBulletHurt = hurt;
        },
        [](engine::Component& nail, const engine::Vec3& velocity) {
            auto& b = static_cast<Bullet&>(nail);
            // The velocity is stored before the nail is enabled, so whatever runs on enabling
            // already finds it in place.
            b.bulletVelocity = velocity;
            b.SetEnabled(true);
        },
    });
    engine::ui::RegisterUiComponents();
    ComponentRegistry::Register<PopupBase>();
    ComponentRegistry::Register<UIManager>();
    // Must come before the game controller starts: the HUD is created by its registered name, and
    // an empty PopHooks entry is skipped without a message.
    RegisterUiScreens();
    // May follow the callbacks above, because they look for a Bullet only when a trap calls them.
    ComponentRegistry::Register<Bullet>();
    ComponentRegistry::Register<Skewer>();
    ComponentRegistry::Register<EffectManager>();
    ComponentRegistry::Register<MaskCamera>();
    ComponentRegistry::Register<CameraShake>();
    ComponentRegistry::Register<Follow>();
    ComponentRegistry::Register<Floating>();
    ComponentRegistry::Register<AutoRotate>();
    ComponentRegistry::Register<AutoDestroy>();
    ComponentRegistry::Register<ParticleAutoDestroy>();
    ComponentRegistry::Register<ParticleScale>();
    engine::RegisterPuppetComponents();
}
