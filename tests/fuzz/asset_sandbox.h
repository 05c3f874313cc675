#pragma once
// A throw-away asset root for one fuzz target: each shipped asset folder is linked in, so
// fuzzed files sit beside the real content, and the folders a target writes into are real
// copies that it may overwrite. The previous root and the template cache come back at the end.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"

namespace fuzz {

class AssetSandbox {
public:
    // `copied` folders (e.g. "tables") are copied; every other top-level folder is linked,
    // or left out when `linkTheRest` is false.
    explicit AssetSandbox(const std::string& name, std::initializer_list<const char*> copied = {},
                          bool linkTheRest = true)
        : previous_(engine::AssetRoot()) {
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(engine::BuildSourceDir()) / "assets";
        root_ = fs::temp_directory_path() / ("pf_fuzz_" + name + "_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& entry : fs::directory_iterator(shipped)) {
            const std::string folder = entry.path().filename().string();
            bool copy = false;
            for (const char* c : copied)
                copy = copy || folder == c;
            if (copy)
                fs::copy(entry.path(), root_ / folder, fs::copy_options::recursive);
            else if (linkTheRest)
                fs::create_directory_symlink(entry.path(), root_ / folder);
        }
        engine::SetAssetRoot(root_);
        engine::Resources::ReleaseAll();
    }
    ~AssetSandbox() {
        engine::Resources::ReleaseAll();
        engine::SetAssetRoot(previous_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    AssetSandbox(const AssetSandbox&) = delete;
    AssetSandbox& operator=(const AssetSandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }

    void Write(const std::string& relative, const std::string& text) const {
        const auto path = root_ / relative;
        // Never write through a link into the shipped content.
        if (std::filesystem::is_symlink(root_ / *std::filesystem::path(relative).begin()))
            throw std::logic_error("fuzz sandbox: " + relative + " is in a linked folder");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    static std::string ReadShipped(const std::string& relative) {
        std::ifstream in(std::filesystem::path(engine::BuildSourceDir()) / "assets" / relative,
                         std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

}  // namespace fuzz
