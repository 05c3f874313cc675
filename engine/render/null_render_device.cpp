/*
 * Records frames instead of drawing them: counters in stats_, plus a copy of each pass and batch.
 * BeginFrame clears the pass and batch records, so a frame's records stay readable until the next
 * one begins.
 */
#include "engine/render/render_device.h"

namespace engine {

void NullRenderDevice::BeginFrame(int width, int height) {
    ResetFrameStats();
    passes_.clear();
    batches_.clear();
    overlayVertices_ = 0;
    width_ = width;
    height_ = height;
}

void NullRenderDevice::BeginPass(const PassDesc& pass) {
    ++stats_.passes;
    passes_.push_back({pass, false});
}

void NullRenderDevice::DrawSky(const SkyParams&) {
    ++stats_.skies;
    if (!passes_.empty()) passes_.back().sky = true;
}

void NullRenderDevice::Draw(const DrawBatch& batch) {
    if (!batch.mesh || batch.instanceCount == 0) return;
    ++stats_.drawCalls;
    stats_.instances += int(batch.instanceCount);
    // 36 indices drawn 10 times count as 36 / 3 * 10 = 120 triangles.
    stats_.triangles += int(batch.mesh->indices.size() / 3 * batch.instanceCount);
    BatchRecord r;
    r.mesh = batch.mesh;
    r.texture = batch.texture;
    r.state = batch.state;
    // Copied so the record does not depend on the caller's array after this call.
    r.instances.assign(batch.instances, batch.instances + batch.instanceCount);
    // Index into passes_, or -1 for a draw made before any pass.
    r.pass = int(passes_.size()) - 1;
    batches_.push_back(std::move(r));
}

void NullRenderDevice::DrawOverlay(const DrawList2D& list) {
    stats_.overlayCommands += int(list.commands.size());
    overlayVertices_ += int(list.vertices.size());
}

void NullRenderDevice::EndFrame() {
    ++stats_.frames;
}

}  // namespace engine
