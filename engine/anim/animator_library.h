#pragma once
// Loads clips and controllers by resource name ("Anim/run" is the file "Anim/run.json" under
// the asset root) and keeps them for the whole run. A missing or malformed file is logged
// once, as one line naming the file and the field, and then reads as null every time, so a
// hundred soldiers sharing a broken controller do not repeat the line. Main thread only.
#include <memory>
#include <string>

#include "engine/anim/anim_clip.h"
#include "engine/anim/animator_controller.h"

namespace engine {

class AnimLibrary {
public:
    static std::shared_ptr<const AnimClip> LoadClip(const std::string& name);
    static std::shared_ptr<const AnimatorController> LoadController(const std::string& name);
    // Forgets every load (and every logged failure); the next load reads the files again.
    static void Clear();
    // "Anim/run" -> "Anim/run.json" (relative to the asset root).
    static std::string FileOf(const std::string& name);
};

}  // namespace engine
