/*
 * Turns a scene into device calls, one camera after another. For each camera the meshes in view
 * become candidates, the large near ones are drawn into a CPU occlusion buffer, and what survives
 * joins outlines, particles and strips as items pointing into one shared instance array.
 * SortBatchAndDraw then orders the items, merges neighbours into instanced batches and places the
 * sky among them. The working lists are members reused from camera to camera, so RenderCamera must
 * clear them first and keep its order of steps.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material_library.h"
#include "engine/render/material_state.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/strip_mesh.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

// Shapes whose half size covers fewer pixels than this draw their low-detail mesh: an
// 8-sided silhouette then strays from the true outline by under two pixels. Below the second
// a 6-sided one strays by under one.
constexpr float kLowDetailPixels = 20;
constexpr float kLowestDetailPixels = 6;
// Occluders: closed convex shapes of a few faces whose two longer half sizes both cover
// this many pixels, nearest first. What is smaller or thin (a seam along the floor, a rail)
// hides little for what it costs to draw on the CPU.
constexpr float kOccluderPixels = 24;
// Bounds the CPU cost per camera: at most 64 occluders of at most 32 triangles each, so 2048
// triangles in all.
constexpr size_t kMaxOccluders = 64;
constexpr size_t kMaxOccluderTriangles = 32;

Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The longest of the matrix's three axis columns. Squared lengths are compared and one root is
// taken at the end; a scale of (1, 2, 3) gives 3.
float MaxScale(const Mat4& m) {
    float s = 0;
    for (int c = 0; c < 3; ++c)
        s = std::max(s, m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]);
    return std::sqrt(s);
}

// The middle one of a box's half extents under a model matrix, along its own scaled axes:
// how big its largest face is across its narrow side.
float SecondHalfExtent(const Bounds& local, const Mat4& model) {
    // Half extents 5, 0.1 and 5 (a wall) sort to 0.1, 5, 5 and give 5, so a thin wall still counts
    // as large. A rail of 5, 0.05 and 0.05 gives 0.05 and is turned down by DrawOccluders.
    const float e[3] = {local.extents.x, local.extents.y, local.extents.z};
    float h[3];
    for (int c = 0; c < 3; ++c)
        h[c] = e[c] * std::sqrt(model.m[c][0] * model.m[c][0] + model.m[c][1] * model.m[c][1] +
                                model.m[c][2] * model.m[c][2]);
    std::sort(h, h + 3);
    return h[1];
}

// The world box around the local one under the model matrix, grown by `grow` each way.
Bounds GrownWorldBounds(const Bounds& local, const Mat4& model, float grow) {
    Bounds b;
    b.center = model.MultiplyPoint(local.center);
    const float e[3] = {local.extents.x, local.extents.y, local.extents.z};
    float out[3];
    // Absolute matrix entries add up the farthest reach of the box along each world axis. A unit
    // cube turned 45 degrees about Y gets 0.707 * 0.5 + 0.707 * 0.5 = 0.707 in X and Z and keeps
    // 0.5 in Y, before the growth.
    for (int row = 0; row < 3; ++row) {
        out[row] = grow;
        for (int c = 0; c < 3; ++c)
            out[row] += std::fabs(model.m[c][row]) * e[c];
    }
    b.extents = {out[0], out[1], out[2]};
    return b;
}

// A quad turned to the camera: the camera's axes scaled by size, placed at p.
Mat4 Billboard(const Vec3& p, const Vec3& right, const Vec3& up, const Vec3& forward, float size) {
    // Matrices are indexed column first: columns 0 to 2 hold the scaled axes and column 3 the
    // position.
    Mat4 m;
    const Vec3 cols[3] = {right * size, up * size, forward * size};
    for (int c = 0; c < 3; ++c) {
        m.m[c][0] = cols[c].x;
        m.m[c][1] = cols[c].y;
        m.m[c][2] = cols[c].z;
        m.m[c][3] = 0;
    }
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    m.m[3][3] = 1;
    return m;
}

MaterialPtr LoadNamed(const std::string& name, const MaterialPtr& fallback) {
    return name.empty() ? fallback : MaterialLibrary::Load(name);
}

// Without a world the LightingParams defaults stand. Otherwise the first settings entry fills
// ambient and fog, and the directional light of highest intensity gives the sun; on equal
// intensity the one listed first stays. With no directional light the light colour remains black.
LightingParams SceneLighting(const RenderWorld* world) {
    LightingParams l;
    if (!world) return l;
    if (!world->settings.empty()) world->settings.front()->ApplyTo(l);
    const Light* best = nullptr;
    for (const Light* light : world->lights) {
        if (light->type != LightType::Directional) continue;
        if (!best || light->intensity > best->intensity) best = light;
    }
    if (best) {
        // A light shines along its forward axis, while toLight points back at it, hence the minus.
        l.toLight = -best->transform().forward();
        l.lightColor = {best->color.r * best->intensity, best->color.g * best->intensity,
                        best->color.b * best->intensity, 1};
    }
    return l;
}

}  // namespace

// Packs the small state fields into bits that do not overlap: blend codes go up to 10 and fit four
// bits, the three cull modes take bits 10 and 11. A field made wider or added needs free bits
// here.
size_t Renderer::GroupKeyHash::operator()(const GroupKey& k) const {
    const PipelineState& s = k.state;
    uint64_t bits = uint64_t(s.srcBlend) | uint64_t(s.dstBlend) << 4 | uint64_t(s.zWrite) << 8 |
                    uint64_t(s.zTest) << 9 | uint64_t(s.cull) << 10 | uint64_t(s.shading) << 12 |
                    uint64_t(s.premultiply) << 14 | uint64_t(s.fog) << 15;
    uint32_t cutoff, outline;
    // The floats enter by their bit pattern, as converting them to integers would make cutoffs
    // such as 0.3 and 0.5 hash alike.
    std::memcpy(&cutoff, &s.alphaCutoff, 4);
    std::memcpy(&outline, &s.outlineWidth, 4);
    uint64_t h = k.mesh * 0x9E3779B97F4A7C15ull;
    h ^= k.texture + 0x7F4A7C15ull + (h << 6) + (h >> 2);
    h ^= bits + (uint64_t(cutoff) << 20) + (h << 6) + (h >> 2);
    h ^= uint64_t(outline) + (h << 6) + (h >> 2);
    return size_t(h);
}

// The planes have unit normals pointing inwards, so each sum is the signed distance of the centre
// from a plane. The sphere is rejected only when wholly behind one plane; one just past a corner
// of the frustum may still pass, which costs a draw but loses nothing visible.
bool Renderer::Frustum::Sees(const Vec3& c, float radius) const {
    for (const Vec4& p : planes) {
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    }
    return true;
}

// Takes ownership of the device; a null one is replaced by the recording device, so the other
// methods can use device_ without a check. The default materials serve particle systems, trails
// and lines that name no material.
Renderer::Renderer(std::unique_ptr<RenderDevice> device) : device_(std::move(device)) {
    if (!device_) device_ = std::make_unique<NullRenderDevice>();
    defaultParticleMaterial_ = std::make_shared<Material>("Default-Particle");
    defaultParticleMaterial_->shader = "Particles";
    defaultStripMaterial_ = std::make_shared<Material>("Default-Line");
    defaultStripMaterial_->shader = "Unlit";
    // Material floats carry the enum's codes, here 5 and 10: ordinary alpha blending.
    defaultStripMaterial_->SetFloat("_SrcBlend", float(BlendFactor::SrcAlpha));
    defaultStripMaterial_->SetFloat("_DstBlend", float(BlendFactor::OneMinusSrcAlpha));
    defaultStripMaterial_->SetFloat("_ZWrite", 0);
    defaultStripMaterial_->SetFloat("_Cull", 0);
    defaultStripMaterial_->renderQueue = kQueueTransparent;
}

Renderer::~Renderer() = default;

// Draws one frame. Statistics restart here and add up over all cameras. Without a RenderWorld the
// frame is still begun and ended and the overlay still drawn. The overlay comes after the last
// camera so that it lies over all of them.
void Renderer::Render(Scene& scene, int width, int height, const DrawList2D* overlay) {
    stats_ = {};
    // A minimised window may report 0 x 0; the frame then counts as 1 x 1.
    width = std::max(1, width);
    height = std::max(1, height);
    device_->BeginFrame(width, height);
    auto* world = scene.GetSystem<RenderWorld>();
    if (world) {
        // Sorted as a copy, leaving the world's own list in enlistment order. The stable sort
        // keeps that order for cameras of equal depth; higher depths draw later, over the earlier
        // ones.
        std::vector<Camera*> cameras = world->cameras;
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        const LightingParams lighting = SceneLighting(world);
        for (Camera* camera : cameras) {
            camera->SetScreenSize(width, height);
            RenderCamera(scene, *camera, lighting);
        }
    }
    if (overlay && !overlay->commands.empty()) device_->DrawOverlay(*overlay);
    device_->EndFrame();
}

void Renderer::RenderCamera(Scene& scene, Camera& camera, const LightingParams& lighting) {
    PassDesc pass;
    int r[4];
    camera.PixelRect(r);
    // An empty viewport draws nothing, and its zero height would be a divisor in the aspect ratio
    // below.
    if (r[2] <= 0 || r[3] <= 0) return;
    ++stats_.cameras;
    pass.x = r[0];
    pass.y = r[1];
    pass.width = r[2];
    pass.height = r[3];
    // SolidColor clears colour and depth, Nothing clears neither, and the other modes clear depth
    // alone. Skybox needs no colour clear because the sky covers what the meshes leave open.
    const CameraClearFlags flags = camera.clearFlags;
    pass.clearColor = flags == CameraClearFlags::SolidColor;
    pass.clearDepth = flags != CameraClearFlags::Nothing;
    pass.clearColorValue = camera.backgroundColor;
    pass.view = camera.ViewMatrix();
    pass.projection = camera.ProjectionMatrix(float(r[2]) / float(r[3]));
    const Vec3 eye = camera.transform().position();
    pass.cameraPosition = eye;
    orthographic_ = camera.orthographic;
    // How many pixels one world unit covers: everywhere for an orthographic camera, at distance 1
    // for a perspective one, where users divide by distance. At 1080 pixels high, an orthographic
    // size of 5 gives 108, and a 60 degree field of view gives 1080 / (2 * 0.577), about 935.
    pixelsPerUnit_ = camera.orthographic
                         ? float(r[3]) / (2.0f * std::max(camera.orthographicSize, 1e-4f))
                         : float(r[3]) / (2.0f * std::tan(camera.fieldOfView * kDeg2Rad * 0.5f));
    pass.lighting = lighting;
    device_->BeginPass(pass);
    // Only chosen here; SortBatchAndDraw decides when it is drawn. Resetting it keeps the previous
    // camera's sky out of this pass.
    sky_.reset();
    if (flags == CameraClearFlags::Skybox) {
        const RenderSettings* settings = RenderSettings::Find(scene);
        sky_ = settings ? settings->Sky() : SkyParams{};
    }

    // Gribb-Hartmann: each plane is the last row of the view-projection plus or minus another.
    const Mat4 vp = pass.projection * pass.view;
    Frustum frustum;
    for (int i = 0; i < 3; ++i) {
        for (int sign = 0; sign < 2; ++sign) {
            const float s = sign ? -1.0f : 1.0f;
            Vec4 p{vp.m[0][3] + s * vp.m[0][i], vp.m[1][3] + s * vp.m[1][i],
                   vp.m[2][3] + s * vp.m[2][i], vp.m[3][3] + s * vp.m[3][i]};
            // Normalised so that plane distances are in world units and can be compared with a
            // sphere's radius.
            const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
            frustum.planes[i * 2 + sign] = p;
        }
    }

    // Items refer to instances by index and to groups by number, so these lists are emptied
    // together. Strip meshes are handed out from the first again, since the previous camera's
    // items have already gone to the device.
    opaque_.clear();
    transparent_.clear();
    instances_.clear();
    groups_.clear();
    stripMeshesUsed_ = 0;
    // The candidates gathered here feed both DrawOccluders and CollectMeshes. Occluders must be
    // complete before anything is tested against them.
    GatherMeshes(camera, frustum, eye);
    // Set before the condition, or a camera without occlusion culling would test against the
    // previous camera's buffer.
    occlusionActive_ = false;
    if (camera.occlusionCulling) DrawOccluders(vp, r[2], r[3]);
    CollectMeshes();
    CollectOutlines(camera, frustum, eye);
    CollectParticles(camera, eye);
    CollectStrips(scene, camera, eye);
    SortBatchAndDraw();
}

// Adds an item with a single instance. The distance sorts it later: front to back among opaque
// items, back to front among transparent ones.
void Renderer::AddItem(const MeshPtr& mesh, const Material& material, const PipelineState& state,
                       float distance, const InstanceData& instance) {
    Item item;
    item.mesh = mesh;
    item.texture = TextureOf(material);
    item.state = state;
    item.queue = RenderQueueOf(material);
    item.distance = distance;
    item.first = uint32_t(instances_.size());
    item.count = 1;
    instances_.push_back(instance);
    if (IsTransparentQueue(item.queue)) {
        transparent_.push_back(std::move(item));
    } else {
        // Only opaque items get a group: transparent ones must stay in depth order whatever their
        // state.
        item.group = GroupOf(item);
        opaque_.push_back(std::move(item));
    }
}

// Numbers each distinct mesh, texture and state from 0 in order of first use. The size is read
// before the insertion, so the numbers have no gaps and SortBatchAndDraw can use them as indices
// into groupNearest_. Texture id 0 stands for no texture.
int Renderer::GroupOf(const Item& item) {
    GroupKey key{item.mesh->id, item.texture ? item.texture->id : 0, item.state};
    auto [it, added] = groups_.try_emplace(key, int(groups_.size()));
    return it->second;
}

// Fills candidates_ with the renderers whose layer the camera sees and whose bounding sphere
// touches the frustum, choosing the level of detail on the way. Candidates hold pointers to the
// matrix and the mesh pointer, so transforms and meshes must not change until CollectMeshes is
// done.
void Renderer::GatherMeshes(Camera& camera, const Frustum& frustum, const Vec3& eye) {
    auto* world = camera.scene().GetSystem<RenderWorld>();
    candidates_.clear();
    for (MeshRenderer* r : world->meshRenderers) {
        if (!camera.Sees(r->sceneObject().layer())) continue;
        const MeshPtr& mesh = r->sharedMesh();
        if (!mesh || mesh->indices.empty()) continue;
        const Mat4& model = r->transform().localToWorldMatrix();
        const Vec3 center = model.MultiplyPoint(mesh->bounds.center);
        const float scale = MaxScale(model);
        // The half diagonal of the box times its largest axis scale, so an uneven scale makes the
        // sphere too large rather than too small.
        const float radius = mesh->bounds.extents.Magnitude() * scale;
        if (!frustum.Sees(center, radius)) {
            ++stats_.culled;
            continue;
        }
        const float distance = Distance(center, eye);
        // The largest half extent, not the bounding sphere: a sphere's box corner would
        // overstate its size by 70%.
        const Vec3& e = mesh->bounds.extents;
        const float halfSize = std::max({e.x, e.y, e.z}) * scale;
        // With 935 pixels per unit, a unit cube (half size 0.5) covers about 15.6 pixels at
        // distance 30 and takes the first low-detail mesh; at distance 100 it covers 4.7 and takes
        // the second if there is one. The lower limit on distance avoids dividing by zero when the
        // camera sits at the centre.
        const float pixels =
            halfSize * pixelsPerUnit_ / (orthographic_ ? 1.0f : std::max(distance, 1e-3f));
        const MeshPtr* drawn = &mesh;
        if (mesh->lowDetail && pixels < kLowDetailPixels) {
            drawn = &mesh->lowDetail;
            if ((*drawn)->lowDetail && pixels < kLowestDetailPixels) drawn = &(*drawn)->lowDetail;
        }
        // The near distance is negative when the eye is inside the sphere, which puts that shape
        // first among the occluders.
        candidates_.push_back({r, &model, drawn, distance, distance - radius, pixels});
    }
}

// Picks occluders from the candidates and draws them into the CPU buffer. The cheap tests on size
// and shape come first; the materials are looked at only for what passes them.
void Renderer::DrawOccluders(const Mat4& viewProjection, int width, int height) {
    occluderOrder_.clear();
    for (uint32_t i = 0; i < candidates_.size(); ++i) {
        const Candidate& c = candidates_[i];
        const Mesh& mesh = **c.drawn;
        // The size and triangle tests use the mesh of the chosen level of detail, the same one
        // that is drawn. The limit is in indices: 32 triangles are 96.
        if (c.pixels < kOccluderPixels || !mesh.convexAroundOrigin ||
            mesh.indices.size() > kMaxOccluderTriangles * 3)
            continue;
        const float perUnit = pixelsPerUnit_ / (orthographic_ ? 1.0f : std::max(c.distance, 1e-3f));
        if (SecondHalfExtent(mesh.bounds, *c.model) * perUnit < kOccluderPixels) continue;
        // One material that fills the depth of the whole front is enough; the others draw
        // over or under it.
        for (const MaterialPtr& m : c.renderer->drawMaterials()) {
            // Anything blended, cut out by alpha, showing only back faces, pushed out as an
            // outline or leaving depth alone does not cover its shape in the depth buffer, and
            // hiding things behind it would make them vanish wrongly.
            const PipelineState s = PipelineStateOf(*m);
            if (!IsTransparentQueue(RenderQueueOf(*m)) && s.zWrite && s.zTest && !s.blends() &&
                s.alphaCutoff < 0 && s.cull != CullMode::Front && s.outlineWidth <= 0) {
                occluderOrder_.push_back(i);
                break;
            }
        }
    }
    const size_t count = std::min(occluderOrder_.size(), kMaxOccluders);
    // Only the nearest 64 need an order; the rest of the list stays unsorted and is not read.
    std::partial_sort(occluderOrder_.begin(), occluderOrder_.begin() + long(count),
                      occluderOrder_.end(), [this](uint32_t a, uint32_t b) {
                          return candidates_[a].nearDistance < candidates_[b].nearDistance;
                      });
    occlusion_.Begin(viewProjection, width, height);
    for (size_t i = 0; i < count; ++i) {
        // Nearest first, so one already hidden adds nothing and costs only the question.
        const Candidate& c = candidates_[occluderOrder_[i]];
        if (occlusion_.IsHidden((*c.drawn)->bounds, *c.model)) continue;
        occlusion_.AddOccluder(**c.drawn, *c.model);
        ++stats_.occluders;
    }
    // With no occluder drawn nothing can be hidden, so the later steps skip their questions.
    occlusionActive_ = !occlusion_.empty();
}

// Adds one item per material of each candidate, so a renderer with three materials gives up to
// three items of the same mesh.
void Renderer::CollectMeshes() {
    for (const Candidate& c : candidates_) {
        // Asked once, and only when a material tests depth: one that does not shows through.
        int hidden = -1;
        for (const MaterialPtr& m : c.renderer->drawMaterials()) {
            const PipelineState state = PipelineStateOf(*m);
            if (occlusionActive_ && state.zTest) {
                // -1 means not asked yet, 0 visible, 1 hidden; the answer holds for the renderer's
                // remaining materials.
                if (hidden < 0) hidden = occlusion_.IsHidden((*c.drawn)->bounds, *c.model);
                if (hidden) {
                    // Counted per material, unlike culled, which counts whole renderers. The loop
                    // goes on because a later material may ignore depth.
                    ++stats_.occluded;
                    continue;
                }
            }
            AddItem(*c.drawn, *m, state, c.distance, {*c.model, m->color(), EmissionOf(*m)});
        }
    }
}

// Draws each outlined mesh a second time in a flat colour, as a grown shell. These items come
// straight from the scene objects, so they repeat the layer, frustum and occlusion tests that
// GatherMeshes and CollectMeshes make for the meshes themselves.
void Renderer::CollectOutlines(Camera& camera, const Frustum& frustum, const Vec3& eye) {
    auto* world = camera.scene().GetSystem<RenderWorld>();
    for (Outline* o : world->outlines) {
        if (o->width <= 0) continue;
        auto renderers = o->includeChildren
                             ? o->sceneObject().GetComponentsInChildren<MeshRenderer>()
                             : o->sceneObject().GetComponents<MeshRenderer>();
        PipelineState state;
        state.cull = CullMode::Front;  // the inside of the grown hull shows only at the rim
        state.shading = Shading::Unlit;
        state.outlineWidth = o->width;
        // Supplies AddItem with a texture and a queue only; the pipeline state is passed
        // separately and is not derived from this material.
        Material look("Outline");
        look.SetColor(o->color);
        for (MeshRenderer* r : renderers) {
            // These renderers are found through the object, not RenderWorld's list of enabled
            // ones, so disabled ones must be left out here.
            if (!r->isActiveAndEnabled() || !camera.Sees(r->sceneObject().layer())) continue;
            const MeshPtr& mesh = r->sharedMesh();
            if (!mesh || mesh->indices.empty()) continue;
            const Mat4& model = r->transform().localToWorldMatrix();
            const Vec3 center = model.MultiplyPoint(mesh->bounds.center);
            // The shell reaches o->width beyond the mesh. Without that margin here and in the box
            // below, an outline would disappear while its rim is still in view.
            const float radius = mesh->bounds.extents.Magnitude() * MaxScale(model) + o->width;
            if (!frustum.Sees(center, radius)) continue;
            if (occlusionActive_ &&
                occlusion_.IsHidden(GrownWorldBounds(mesh->bounds, model, o->width))) {
                ++stats_.occluded;
                continue;
            }
            AddItem(mesh, look, state, Distance(center, eye), {model, o->color, Color::Black()});
        }
    }
}

// Makes one item per particle system, with an instance for each particle of positive size. All
// quads share the camera's axes, so they lie parallel to the image plane instead of each turning
// towards the eye.
void Renderer::CollectParticles(Camera& camera, const Vec3& eye) {
    auto* world = camera.scene().GetSystem<RenderWorld>();
    static const MeshPtr quad = PrimitiveMesh("Quad");
    const Transform& ct = camera.transform();
    const Vec3 right = ct.right(), up = ct.up(), forward = ct.forward();
    struct Sorted {
        float distance;
        InstanceData instance;
    };
    std::vector<Sorted> sorted;
    for (ParticleSystem* ps : world->particleSystems) {
        if (ps->particleCount() == 0 || !camera.Sees(ps->sceneObject().layer())) continue;
        const MaterialPtr m = LoadNamed(ps->material, defaultParticleMaterial_);
        const PipelineState state = PipelineStateOf(*m);
        const Color tint = m->color();
        sorted.clear();
        for (const Particle& p : ps->particles()) {
            const Vec3 pos = ps->WorldPosition(p);
            const float size = ps->WorldSize(p);
            if (size <= 0) continue;
            // Depth along the view direction, not distance from the eye: a particle 10 ahead and
            // 10 to the side counts as 10, not 14.1. This matches quads that are parallel to the
            // image plane.
            sorted.push_back({Dot(pos - eye, forward),
                              {Billboard(pos, right, up, forward, size), Mul(ps->ColorOf(p), tint),
                               EmissionOf(*m)}});
        }
        if (sorted.empty()) continue;
        // Blended particles go farthest first so that nearer ones mix over them. Without blending
        // the order is left as the system lists them.
        if (state.blends()) {
            std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
                return a.distance > b.distance;
            });
        }
        Item item;
        item.mesh = quad;
        item.texture = TextureOf(*m);
        item.state = state;
        item.queue = RenderQueueOf(*m);
        // The system sorts as a whole against other items by its own position, so particles of two
        // overlapping systems are not interleaved.
        item.distance = Distance(ps->transform().position(), eye);
        // Taken before the instances are appended: the item covers the run from first to first +
        // count.
        item.first = uint32_t(instances_.size());
        item.count = uint32_t(sorted.size());
        for (const Sorted& s : sorted)
            instances_.push_back(s.instance);
        if (IsTransparentQueue(item.queue)) {
            transparent_.push_back(std::move(item));
        } else {
            item.group = GroupOf(item);
            opaque_.push_back(std::move(item));
        }
    }
}

// Lends out a pooled mesh that stays this strip's own until the camera has drawn, as items only
// point to it. The pool grows to the largest number of strips one camera needs: three for one
// camera and two for the next leave it at three.
MeshPtr Renderer::NextStripMesh() {
    if (stripMeshesUsed_ == stripMeshes_.size()) {
        auto m = std::make_shared<Mesh>();
        m->name = "Strip";
        stripMeshes_.push_back(m);
    }
    return stripMeshes_[stripMeshesUsed_++];
}

// Turns trails and lines into strip meshes. Their shape depends on the eye position, so they are
// rebuilt for each camera.
void Renderer::CollectStrips(Scene& scene, Camera& camera, const Vec3& eye) {
    auto* world = scene.GetSystem<RenderWorld>();
    std::vector<StripPoint> points;
    auto emit = [&](const std::string& materialName, bool loop, const Vec3& anchor) {
        // A single point spans no strip; a trail that has not moved ends here.
        if (points.size() < 2) return;
        const MaterialPtr m = LoadNamed(materialName, defaultStripMaterial_);
        MeshPtr mesh = NextStripMesh();
        BuildStripMesh(points, eye, loop, *mesh);
        // The points are already in world space, hence the identity matrix.
        AddItem(mesh, *m, PipelineStateOf(*m), Distance(anchor, eye),
                {Mat4::Identity(), m->color(), EmissionOf(*m)});
    };
    const double now = scene.time().time;
    for (TrailRenderer* t : world->trails) {
        if (!camera.Sees(t->sceneObject().layer()) || t->time <= 0) continue;
        points.clear();
        const Vec3 head = t->transform().position();
        // The strip starts at the object's current position, so it stays attached between recorded
        // points, and then runs from the newest point to the oldest.
        points.push_back({head, t->startWidth, t->startColor});
        const auto& recorded = t->points();
        for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
            // Points that coincide with the last one kept give no direction to widen the strip
            // along.
            if (Distance(it->position, points.back().position) < 1e-5f) continue;
            // 0 when just recorded, 1 at the end of its life. With time 4, a point recorded one
            // second ago has age 0.25, and widths from 1 to 0 give it 0.75. The check above keeps
            // time from being zero or less.
            const float age = Clamp01(float((now - it->time) / t->time));
            points.push_back({it->position, Lerp(t->startWidth, t->endWidth, age),
                              Lerp(t->startColor, t->endColor, age)});
        }
        emit(t->material, false, head);
    }
    for (LineRenderer* l : world->lines) {
        if (!camera.Sees(l->sceneObject().layer()) || l->positionCount() < 2) continue;
        points.clear();
        const int n = l->positionCount();
        Vec3 sum;
        for (int i = 0; i < n; ++i) {
            // Goes by point index, not by length: five points get 0, 0.25, 0.5, 0.75 and 1. At
            // least two points are certain here, so the divisor is not zero.
            const float t = float(i) / float(n - 1);
            const Vec3 p = l->WorldPosition(i);
            sum += p;
            points.push_back(
                {p, Lerp(l->startWidth, l->endWidth, t), Lerp(l->startColor, l->endColor, t)});
        }
        // A line sorts by the mean of its points, a trail by its head.
        emit(l->material, l->loop, sum / float(n));
    }
}

void Renderer::SortBatchAndDraw() {
    // Batches go in the order of their nearest item, and each front to back: what is in
    // front fills the depth first and hides the rest early. A software rasteriser pays for
    // every covered pixel, so a large floor under the level drawn first costs most of a
    // frame's fill for nothing.
    groupNearest_.assign(groups_.size(), std::numeric_limits<float>::max());
    for (const Item& item : opaque_) {
        float& nearest = groupNearest_[size_t(item.group)];
        nearest = std::min(nearest, item.distance);
    }
    // Queue first, then group, then distance. With one group at distances 2 and 50 and another at
    // 5, the order is 2, 50, 5: the group stays whole for one batch. Groups equally near fall back
    // to their numbers, or their items would mix and break the batches up.
    std::stable_sort(opaque_.begin(), opaque_.end(), [this](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.group != b.group) {
            const float na = groupNearest_[size_t(a.group)], nb = groupNearest_[size_t(b.group)];
            if (na != nb) return na < nb;
            return a.group < b.group;
        }
        return a.distance < b.distance;
    });
    // Farthest first within a queue, for correct blending. The stable sort keeps items at equal
    // distance in the order they were collected.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    batches_.clear();
    batchInstances_.clear();
    auto add = [&](const Item& item) {
        stats_.visible += 1;
        Batch* last = batches_.empty() ? nullptr : &batches_.back();
        // Only the latest batch can take the item, so merging never changes the sorted order.
        // Transparent items merge too when neighbours in that order match.
        if (!last || last->mesh != item.mesh || last->texture != item.texture ||
            !(last->state == item.state)) {
            // Stores an offset rather than a pointer, since batchInstances_ may still move as it
            // grows. The pointer is formed below, once all items are in.
            batches_.push_back(
                {item.mesh, item.texture, item.state, uint32_t(batchInstances_.size()), 0});
            last = &batches_.back();
        }
        batchInstances_.insert(batchInstances_.end(), instances_.begin() + item.first,
                               instances_.begin() + item.first + item.count);
        last->count += item.count;
    };
    // Stays true when there are no opaque items, and one item that skips writing or testing depth
    // makes it false.
    bool opaqueWriteDepth = true;
    for (const Item& item : opaque_) {
        add(item);
        opaqueWriteDepth = opaqueWriteDepth && item.state.zWrite && item.state.zTest;
    }
    // The place in the batch list where the sky goes: after the opaque batches and before the
    // transparent ones, which must blend over it.
    const size_t opaqueBatches = batches_.size();
    for (const Item& item : transparent_)
        add(item);
    // The sky fills only what the opaque things left uncovered (it sits at the far plane
    // behind the depth test), instead of shading every pixel first. Opaque things that leave
    // the depth alone still need it under them.
    if (sky_ && !opaqueWriteDepth) device_->DrawSky(*sky_);
    for (size_t i = 0; i < batches_.size(); ++i) {
        if (sky_ && opaqueWriteDepth && i == opaqueBatches) device_->DrawSky(*sky_);
        const Batch& b = batches_[i];
        DrawBatch draw;
        draw.mesh = b.mesh;
        draw.texture = b.texture;
        draw.state = b.state;
        draw.instances = batchInstances_.data() + b.first;
        draw.instanceCount = b.count;
        device_->Draw(draw);
        stats_.instances += int(b.count);
    }
    // Reached when no batch follows the opaque ones, so the loop never came to the sky's place;
    // this also covers an empty scene. With a sky set, exactly one of the three calls runs.
    if (sky_ && opaqueWriteDepth && opaqueBatches == batches_.size()) device_->DrawSky(*sky_);
    stats_.batches += int(batches_.size());
}

Image Renderer::Capture() {
    Image image;
    image.name = "Capture";
    // A failed read gives a fresh image, whose width of 0 is what CaptureToPng tests for.
    if (!device_->ReadPixels(image)) image = Image{};
    return image;
}

// Returns false and logs when the device has no picture, as with the null device, whose ReadPixels
// fails every time. Otherwise the result is that of WritePng.
bool Renderer::CaptureToPng(const std::filesystem::path& file) {
    const Image image = Capture();
    if (image.width == 0) {
        Log("Screenshot not taken: the " + std::string(device_->Name()) +
            " device draws nothing (" + file.string() + ")");
        return false;
    }
    return WritePng(image, file);
}

}  // namespace engine
