#pragma once
namespace engine {
// Makes AudioSource and AudioListener creatable by name from templates.
void RegisterAudioComponents();
}  // namespace engine
