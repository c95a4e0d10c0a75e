/*
 * Fetches the update document in two layers. A coroutine hands the exchange to the global thread
 * pool and waits for it, while a blocking loop on the worker sends one request per address until
 * it has a final answer. Each pass checks the address, opens its own transport, and then follows a
 * redirect or returns. Standard exceptions from the transport and unwanted statuses both come back
 * as failure replies.
 */
#include "Tolvanbox/HttpUpdateFeed.h"

#include <optional>

#include <QThreadPool>

#include "TolvanCore/client/TcpTransport.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "TolvanUI/models/settings/UpdateCheck.h"

namespace tolvan::ui {
namespace {

// Set on each request, so three redirects can mean four requests with 15 s each rather than one
// shared limit.
constexpr std::chrono::milliseconds kFeedStepTimeout{15'000};

std::string feedTarget(const QUrl& url) {
    QString target = url.path(QUrl::FullyEncoded);
    if (target.isEmpty()) target = QStringLiteral("/");
    if (url.hasQuery()) target += u'?' + url.query(QUrl::FullyEncoded);
    return target.toStdString();
}

}  // namespace

QCoro::Task<FeedReply> HttpUpdateFeed::fetch(QUrl feed) {
    std::optional<FeedReply> reply;
    // The worker writes through a reference into this coroutine's frame, so the reply is read only
    // after the await below; the address is copied into the task.
    std::function<void()> work = [feed, &reply] { reply = fetchNow(feed); };
    co_await runOnPool(*QThreadPool::globalInstance(), std::move(work));
    co_return std::move(*reply);
}

FeedReply HttpUpdateFeed::fetchNow(const QUrl& feed) {
    QUrl url = feed;
    // Redirects 0, 1 and 2 are followed; a fourth redirect answer falls through to the status
    // check and is reported as an HTTP failure.
    for (int redirects = 0;; ++redirects) {
        // Checked inside the loop so that a redirect's target must pass the same test as the first
        // address.
        if (!UpdateCheck::isUsableFeed(url))
            return FeedReply::failure(QStringLiteral("the feed address is not usable"));
        const bool tls = url.scheme() == u"https";
        const auto port = static_cast<std::uint16_t>(url.port(tls ? 443 : 80));
        HttpResponse response;
        try {
            TcpTransport transport(TcpEndpoint{tls, url.host().toStdString(), port}, nullptr, kMaxFeedBytes);
            HttpRequest request;
            request.target = feedTarget(url);
            request.headers = {{"Accept", "application/json"}};
            request.timeout = kFeedStepTimeout;
            response = transport.perform(request);
        } catch (const std::exception& e) {
            return FeedReply::failure(
                QStringLiteral("cannot reach %1: %2").arg(url.host(), QString::fromUtf8(e.what())));
        }
        const int status = response.status;
        if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
            redirects < kMaxRedirects) {
            // Only to another https address: a redirect never lowers the protection.
            const QUrl next = url.resolved(QUrl(QString::fromStdString(response.header("Location").value_or(""))));
            if (next.scheme() != u"https")
                return FeedReply::failure(QStringLiteral("the feed moved to an address that is not https"));
            url = next;
            continue;
        }
        if (status != 200) return FeedReply::failure(QStringLiteral("%1 answered HTTP %2").arg(url.host()).arg(status));
        return FeedReply::of(QByteArray::fromStdString(response.body));
    }
}

}  // namespace tolvan::ui
