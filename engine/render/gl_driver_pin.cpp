#include "engine/render/gl_driver_pin.h"

#ifdef __EMSCRIPTEN__
namespace engine {
// The browser owns its GL driver.
void PinGlDriver() {}
}  // namespace engine
#else
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

bool IsDriver(const char* path) {
    return std::strstr(path, "_dri.so") || std::strstr(path, "libgallium") ||
           std::strstr(path, "libLLVM");
}

}  // namespace

void PinGlDriver() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && IsDriver(info->dlpi_name))
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD only takes another reference; RTLD_NODELETE makes the library stay
    // mapped after its last dlclose. The handle is dropped on purpose.
    for (const std::string& path : drivers)
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace engine
#endif
