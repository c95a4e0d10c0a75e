#pragma once
// The line under a query card's editor: what the shown result is (the last
// rows of a result run to its end, a result still filling, a failure, rows and
// time, a write previewed and rolled back), or how to run when there is none.
// Parts are joined by " · "; row counts use the locale's grouping. Pure; GUI
// thread only (it reads the default locale).

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "TolvanCore/query/ResultState.h"
#include "TolvanCore/query/TailPage.h"

namespace tolvan::ui {

struct QueryStatusLine {
    // The command tag of a result the card cancelled while it ran.
    static constexpr const char* kCancelledTag = "cancelled";

    struct Inputs {
        const TailPage* tail = nullptr;
        const ResultState* state = nullptr;
        std::int64_t bufferedRows = 0;
        bool previewed = false;  // the result ran as a write preview
        bool gridHasColumns = false;
        QString runKey;  // the key text of the run command, "Ctrl+Enter"
    };

    static QString text(const Inputs& in);
    // "First 100,000 rows, stopped here", "First 730,565 rows, stopped at the
    // box's 100 MiB memory limit" or "42 rows".
    static QString rowText(const ResultState::Complete& complete);
};

}  // namespace tolvan::ui
