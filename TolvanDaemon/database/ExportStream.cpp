/*
 * Turns a query's events into the chunks of an export body. `begin` reads the first event for the
 * column names and moves the reader into a shared state; each `next` then gives the header, an
 * encoded batch or the footer, and finally nothing. When reading fails, `finish` hears the raw
 * error and the caller gets it wrapped. `outcome` and `breaksSession` sort such errors.
 */
#include "TolvanDaemon/database/ExportStream.h"

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/CancellationError.h"

namespace tolvan {

ExportBytes ExportStream::begin(QueryEvents events, ExportFormat format, std::shared_ptr<ExportCounter> counter,
                                std::function<void()> cancel, std::function<void(std::exception_ptr)> finish) {
    std::optional<QueryEvent> first;
    try {
        first = events.next();
    } catch (...) {
        // `finish` gets the unwrapped error because `breaksSession` recognises only a DBError.
        const auto error = std::current_exception();
        if (finish) finish(error);
        throw DaemonError::wrapping(error);
    }
    if (!first || !first->asColumns()) {
        // Close the run before the session goes back, so no late cancel can
        // reach its next user.
        events.close();
        const auto nothing = DaemonError::invalid("the query returned nothing");
        if (finish) finish(std::make_exception_ptr(nothing));
        throw nothing;
    }
    std::vector<std::string> names;
    for (const auto& column : first->asColumns()->columns) names.push_back(column.name);
    ExportEncoder encoder(format, std::move(names));
    // Taken now, as the next statement moves the encoder away.
    auto header = encoder.header();
    auto state = std::make_shared<ExportState>(std::move(events), std::move(encoder),
                                               counter ? std::move(counter) : std::make_shared<ExportCounter>(),
                                               std::move(cancel), nullptr, std::move(header));
    // The state ends before its members go: its events are closed here first,
    // so a stream cut short is stopped while the session is still this
    // export's.
    state->finish = [raw = state.get(), finish = std::move(finish)](std::exception_ptr error) {
        // The pointer is raw because the state owns this closure; a shared one would keep the
        // state alive forever.
        raw->events.close();
        if (finish) finish(std::move(error));
    };
    return ExportBytes{std::move(state)};
}

std::optional<std::string> ExportStream::next(ExportBytes& bytes) {
    ExportState& state = *bytes.state;
    if (state.header) {
        std::string header = std::move(*state.header);
        state.header.reset();
        return header;
    }
    // `done` is set before the footer goes out, so the call after the footer stops here.
    if (state.done) return std::nullopt;
    try {
        while (auto event = state.events.next()) {
            const auto* batch = event->asRows();
            if (!batch) continue;
            state.counter->add(static_cast<std::int64_t>(batch->rows.size()));
            std::string chunk = state.encoder.encodeBatch(batch->rows);
            // A batch that encodes to nothing is counted, but reading goes on.
            if (!chunk.empty()) return chunk;
        }
    } catch (...) {
        const auto error = std::current_exception();
        state.end(error);
        throw DaemonError::wrapping(error);
    }
    state.end(nullptr);
    std::string footer = state.encoder.footer();
    if (footer.empty()) return std::nullopt;
    return footer;
}

// A cancellation after 1200 rows gives rowCount 1200, truncated and no error; other failures give
// only their message.
ExportStream::Outcome ExportStream::outcome(std::exception_ptr error, std::int64_t rows) {
    if (!error) return {.rowCount = rows};
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return {.rowCount = rows, .truncated = true};
    } catch (const DBError& e) {
        if (e.isCanceled()) return {.rowCount = rows, .truncated = true};
    } catch (const DaemonError& e) {
        if (e.code() == ErrorCode::Database && e.apiError().sqlstate == "57014")
            return {.rowCount = rows, .truncated = true};
    } catch (...) {}
    // Also reached by a DBError or DaemonError that matched a handler but was no cancellation.
    return {.error = DaemonError::wrapping(error).apiError().message};
}

bool ExportStream::breaksSession(std::exception_ptr error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const DBError& e) {
        // With a sqlstate the server answered, so the connection still works.
        return !e.sqlstate;
    } catch (...) {
        return false;
    }
}

}  // namespace tolvan
