#pragma once
// Where the program keeps its data and settings while the smoke walk runs:
// the folder TOLVAN_SMOKE_DATA names, else a new temporary folder that is
// removed when the program ends. A walk never reads or changes a person's
// own data folder, settings or caches. Made first in main, before anything
// reads the environment's folders.

#include <filesystem>
#include <optional>

namespace tolvan::ui {

class SmokeData {
public:
    // Nothing happens unless TOLVAN_SMOKE has a value.
    SmokeData();
    ~SmokeData();
    SmokeData(const SmokeData&) = delete;
    SmokeData& operator=(const SmokeData&) = delete;

private:
    std::optional<std::filesystem::path> temporary_;
};

}  // namespace tolvan::ui
