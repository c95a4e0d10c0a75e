#include "TolvanDaemon/database/ExportBytes.h"

#include "TolvanDaemon/database/CancellationError.h"

namespace tolvan {

ExportState::ExportState(QueryEvents events, ExportEncoder encoder, std::shared_ptr<ExportCounter> counter,
                         std::function<void()> cancel, std::function<void(std::exception_ptr)> finish,
                         std::optional<std::string> header)
    : events(std::move(events)),
      encoder(std::move(encoder)),
      counter(std::move(counter)),
      cancel(std::move(cancel)),
      finish(std::move(finish)),
      header(std::move(header)) {}

ExportState::~ExportState() {
    if (!done) {
        // The body was dropped before its end: stop the query first, so the
        // session is idle by the time `finish` hands it back.
        if (cancel) cancel();
        end(std::make_exception_ptr(CancellationError()));
    }
    // The events reader goes with the members, which ends the query stream
    // from the reader's side.
}

void ExportState::end(std::exception_ptr error) {
    if (done) return;
    done = true;
    if (finish) finish(std::move(error));
}

}  // namespace tolvan
