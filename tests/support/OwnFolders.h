#pragma once
// Points HOME and the XDG data, configuration, cache and runtime folders of
// this process, and so of the programs it starts, at fresh folders under
// `dir` ("home", "own-data", "own-config", "own-cache", "runtime"), so that
// what a test runs never reads or writes the person's own.

#include <stdlib.h>

#include <filesystem>

#include "TolvanCore/io/AtomicFile.h"

namespace tolvan::testing {

inline void useOwnFolders(const std::filesystem::path& dir) {
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "home"},
                   {"XDG_DATA_HOME", "own-data"},
                   {"XDG_CONFIG_HOME", "own-config"},
                   {"XDG_CACHE_HOME", "own-cache"},
                   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& f : folders) {
        ensureDirectory(dir / f.folder, 0700);
        ::setenv(f.variable, (dir / f.folder).c_str(), 1);
    }
}

}  // namespace tolvan::testing
