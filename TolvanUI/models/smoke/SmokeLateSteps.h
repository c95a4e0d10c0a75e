#pragma once
// The walk's last four steps: the log read, an SQLite file queried, the
// palette opened and closed, and the Settings window opened from the app
// menu and closed. GUI thread only, as the walk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <QCoroTask>

namespace tolvan::ui {

class SmokeSteps;
class SmokeWalk;

class SmokeLateSteps {
public:
    // `first` found the root the log is read in.
    SmokeLateSteps(SmokeWalk& walk, const SmokeSteps& first);
    SmokeLateSteps(const SmokeLateSteps&) = delete;
    SmokeLateSteps& operator=(const SmokeLateSteps&) = delete;

    // The statement the query step runs on a table.
    static std::string selectStatement(std::string_view table);
    // The first entry below `folder`, depth first and skipping hidden ones,
    // with an SQLite extension; none when there is none or the folder cannot
    // be read.
    static std::optional<std::filesystem::path> findSQLiteFile(const std::filesystem::path& folder);

    QCoro::Task<> gitLogStep();
    QCoro::Task<> sqliteQueryStep();
    QCoro::Task<> paletteStep();
    QCoro::Task<> settingsStep();

private:
    SmokeWalk& walk_;
    const SmokeSteps& first_;
};

}  // namespace tolvan::ui
