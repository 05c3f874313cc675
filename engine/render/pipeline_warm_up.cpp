/*
 * Draws one throwaway frame that touches the pipeline states play will need. A tiny triangle is
 * drawn with each mix of surface variant, blend case and, when textured, filter mode; then come
 * the sky and an overlay with one command per texture. The order is fixed: surfaces and sky go
 * inside the pass, the overlay before EndFrame, and a new frame is begun last to replace the
 * result.
 */
#include "engine/render/pipeline_warm_up.h"

#include <memory>

#include "engine/render/draw_list_2d.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"

namespace engine {
namespace {

// Opaque, alpha blended (as transparent materials draw), additive and premultiplied.
struct BlendCase {
    BlendFactor src, dst;
    // Also picks the culling below: cases that write depth cull back faces, the others draw both
    // sides.
    bool zWrite;
};
constexpr BlendCase kBlends[] = {
    {BlendFactor::One, BlendFactor::Zero, true},
    {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false},
    {BlendFactor::One, BlendFactor::One, false},
    {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false},
};

std::shared_ptr<Mesh> SmallTriangle() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Warm-up";
    // With identity matrices these are clip coordinates: 0.01 of a range of 2 is about 6 pixels on
    // a 1280 wide target. The corners run clockwise seen from the normal's side, as in the
    // primitive meshes, because the opaque case culls back faces.
    mesh->positions = {{-1, -1, 0}, {-1, -0.99f, 0}, {-0.99f, -1, 0}};
    mesh->normals.assign(3, Vec3{0, 0, -1});
    mesh->uvs = {{0, 0}, {0, 1}, {1, 0}};
    mesh->indices = {0, 1, 2};
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Image> WhitePixel(bool linear) {
    auto image = std::make_shared<Image>();
    image->name = "Warm-up";
    image->width = image->height = 1;
    image->pixels.assign(4, 255);
    image->linearFilter = linear;
    return image;
}

}  // namespace

void WarmUpPipelines(RenderDevice& device, int width, int height,
                     const std::vector<ImagePtr>& textures) {
    // A null device or an empty target has nothing to warm up, so no frame is begun.
    if (device.IsNull() || width <= 0 || height <= 0) return;
    const std::shared_ptr<Mesh> mesh = SmallTriangle();
    // Filtering is part of what such a driver compiles for.
    const ImagePtr whites[] = {WhitePixel(true), WhitePixel(false)};
    device.BeginFrame(width, height);
    PassDesc pass;
    pass.width = width;
    pass.height = height;
    pass.clearColor = pass.clearDepth = true;
    pass.lighting.fog = true;
    device.BeginPass(pass);  // identity view and projection: the triangle sits in a corner
    InstanceData instance;
    instance.color = Color::White();
    // Every mix of what a surface program is built for: texture, lighting, fog, alpha test.
    for (int variant = 0; variant < 16; ++variant) {
        for (const BlendCase& blend : kBlends) {
            const bool textured = variant & 1;
            for (const ImagePtr& white : whites) {
                // Without a texture the filter makes no difference, so one pass suffices: 32
                // untextured and 64 textured draws in all.
                if (!textured && white != whites[0]) continue;
                DrawBatch batch;
                batch.mesh = mesh;
                batch.texture = textured ? white : nullptr;
                batch.state.shading = variant & 2 ? Shading::Lit : Shading::Unlit;
                batch.state.fog = (variant & 4) != 0;
                batch.state.alphaCutoff = variant & 8 ? 0.5f : -1.0f;
                batch.state.srcBlend = blend.src;
                batch.state.dstBlend = blend.dst;
                batch.state.zWrite = blend.zWrite;
                batch.state.cull = blend.zWrite ? CullMode::Back : CullMode::Off;
                batch.instances = &instance;
                batch.instanceCount = 1;
                device.Draw(batch);
            }
        }
    }
    device.DrawSky(SkyParams{});
    DrawList2D overlay;
    overlay.vertices = {{{0, 0}, {0, 0}, Color::White()},
                        {{1, 0}, {1, 0}, Color::White()},
                        {{0, 1}, {0, 1}, Color::White()}};
    overlay.indices = {0, 1, 2};
    // The null entry covers untextured overlay drawing and the two white images cover both
    // filters; the caller's textures follow so that they are uploaded now.
    std::vector<ImagePtr> overlayTextures = {nullptr, whites[0], whites[1]};
    overlayTextures.insert(overlayTextures.end(), textures.begin(), textures.end());
    for (const ImagePtr& texture : overlayTextures) {
        DrawCommand2D command;
        command.texture = texture;
        command.indexCount = 3;
        overlay.commands.push_back(command);
    }
    device.DrawOverlay(overlay);
    device.EndFrame();
    // The next frame starts from a clear frame; this one is never shown.
    device.BeginFrame(width, height);
    device.Finish();
}

}  // namespace engine
