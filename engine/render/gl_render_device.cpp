/*
 * Draws frames through OpenGL: instanced meshes, a sky and a 2D overlay, with read-back of the
 * result. CreateGlRenderDevice returns a device only after Init has built its programs and shared
 * objects. A frame runs from BeginFrame through BeginPass for each view, where DrawSky and Draw
 * use the stored pass, to DrawOverlay and EndFrame. Meshes and textures are cached by id, uploaded
 * again when their version changes, and released by a periodic sweep once their owners are gone.
 */
#include "engine/render/gl_render_device.h"

#include <SDL.h>
#include "engine/render/gl_api.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_shaders.h"

namespace engine {
namespace {

GLenum ToGl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    // Reached only by a value outside the enum.
    return GL_ONE;
}

// Interleaved layout of a mesh's vertex buffer: 12 + 12 + 8 + 4 = 36 bytes. MeshFor describes
// these fields to GL, so a changed type or count must be changed there too.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

// GL names belong to a context, so the one used for Init must be current for later calls, the
// destructor included.
class GlRenderDevice final : public RenderDevice {
public:
    explicit GlRenderDevice(bool gles) : gles_(gles) {}
    ~GlRenderDevice() override;

    bool Init();
    const char* Name() const override { return gles_ ? "gles3" : "gl33"; }
    bool IsNull() const override { return false; }
    void BeginFrame(int width, int height) override;
    void BeginPass(const PassDesc& pass) override;
    void DrawSky(const SkyParams& sky) override;
    void Draw(const DrawBatch& batch) override;
    void DrawOverlay(const DrawList2D& list) override;
    void EndFrame() override;
    void Flush() override { glFlush(); }
    void Finish() override { glFinish(); }
    bool ReadPixels(Image& out) override;

private:
    struct GpuMesh {
        // Weak, so the cache never keeps a mesh alive; FreeUnused looks for it to expire.
        std::weak_ptr<Mesh> owner;
        // The version last uploaded. It starts at 0, so a mesh must carry another number to get
        // its first upload.
        uint32_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<Image> owner;
        uint32_t version = 0;
        GLuint texture = 0;
    };
    // Locations in one linked program. A uniform the linker dropped from a variant is -1, which
    // glUniform calls ignore, so callers set them without asking which variant it is.
    struct SurfaceUniforms {
        GLint viewProj, outline, outlineFromCenter, texture, cameraPos, toLight, lightColor,
            ambientSky, ambientGround, fog, fogColor, alphaCutoff, premultiply;
    };
    struct Surface {
        GLuint program = 0;
        SurfaceUniforms u{};
    };

    GpuMesh* MeshFor(const MeshPtr& mesh);
    void Upload(GpuMesh& gpu, const Mesh& mesh);
    GLuint TextureFor(const ImagePtr& image);
    void BindTexture(const ImagePtr& image, bool repeat);
    bool InitSurface(Surface& surface, unsigned variant);
    const Surface& SurfaceFor(const DrawBatch& batch) const;
    void ApplyState(const Surface& surface, const PipelineState& s);
    void FreeUnused();

    bool gles_;
    Surface surfaces_[gl_shaders::kSurfaceVariants];  // by gl_shaders::SurfaceFeature bits
    GLuint sky_ = 0, overlay_ = 0;
    GLint skyInvViewProj_ = -1, skyCamera_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyBottom_ = -1,
          skyExponent_ = -1;
    GLint overlayScreen_ = -1, overlayTexture_ = -1;
    GLuint instanceVbo_ = 0;
    // Holds no attributes; core GL still wants a vertex array bound when DrawSky draws.
    GLuint emptyVao_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
    // One white pixel, which leaves colours unchanged when multiplied; it stands in when there is
    // no usable image.
    GLuint white_ = 0;
    // The four names lie side by side, so one GL call can create or delete them together.
    GLuint samplers_[2][2] = {};  // [repeat][linear]
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    // Copied by BeginPass; the sky, the variant choice and the fog range read it until the next
    // pass.
    PassDesc pass_;
    int frameWidth_ = 0, frameHeight_ = 0;
};

// Also runs after an Init that stopped halfway: names never created are still 0, and GL's delete
// calls ignore 0.
GlRenderDevice::~GlRenderDevice() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_)
        glDeleteTextures(1, &t.texture);
    glDeleteTextures(1, &white_);
    glDeleteSamplers(4, &samplers_[0][0]);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &overlayVbo_);
    glDeleteBuffers(1, &overlayIbo_);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    for (Surface& s : surfaces_)
        glDeleteProgram(s.program);
    glDeleteProgram(sky_);
    glDeleteProgram(overlay_);
}

// Links one variant and looks up its locations, which have to be fetched per program because the
// linker numbers each one separately.
bool GlRenderDevice::InitSurface(Surface& surface, unsigned variant) {
    const std::string defines = gl_shaders::SurfaceDefines(variant);
    surface.program = gl::LinkProgram(gl_shaders::kSurfaceVertex, gl_shaders::kSurfaceFragment,
                                      gles_, "surface", defines.c_str());
    if (!surface.program) return false;
    auto u = [&](const char* name) { return glGetUniformLocation(surface.program, name); };
    // Filled by position: this order must match the fields of SurfaceUniforms, or values go to the
    // wrong uniforms with no compile error.
    surface.u = {u("u_viewProj"),      u("u_outline"), u("u_outlineFromCenter"), u("u_texture"),
                 u("u_cameraPos"),     u("u_toLight"), u("u_lightColor"),        u("u_ambientSky"),
                 u("u_ambientGround"), u("u_fog"),     u("u_fogColor"),          u("u_alphaCutoff"),
                 u("u_premultiply")};
    return true;
}

// Builds what lasts for the device's lifetime. On false the device is unusable, and its destructor
// releases whatever was made.
bool GlRenderDevice::Init() {
    for (unsigned v = 0; v < gl_shaders::kSurfaceVariants; ++v)
        if (!InitSurface(surfaces_[v], v)) return false;
    sky_ = gl::LinkProgram(gl_shaders::kSkyVertex, gl_shaders::kSkyFragment, gles_, "sky");
    overlay_ =
        gl::LinkProgram(gl_shaders::kOverlayVertex, gl_shaders::kOverlayFragment, gles_, "overlay");
    if (!sky_ || !overlay_) return false;

    skyInvViewProj_ = glGetUniformLocation(sky_, "u_invViewProj");
    skyCamera_ = glGetUniformLocation(sky_, "u_cameraPos");
    skyTop_ = glGetUniformLocation(sky_, "u_top");
    skyHorizon_ = glGetUniformLocation(sky_, "u_horizon");
    skyBottom_ = glGetUniformLocation(sky_, "u_bottom");
    skyExponent_ = glGetUniformLocation(sky_, "u_exponent");
    overlayScreen_ = glGetUniformLocation(overlay_, "u_screen");
    overlayTexture_ = glGetUniformLocation(overlay_, "u_texture");

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glGenBuffers(1, &overlayIbo_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    // The vertex array remembers its index buffer, so DrawOverlay gets this one back by binding
    // overlayVao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // Overlay colours stay as four floats, unlike the packed bytes of mesh vertices.
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter needs mipmaps; without this the single-level texture would be
    // incomplete when used without a sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Wrap and filter live in samplers rather than textures, so one image can repeat on a mesh and
    // clamp in the overlay. No filter here uses mipmaps, as TextureFor uploads level 0 only.
    glGenSamplers(4, &samplers_[0][0]);
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (int linear = 0; linear < 2; ++linear) {
            const GLuint s = samplers_[repeat][linear];
            const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
        }
    }
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front
    // Equal depth must pass: the sky lies at the far plane, the same depth a cleared buffer holds.
    glDepthFunc(GL_LEQUAL);
    // Reports the oldest pending error, so one raised in this context before Init fails it too.
    return glGetError() == GL_NO_ERROR;
}

void GlRenderDevice::BeginFrame(int width, int height) {
    ResetFrameStats();
    frameWidth_ = width;
    frameHeight_ = height;
    // Clears obey the scissor and the write masks, and the sky and overlay leave depth writes off.
    // Without these resets the clear below could miss pixels or leave old depth in place.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Starts one camera's view: stores the pass, clears its rectangle as asked and hands the view's
// values to the surface programs. DrawSky and Draw depend on it having run.
void GlRenderDevice::BeginPass(const PassDesc& pass) {
    ++stats_.passes;
    pass_ = pass;
    glViewport(pass.x, pass.y, pass.width, pass.height);
    GLbitfield mask = 0;
    if (pass.clearColor) {
        const Color& c = pass.clearColorValue;
        glClearColor(c.r, c.g, c.b, 1.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) {
        // The previous pass may have ended with depth writes off, and then the depth clear would
        // do nothing.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask) {
        // Clears obey the scissor, not the viewport: limit them to this camera's rectangle.
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.x, pass.y, pass.width, pass.height);
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
    }

    // View is applied first, then projection, because vectors are multiplied on the right.
    const Mat4 viewProj = pass.projection * pass.view;
    const LightingParams& l = pass.lighting;
    // Uniform values belong to a program, so each variant gets its own copy. Draw can then switch
    // variants within the pass without sending them again.
    for (const Surface& s : surfaces_) {
        const SurfaceUniforms& u = s.u;
        glUseProgram(s.program);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj.m[0][0]);
        glUniform3f(u.cameraPos, pass.cameraPosition.x, pass.cameraPosition.y,
                    pass.cameraPosition.z);
        glUniform3f(u.toLight, l.toLight.x, l.toLight.y, l.toLight.z);
        glUniform3f(u.lightColor, l.lightColor.r, l.lightColor.g, l.lightColor.b);
        glUniform3f(u.ambientSky, l.ambientSky.r, l.ambientSky.g, l.ambientSky.b);
        glUniform3f(u.ambientGround, l.ambientGround.r, l.ambientGround.g, l.ambientGround.b);
        glUniform3f(u.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
        glUniform1i(u.texture, 0);
    }
}

// Fills the pixels still at far depth. Drawn after solid meshes it shades only the gaps; blended
// ones belong after it, or it would paint over those that wrote no depth.
void GlRenderDevice::DrawSky(const SkyParams& sky) {
    ++stats_.skies;
    const Mat4 invViewProj = (pass_.projection * pass_.view).Inverse();
    glEnable(GL_DEPTH_TEST);  // at the far plane: it passes only where nothing was drawn
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_);
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, &invViewProj.m[0][0]);
    glUniform3f(skyCamera_, pass_.cameraPosition.x, pass_.cameraPosition.y, pass_.cameraPosition.z);
    glUniform3f(skyTop_, sky.top.r, sky.top.g, sky.top.b);
    glUniform3f(skyHorizon_, sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform3f(skyBottom_, sky.bottom.r, sky.bottom.g, sky.bottom.b);
    // An exponent of zero or less is replaced by 1.
    glUniform1f(skyExponent_, sky.exponent > 0 ? sky.exponent : 1.0f);
    glBindVertexArray(emptyVao_);
    // One triangle with no vertex data: the vertex shader has to derive its corners from the
    // vertex index.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Packs the mesh's separate arrays into GpuVertex form and replaces both buffers. The number of
// positions decides the vertex count; shorter arrays are filled up with an up normal, zero uv and
// white. With 4 positions and 3 colours, the last vertex is white.
void GlRenderDevice::Upload(GpuMesh& gpu, const Mesh& mesh) {
    ++stats_.meshUploads;
    std::vector<GpuVertex> vertices(mesh.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        GpuVertex& v = vertices[i];
        const Vec3& p = mesh.positions[i];
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::Up();
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        v = {{p.x, p.y, p.z},
             {n.x, n.y, n.z},
             {uv.x, uv.y},
             {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    // Must come before the index buffer is bound: that binding is stored in the current vertex
    // array and would otherwise alter another mesh's.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = GLsizei(mesh.indices.size());
    gpu.version = mesh.version;
}

// Finds or creates the GPU copy and brings it up to date. The pointer survives later insertions,
// since the map keeps its elements in place, but not the sweep in FreeUnused.
GlRenderDevice::GpuMesh* GlRenderDevice::MeshFor(const MeshPtr& mesh) {
    auto [it, added] = meshes_.try_emplace(mesh->id);
    GpuMesh& gpu = it->second;
    if (added) {
        gpu.owner = mesh;
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(3);
        // Normalized, so the shader reads byte 255 as 1.0.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        // Per-instance attributes all read the one stream buffer refilled before each draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const GLsizei istride = sizeof(InstanceData);
        // A matrix attribute takes one location per column, here 4 to 7. Column 2 starts 2 * 16 =
        // 32 bytes into the model matrix.
        for (int col = 0; col < 4; ++col) {
            glEnableVertexAttribArray(4 + col);
            glVertexAttribPointer(
                4 + col, 4, GL_FLOAT, GL_FALSE, istride,
                reinterpret_cast<void*>(offsetof(InstanceData, model) + sizeof(float) * 4 * col));
            // Advances once per instance instead of once per vertex.
            glVertexAttribDivisor(4 + col, 1);
        }
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(InstanceData, color)));
        glVertexAttribDivisor(8, 1);
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(InstanceData, emission)));
        glVertexAttribDivisor(9, 1);
    }
    if (gpu.version != mesh->version) Upload(gpu, *mesh);
    return &gpu;
}

// Returns a texture name that can be bound in any case: a missing, empty or short image gives the
// white pixel. A 2 x 2 image needs 2 * 2 * 4 = 16 bytes; checking this keeps glTexImage2D from
// reading past the end.
GLuint GlRenderDevice::TextureFor(const ImagePtr& image) {
    // Comes before the checks below, which read the size and pixels that loading may still be
    // filling in.
    if (image) image->WaitForPixels();
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->pixels.size() < size_t(image->width) * size_t(image->height) * 4)
        return white_;
    auto [it, added] = textures_.try_emplace(image->id);
    GpuTexture& gpu = it->second;
    if (added) {
        gpu.owner = image;
        glGenTextures(1, &gpu.texture);
    }
    if (gpu.version != image->version) {
        ++stats_.textureUploads;
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image->pixels.data());
        gpu.version = image->version;
    }
    return gpu.texture;
}

// Selects unit 0 first, because TextureFor may bind a texture of its own while uploading, and that
// must not disturb another unit.
void GlRenderDevice::BindTexture(const ImagePtr& image, bool repeat) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(image));
    const bool linear = !image || image->linearFilter;
    glBindSampler(0, samplers_[repeat ? 1 : 0][linear ? 1 : 0]);
}

// Sets each of these states both ways, so a draw doesn't depend on what the last one left. The
// surface's program must already be in use, since glUniform writes to the current program.
void GlRenderDevice::ApplyState(const Surface& surface, const PipelineState& s) {
    if (s.zTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (s.blends()) {
        glEnable(GL_BLEND);
        glBlendFunc(ToGl(s.srcBlend), ToGl(s.dstBlend));
    } else {
        glDisable(GL_BLEND);
    }
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    const SurfaceUniforms& u = surface.u;
    glUniform1f(u.alphaCutoff, s.alphaCutoff);
    glUniform1f(u.premultiply, s.premultiply ? 1.0f : 0.0f);
    glUniform1f(u.outline, s.outlineWidth);
    glUniform2f(u.fog, pass_.lighting.fogStart, pass_.lighting.fogEnd);
}

// Builds the variant's index from feature bits: a lit, textured batch without fog or alpha test
// gets kSurfaceTextured | kSurfaceLit. A negative cutoff means no alpha test, and fog needs both
// the pass and the material to ask for it.
const GlRenderDevice::Surface& GlRenderDevice::SurfaceFor(const DrawBatch& batch) const {
    const PipelineState& s = batch.state;
    unsigned v = 0;
    if (s.alphaCutoff >= 0) v |= gl_shaders::kSurfaceAlphaTest;
    // Without a texture the white one would be sampled: the colour alone is the same.
    if (batch.texture) v |= gl_shaders::kSurfaceTextured;
    if (s.shading == Shading::Lit) v |= gl_shaders::kSurfaceLit;
    if (pass_.lighting.fog && s.fog) v |= gl_shaders::kSurfaceFog;
    return surfaces_[v];
}

// Draws the batch's instances in one call; a batch without a mesh, instances or indices is skipped
// before it touches the statistics.
void GlRenderDevice::Draw(const DrawBatch& batch) {
    if (!batch.mesh || batch.instanceCount == 0 || batch.mesh->indices.empty()) return;
    GpuMesh* gpu = MeshFor(batch.mesh);
    ++stats_.drawCalls;
    stats_.instances += int(batch.instanceCount);
    // 36 indices drawn 10 times count as 36 / 3 * 10 = 120 triangles.
    stats_.triangles += int(gpu->indexCount / 3 * GLsizei(batch.instanceCount));
    const Surface& surface = SurfaceFor(batch);
    glUseProgram(surface.program);
    ApplyState(surface, batch.state);
    glUniform1f(surface.u.outlineFromCenter, batch.mesh->convexAroundOrigin ? 1.0f : 0.0f);
    BindTexture(batch.texture, true);
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Replaces the whole store, so draws already queued keep the instances they were given. The
    // mesh's vertex array refers to this buffer by name and sees the new contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.instanceCount * sizeof(InstanceData)),
                 batch.instances, GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                            GLsizei(batch.instanceCount));
    glBindVertexArray(0);
}

// Draws the interface over the full frame, whatever rectangle the last pass used. It uploads the
// list once and then walks the commands in order, since later ones must cover earlier ones.
void GlRenderDevice::DrawOverlay(const DrawList2D& list) {
    if (list.commands.empty() || frameWidth_ <= 0 || frameHeight_ <= 0) return;
    glViewport(0, 0, frameWidth_, frameHeight_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha in, and the frame's alpha still means coverage afterwards.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay_);
    glUniform2f(overlayScreen_, float(frameWidth_), float(frameHeight_));
    glUniform1i(overlayTexture_, 0);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(Vertex2D)),
                 list.vertices.data(), GL_STREAM_DRAW);
    // Goes to overlayIbo_, which came with the vertex array bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    for (const DrawCommand2D& cmd : list.commands) {
        // Skips empty commands and those reaching past the index array. The sum is taken in size_t
        // so it can't wrap at 32 bits.
        if (cmd.indexCount == 0 || size_t(cmd.firstIndex) + cmd.indexCount > list.indices.size())
            continue;
        if (cmd.clip[2] >= 0) {
            // Rounds outward so partly covered pixels are kept: x 10.4 with width 5.2 ends at
            // 15.6, giving columns 10 to 16 and w = 6.
            const int x = int(std::floor(cmd.clip[0]));
            const int w = std::max(0, int(std::ceil(cmd.clip[0] + cmd.clip[2])) - x);
            const int top = int(std::floor(cmd.clip[1]));
            const int h = std::max(0, int(std::ceil(cmd.clip[1] + cmd.clip[3])) - top);
            if (w == 0 || h == 0) continue;
            glEnable(GL_SCISSOR_TEST);
            // In a frame 960 high, a clip with top 100 and height 50 starts at row 960 - 150 =
            // 810.
            glScissor(x, frameHeight_ - (top + h), w, h);  // GL counts rows from the bottom
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        BindTexture(cmd.texture, false);
        ++stats_.overlayCommands;
        // With an index buffer bound, the pointer is a byte offset: firstIndex 6 means 24.
        glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(cmd.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Deletes the GPU copies whose mesh or image no longer exists. Dropping the last reference makes
// no GL call itself, so the memory is held until this sweep.
void GlRenderDevice::FreeUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // Erasing invalidates this iterator; the returned one is the next entry.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderDevice::EndFrame() {
    // A bound sampler overrides the texture's own settings, so leaving it would affect other code
    // that draws with unit 0.
    glBindSampler(0, 0);
    glUseProgram(0);
    // Sweeping every frame would cost a walk of every map for nothing most of the time.
    if (++stats_.frames % 30 == 0) FreeUnused();
}

// Copies the whole frame into the image with the top row first, while GL delivers the bottom row
// first: at height 3, output row 0 is GL row 2. On failure the image is left untouched.
bool GlRenderDevice::ReadPixels(Image& out) {
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return false;
    const int w = frameWidth_, h = frameHeight_;
    std::vector<uint8_t> flipped(size_t(w) * size_t(h) * 4);
    // Rows follow one another without padding, which the copy below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.width = w;
    out.height = h;
    out.pixels.resize(flipped.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.pixels[size_t(y) * row], &flipped[size_t(h - 1 - y) * row], row);
    // Blending leaves partial alpha in the frame; a screenshot is opaque.
    for (size_t i = 3; i < out.pixels.size(); i += 4)
        out.pixels[i] = 255;
    // Tells TextureFor to upload again if this image is also drawn as a texture.
    ++out.version;
    return true;
}

}  // namespace

// Returns null, with a log line, when no device can be made. The caller must have made a context
// current first; this function creates none.
std::unique_ptr<RenderDevice> CreateGlRenderDevice(bool gles) {
    if (!SDL_GL_GetCurrentContext()) {
        Log("GL device: no GL context is current; nothing will be drawn");
        return nullptr;
    }
    // Refuses just one mix: desktop shaders in a GLES context. GLES shaders may still be asked for
    // in a desktop context.
    if (!GlContextIsDesktop() && !gles) {
        Log("GL device: the current context is not desktop GL");
        return nullptr;
    }
    auto device = std::make_unique<GlRenderDevice>(gles);
    if (!device->Init()) {
        Log("GL device: start-up failed; nothing will be drawn");
        return nullptr;
    }
    return device;
}

}  // namespace engine
