#pragma once
// The records behind a result export: the query's events turned into CSV or
// JSON bytes that the box sends as a response body.
// - ExportCounter: rows handed to the encoder so far; atomic, readable from
//   any thread.
// - ExportState: one export's reader, encoder and actions. Used by the one
//   thread that reads the bytes, and by its destruction: an export dropped
//   before its end cancels the query, then tells `finish` of a cancellation.
//   `finish` hears the outcome exactly once in every life of an export.
// - ExportBytes: the byte stream handed out, over one shared ExportState.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TolvanCore/export/ExportEncoder.h"
#include "TolvanDaemon/database/QueryEvents.h"

namespace tolvan {

class ExportCounter {
public:
    void add(std::int64_t rows) noexcept { value_.fetch_add(rows, std::memory_order_relaxed); }
    std::int64_t value() const noexcept { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> value_{0};
};

class ExportState {
public:
    ExportState(QueryEvents events, ExportEncoder encoder, std::shared_ptr<ExportCounter> counter,
                std::function<void()> cancel, std::function<void(std::exception_ptr)> finish,
                std::optional<std::string> header);
    ~ExportState();
    ExportState(const ExportState&) = delete;
    ExportState& operator=(const ExportState&) = delete;

    // The events have ended, normally (null) or with an error: sets `done`
    // and tells `finish`. Later calls change nothing.
    void end(std::exception_ptr error);

    QueryEvents events;
    ExportEncoder encoder;
    std::shared_ptr<ExportCounter> counter;
    std::function<void()> cancel;  // stops the query; callable from any thread
    std::function<void(std::exception_ptr)> finish;
    std::optional<std::string> header;  // sent once before any row, then cleared
    bool done = false;
};

struct ExportBytes {
    std::shared_ptr<ExportState> state;
};

}  // namespace tolvan
