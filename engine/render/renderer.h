#pragma once
// Draws a scene: every enabled camera in order of depth, then the 2D overlay over the whole
// frame. Per camera, objects outside its culling mask or its view are skipped; opaque things
// draw first grouped into instanced batches (same mesh, texture and pipeline state; the
// colour travels per instance) in the order of each batch's nearest item, then transparent
// ones back to front by queue and distance. With the camera's occlusion culling on, the
// nearest big solid boxes are drawn into a small CPU depth buffer first, and meshes and
// outlines wholly behind them are left out.
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/occlusion_buffer.h"
#include "engine/render/render_device.h"

namespace engine {

class Camera;
class MeshRenderer;

struct RendererStats {
    int cameras = 0;
    int visible = 0;    // draw items drawn: past the mask, view and occlusion tests
    int culled = 0;     // mesh renderers outside a camera's view
    int occluders = 0;  // mesh renderers drawn into the occlusion buffer
    int occluded = 0;   // mesh and outline draw items hidden behind the occluders
    int batches = 0;
    int instances = 0;
};

class Renderer {
public:
    explicit Renderer(std::unique_ptr<RenderDevice> device);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame of width x height pixels. The overlay's coordinates are the same pixels,
    // from the top left.
    void Render(Scene& scene, int width, int height, const DrawList2D* overlay = nullptr);

    // The frame just rendered, top row first; read it before the window swaps. Empty with
    // a device that draws nothing.
    Image Capture();
    // False with one log line when there is nothing to write or the file cannot be written.
    bool CaptureToPng(const std::filesystem::path& file);

    RenderDevice& device() { return *device_; }
    const RendererStats& stats() const { return stats_; }

private:
    struct Item {
        MeshPtr mesh;
        ImagePtr texture;
        PipelineState state;
        int queue = 0;
        float distance = 0;
        uint32_t first = 0, count = 0;  // range of instances_
        int group = 0;                  // same group: may share one batch
    };
    struct Batch {
        MeshPtr mesh;
        ImagePtr texture;
        PipelineState state;
        uint32_t first = 0, count = 0;  // range of batchInstances_
    };
    // A mesh renderer that passed the mask and view tests.
    struct Candidate {
        MeshRenderer* renderer;
        const Mat4* model;
        const MeshPtr* drawn;  // the mesh or its low-detail stand-in
        float distance;        // of the bounds' centre from the eye
        float nearDistance;    // of the bounding sphere's near side
        float pixels;          // half size on screen
    };
    struct Frustum {
        Vec4 planes[6];
        bool Sees(const Vec3& center, float radius) const;
    };

    void RenderCamera(Scene& scene, Camera& camera, const LightingParams& lighting);
    void GatherMeshes(Camera& camera, const Frustum& frustum, const Vec3& eye);
    void DrawOccluders(const Mat4& viewProjection, int width, int height);
    void CollectMeshes();
    void CollectOutlines(Camera& camera, const Frustum& frustum, const Vec3& eye);
    void CollectParticles(Camera& camera, const Vec3& eye);
    void CollectStrips(Scene& scene, Camera& camera, const Vec3& eye);
    void AddItem(const MeshPtr& mesh, const Material& material, const PipelineState& state,
                 float distance, const InstanceData& instance);
    int GroupOf(const Item& item);
    void SortBatchAndDraw();
    MeshPtr NextStripMesh();

    std::unique_ptr<RenderDevice> device_;
    RendererStats stats_;
    std::vector<Item> opaque_, transparent_;
    std::vector<Candidate> candidates_;
    std::vector<uint32_t> occluderOrder_;
    OcclusionBuffer occlusion_;
    bool occlusionActive_ = false;  // the current camera culls with what occlusion_ holds
    std::vector<InstanceData> instances_;
    std::vector<Batch> batches_;
    std::vector<InstanceData> batchInstances_;
    std::vector<MeshPtr> stripMeshes_;
    size_t stripMeshesUsed_ = 0;
    struct GroupKey {
        uint64_t mesh, texture;
        PipelineState state;
        bool operator==(const GroupKey&) const = default;
    };
    struct GroupKeyHash {
        size_t operator()(const GroupKey& k) const;
    };
    std::unordered_map<GroupKey, int, GroupKeyHash> groups_;
    std::vector<float> groupNearest_;  // by group: distance of its nearest item
    // Pixels one world unit covers at distance 1 (perspective) or anywhere (orthographic),
    // for picking low-detail meshes.
    float pixelsPerUnit_ = 1;
    bool orthographic_ = false;
    std::optional<SkyParams> sky_;  // the current camera's, when it clears to the sky
    MaterialPtr defaultParticleMaterial_;
    MaterialPtr defaultStripMaterial_;
};

}  // namespace engine
