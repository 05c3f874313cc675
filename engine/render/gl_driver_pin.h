#pragma once
// Keeps the loaded GL driver libraries in memory until the process ends. GL drivers are
// unloaded when the last context goes; their allocations then look leaked to LeakSanitizer,
// which scans only mapped libraries at exit.
namespace engine {

void PinGlDriver();

}  // namespace engine
