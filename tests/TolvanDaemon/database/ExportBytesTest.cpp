/*
 * Runs an export's state over scripted query events and checks which of its two actions run, in
 * what order and with what error. makeExport wires both actions to a Calls record, and readToEnd
 * plays the consumer: it pulls events, counts rows and reports the end. Tests that read to the end
 * expect a single finish, while the one that drops the state early expects a cancel before it.
 * Calls is read only after the state is released and the session joined.
 */
#include "TolvanDaemon/database/ExportBytes.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/CancellationError.h"
#include "tests/TolvanDaemon/database/ScriptedSession.h"

namespace tolvan {
namespace {

using testing::rowBatch;
using testing::ScriptedSession;

// What the export's two actions saw, in order.
struct Calls {
    std::vector<std::string> order;
    std::exception_ptr finishedWith;
};

// Both actions keep a reference to calls, so calls must outlive the state. The tests declare it
// first and release the state themselves.
std::shared_ptr<ExportState> makeExport(QueryEvents events, Calls& calls) {
    ExportEncoder encoder(ExportFormat::Csv, {"n"});
    // Fetched into a local because the encoder is moved away in the call below.
    auto header = encoder.header();
    return std::make_shared<ExportState>(
        std::move(events), std::move(encoder), std::make_shared<ExportCounter>(),
        [&calls] { calls.order.push_back("cancel"); },
        [&calls](std::exception_ptr error) {
            calls.order.push_back("finish");
            calls.finishedWith = error;
        },
        header);
}

// Reads the body the way the export stream does: batches counted and encoded.
void readToEnd(ExportState& state) {
    state.header.reset();
    try {
        while (auto event = state.events.next()) {
            // The columns event gives no rows here and is skipped. A failed run throws out of
            // next() and lands in the catch below.
            if (auto* rows = event->asRows()) {
                state.counter->add(static_cast<std::int64_t>(rows->rows.size()));
                state.encoder.encodeBatch(rows->rows);
            }
        }
        state.end(nullptr);
    } catch (...) {
        state.end(std::current_exception());
    }
}

TEST(ExportState, BodyReadToTheEndFinishesOnceWithoutError) {
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting(
        {QueryEvent::columns({{"n", "int"}}), rowBatch(0, 500), rowBatch(500, 20), QueryEvent::done({})}));
    Calls calls;
    auto state =
        makeExport(session->run("select", {}, {}, 500, std::chrono::seconds(600), QueryMode::readOnly(), {}), calls);
    // Kept apart because the state is gone by the time the total, 500 + 20 = 520, is checked.
    auto counter = state->counter;
    readToEnd(*state);
    state.reset();
    session->joinAll();
    EXPECT_EQ(calls.order, std::vector<std::string>{"finish"});
    EXPECT_FALSE(calls.finishedWith);
    EXPECT_EQ(counter->value(), 520);
    EXPECT_EQ(session->cancels(), 0);
}

TEST(ExportState, BodyDroppedAfterTheHeaderCancelsThenFinishesWithCancellation) {
    auto session = std::make_shared<ScriptedSession>(
        ScriptedSession::emitting({QueryEvent::columns({{"n", "int"}}), rowBatch(0, 1), QueryEvent::done({})}));
    Calls calls;
    auto state =
        makeExport(session->run("select", {}, {}, 500, std::chrono::seconds(600), QueryMode::readOnly(), {}), calls);
    // Takes only the columns, so a row batch and the done event are still unread when the state
    // goes.
    ASSERT_TRUE(state->events.next()->asColumns());
    state->header.reset();  // the header went out
    state.reset();
    session->joinAll();
    EXPECT_EQ(calls.order, (std::vector<std::string>{"cancel", "finish"}));
    EXPECT_THROW(std::rethrow_exception(calls.finishedWith), CancellationError);
}

TEST(ExportState, FailedQueryFinishesWithItsErrorAndIsNotCancelled) {
    const DBError failure{.sqlstate = "22012", .message = "division by zero"};
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting(
        {QueryEvent::columns({{"n", "int"}}), rowBatch(0, 2)}, std::make_exception_ptr(failure)));
    Calls calls;
    auto state =
        makeExport(session->run("select", {}, {}, 500, std::chrono::seconds(600), QueryMode::readOnly(), {}), calls);
    readToEnd(*state);
    state.reset();
    session->joinAll();
    EXPECT_EQ(calls.order, std::vector<std::string>{"finish"});
    EXPECT_THROW(std::rethrow_exception(calls.finishedWith), DBError);
}

}  // namespace
}  // namespace tolvan
