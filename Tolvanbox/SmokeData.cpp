/*
 * Points the four XDG base folders at subfolders of one smoke folder through the process
 * environment, so later lookups land there. The destructor leaves those variables set.
 */
#include "Tolvanbox/SmokeData.h"

#include <stdlib.h>

#include <cstdio>
#include <string>
#include <system_error>

namespace tolvan::ui {

SmokeData::SmokeData() {
    const char* walk = std::getenv("TOLVAN_SMOKE");
    if (walk == nullptr || *walk == '\0') return;
    std::filesystem::path folder;
    if (const char* given = std::getenv("TOLVAN_SMOKE_DATA"); given != nullptr && *given != '\0') {
        // XDG paths must be absolute: started in /tmp, the value walk gives
        // XDG_DATA_HOME=/tmp/walk/data.
        folder = std::filesystem::absolute(given);
    } else {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "tolvan-smoke-XXXXXX").string();
        if (error || ::mkdtemp(pattern.data()) == nullptr) {
            std::fputs("tolvanbox: cannot make a folder for the smoke walk's data\n", stderr);
            // Going on would leave the person's own folders in use.
            std::_Exit(1);
        }
        // mkdtemp has filled in the X's in place, so pattern now holds the real name.
        folder = pattern;
        temporary_ = folder;
    }
    // The box's data folder, the settings and the caches all follow these.
    for (const auto& [variable, sub] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                        std::pair{"XDG_CACHE_HOME", "cache"}, std::pair{"XDG_STATE_HOME", "state"}}) {
        std::error_code error;
        std::filesystem::create_directories(folder / sub, error);
        ::setenv(variable, (folder / sub).c_str(), 1);
    }
}

SmokeData::~SmokeData() {
    // Unset when TOLVAN_SMOKE_DATA named the folder, which therefore stays on disk.
    if (!temporary_) return;
    std::error_code ignored;
    std::filesystem::remove_all(*temporary_, ignored);
}

}  // namespace tolvan::ui
