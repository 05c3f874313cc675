#pragma once
// Draws a clip, as loaded back from its file and played by an animator, as a strip of
// figures: seen from the character's right on the top row, from the front below.
#include <string>

namespace clips {

// `clip` is a resource name ("Anim/run"); a clip whose tracks drive "." is drawn on a small
// stand-in gun. Returns false when the clip cannot be loaded or the file not written.
bool PreviewClip(const std::string& clip, const std::string& pngPath, int frames = 8);

}  // namespace clips
