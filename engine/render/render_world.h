#pragma once
// The drawable things of one scene. Render components enter the lists when they become
// active and enabled and leave when they stop being so (or are destroyed), so the renderer
// never walks the scene tree.
#include <algorithm>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class LineRenderer;
class Outline;
class RenderSettings;

class RenderWorld : public SceneSystem {
public:
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<TrailRenderer*> trails;
    std::vector<LineRenderer*> lines;
    std::vector<Outline*> outlines;
    std::vector<RenderSettings*> settings;

    template <class T>
    static void Enlist(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    // Keeps the order of the rest: draw order among equals then does not depend on who left.
    template <class T>
    static void Delist(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }
};

}  // namespace engine
