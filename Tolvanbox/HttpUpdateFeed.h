#pragma once
// Reads the update feed with the box's own HTTP client: https checked
// against the system's certificate authorities, or plain http from this
// computer itself. The exchange runs on a worker thread; the answer comes
// back on the GUI thread. Redirects are followed to https addresses only.

#include "TolvanUI/models/settings/UpdateFeed.h"

namespace tolvan::ui {

class HttpUpdateFeed final : public UpdateFeed {
public:
    // A feed is a small JSON document; anything larger is not one.
    static constexpr std::size_t kMaxFeedBytes = 1024 * 1024;
    static constexpr int kMaxRedirects = 3;

    QCoro::Task<FeedReply> fetch(QUrl feed) override;

    // The blocking exchange, for the worker thread.
    static FeedReply fetchNow(const QUrl& feed);
};

}  // namespace tolvan::ui
