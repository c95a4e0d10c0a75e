#pragma once
// Reading a result export: the run's first event decides whether an export
// starts at all, and each later read turns the next row batch into one chunk
// of the file. The consumer's pace is the pace of the database: a batch is
// taken from the run only when the consumer asks for the next chunk, and each
// batch taken hands its credit back. One consumer thread per export.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TolvanCore/export/ExportFormat.h"
#include "TolvanDaemon/database/ExportBytes.h"
#include "TolvanDaemon/database/QueryEvents.h"

namespace tolvan {

struct ExportStream {
    // What the end of an export leaves in its history entry.
    struct Outcome {
        std::optional<std::int64_t> rowCount;  // absent when the export failed
        std::optional<std::string> error;      // the failure's message
        bool truncated = false;                // stopped: cancelled or out of time
        bool operator==(const Outcome&) const = default;
    };

    // Waits for the run's first event. A column list starts the export: the
    // answer's first chunk is the header. A failure of the run, or a run that
    // ends or sends rows before its columns, ends the export at once (finish
    // hears the error) and is thrown as a DaemonError ("the query returned
    // nothing" for the latter). `finish` runs exactly once in every life of
    // the export, after the run's events are closed, so the session is idle
    // when it hears.
    static ExportBytes begin(QueryEvents events, ExportFormat format, std::shared_ptr<ExportCounter> counter,
                             std::function<void()> cancel, std::function<void(std::exception_ptr)> finish);

    // The next chunk, none at the end. Never an empty chunk. A failure of the
    // run is thrown as a DaemonError once; every later call answers the end.
    static std::optional<std::string> next(ExportBytes& bytes);

    // The history's view of an ending (null: the run's last row went out).
    static Outcome outcome(std::exception_ptr error, std::int64_t rows);

    // Whether the error means the connection itself failed (a database error
    // without a sqlstate): its session must be closed, not reused.
    static bool breaksSession(std::exception_ptr error);
};

}  // namespace tolvan
