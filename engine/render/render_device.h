#pragma once
// What the renderer asks of a graphics back-end: passes with a viewport, clears and camera
// matrices; a gradient sky; instanced batches of one mesh in one pipeline state; the 2D
// overlay. The GL device draws them; the null device only counts and records them, so every
// system runs headless.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"

namespace engine {

// Blend factor codes as materials store them in "_SrcBlend" and "_DstBlend".
enum class BlendFactor : uint8_t {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

enum class CullMode : uint8_t { Back, Front, Off };
enum class Shading : uint8_t { Lit, Unlit };

struct PipelineState {
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor dstBlend = BlendFactor::Zero;
    bool zWrite = true;
    bool zTest = true;
    CullMode cull = CullMode::Back;
    Shading shading = Shading::Lit;
    bool premultiply = false;   // the shader multiplies colour by alpha before blending
    float alphaCutoff = -1.0f;  // fragments with alpha below are dropped; negative: off
    float outlineWidth = 0;     // > 0: the mesh is pushed out by this much (world units)
    bool fog = true;

    bool blends() const { return !(srcBlend == BlendFactor::One && dstBlend == BlendFactor::Zero); }
    bool operator==(const PipelineState&) const = default;
};

// One copy of a mesh in a batch.
struct InstanceData {
    Mat4 model;
    Color color;
    Color emission;  // added after lighting; alpha unused
};

struct DrawBatch {
    MeshPtr mesh;
    ImagePtr texture;  // null: plain white
    PipelineState state;
    const InstanceData* instances = nullptr;
    uint32_t instanceCount = 0;
};

struct LightingParams {
    Vec3 toLight{0, 1, 0};              // unit vector pointing at the directional light
    Color lightColor = Color::Black();  // colour times intensity; black when there is no light
    // The same defaults as RenderSettings, for scenes without one.
    Color ambientSky{0.52f, 0.56f, 0.66f, 1};
    Color ambientGround{0.38f, 0.38f, 0.44f, 1};
    bool fog = false;
    Color fogColor{0.78f, 0.88f, 0.96f, 1};
    float fogStart = 0;
    float fogEnd = 300;
};

struct PassDesc {
    // Pixels, origin at the bottom left of the frame.
    int x = 0, y = 0, width = 0, height = 0;
    bool clearColor = false;
    bool clearDepth = false;
    Color clearColorValue = Color::Black();
    Mat4 view;
    Mat4 projection;
    Vec3 cameraPosition;
    LightingParams lighting;
};

struct SkyParams {
    Color top{0.35f, 0.58f, 0.92f, 1};
    Color horizon{0.78f, 0.88f, 0.96f, 1};
    Color bottom{0.55f, 0.6f, 0.68f, 1};
    float exponent = 0.6f;  // < 1 widens the horizon band
};

// Counts of the current frame (reset by BeginFrame) and frames drawn so far.
struct DeviceStats {
    uint64_t frames = 0;
    int passes = 0;
    int skies = 0;
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
    int overlayCommands = 0;
    int meshUploads = 0;
    int textureUploads = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual const char* Name() const = 0;
    // True when nothing reaches a screen (tests, headless runs).
    virtual bool IsNull() const = 0;
    // Starts a frame of width x height pixels, cleared to black.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void BeginPass(const PassDesc& pass) = 0;
    // Fills the current pass's viewport at the far plane, behind the depth test: where
    // nothing has been drawn yet, and behind everything drawn later.
    virtual void DrawSky(const SkyParams& sky) = 0;
    virtual void Draw(const DrawBatch& batch) = 0;
    // Over the whole frame, in pixels with the origin at the top left.
    virtual void DrawOverlay(const DrawList2D& list) = 0;
    virtual void EndFrame() = 0;
    // Starts drawing what was asked so far without waiting for it.
    virtual void Flush() {}
    // Waits until the frame is fully drawn (for timing).
    virtual void Finish() {}
    // The frame just drawn, top row first. False (out untouched) when nothing is drawn.
    virtual bool ReadPixels(Image& out) = 0;

    const DeviceStats& stats() const { return stats_; }

protected:
    void ResetFrameStats() {
        const uint64_t frames = stats_.frames;
        stats_ = {};
        stats_.frames = frames;
    }
    DeviceStats stats_;
};

// Records what one frame asked for, for tests and headless runs.
class NullRenderDevice : public RenderDevice {
public:
    struct PassRecord {
        PassDesc desc;
        bool sky = false;
    };
    struct BatchRecord {
        MeshPtr mesh;
        ImagePtr texture;
        PipelineState state;
        std::vector<InstanceData> instances;
        int pass = 0;  // index into passes()
    };

    const char* Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    void BeginFrame(int width, int height) override;
    void BeginPass(const PassDesc& pass) override;
    void DrawSky(const SkyParams& sky) override;
    void Draw(const DrawBatch& batch) override;
    void DrawOverlay(const DrawList2D& list) override;
    void EndFrame() override;
    bool ReadPixels(Image& out) override { return false; }

    const std::vector<PassRecord>& passes() const { return passes_; }
    const std::vector<BatchRecord>& batches() const { return batches_; }
    int overlayVertices() const { return overlayVertices_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::vector<PassRecord> passes_;
    std::vector<BatchRecord> batches_;
    int overlayVertices_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
