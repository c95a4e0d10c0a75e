#pragma once
// Why a copy of grid rows was refused before anything was fetched: too many
// rows to fetch again, or rows that are gone with no way to fetch them. Its
// message is the sentence shown to the user. A plain value; any thread.

#include <QString>

namespace tolvan::ui {

struct GridCopyError {
    QString message;
    bool operator==(const GridCopyError&) const = default;
};

}  // namespace tolvan::ui
