#pragma once
// Points HOME and the XDG data, configuration, cache and runtime folders of
// this process, and so of the programs it starts, at fresh folders under
// `dir` ("home", "own-data", "own-config", "own-cache", "runtime"), so that
// what a test runs never reads or writes the person's own. The variables go
// back to what they were when it ends: a later test of the same process
// would otherwise be handed a home its folder's removal took away.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/io/AtomicFile.h"

namespace tolvan::testing {

class OwnFolders {
public:
    explicit OwnFolders(const std::filesystem::path& dir) {
        const struct {
            const char* variable;
            const char* folder;
        } folders[] = {{"HOME", "home"},
                       {"XDG_DATA_HOME", "own-data"},
                       {"XDG_CONFIG_HOME", "own-config"},
                       {"XDG_CACHE_HOME", "own-cache"},
                       {"XDG_RUNTIME_DIR", "runtime"}};
        for (const auto& f : folders) {
            const char* before = ::getenv(f.variable);
            saved_.emplace_back(f.variable, before ? std::optional<std::string>(before) : std::nullopt);
            ensureDirectory(dir / f.folder, 0700);
            ::setenv(f.variable, (dir / f.folder).c_str(), 1);
        }
    }
    ~OwnFolders() {
        for (const auto& [variable, before] : saved_) {
            if (before) ::setenv(variable.c_str(), before->c_str(), 1);
            else ::unsetenv(variable.c_str());
        }
    }
    OwnFolders(const OwnFolders&) = delete;
    OwnFolders& operator=(const OwnFolders&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tolvan::testing
