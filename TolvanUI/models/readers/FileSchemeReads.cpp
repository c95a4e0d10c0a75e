/*
 * Shares and limits asynchronous file reads by path. A new path gets an entry in the map and a
 * place in the queue; pump() hands queued paths to fetch() while fewer than kMaxInFlight run, and
 * a finished fetch() frees its slot and pumps again. Further requests for a path with an entry
 * only add a waiter, so one answer serves them all.
 */
#include "TolvanUI/models/readers/FileSchemeReads.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include "TolvanCore/client/TolvanFilesClient.h"

namespace tolvan::ui {

FileSchemeReads::FileSchemeReads(ClientCalls calls, std::string rootId, QObject* parent)
    : QObject(parent), calls_(std::move(calls)), rootId_(std::move(rootId)) {}

FileSchemeReads::~FileSchemeReads() = default;

std::uint64_t FileSchemeReads::read(const QString& path, Done done) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    const std::uint64_t ticket = nextTicket_++;
    auto [entry, fresh] = entries_.try_emplace(path);
    entry->second.waiters.emplace_back(ticket, std::move(done));
    if (fresh) {
        queue_.push_back(path);
        pump();
    }
    return ticket;
}

// An entry whose read has started stays even without waiters, so a new request for that path still
// joins the running read. An unknown ticket changes nothing.
void FileSchemeReads::cancel(std::uint64_t ticket) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        auto& waiters = it->second.waiters;
        const auto found = std::find_if(waiters.begin(), waiters.end(),
                                        [ticket](const auto& waiter) { return waiter.first == ticket; });
        if (found == waiters.end()) continue;
        waiters.erase(found);
        // A read not yet sent is not sent at all; one in flight runs out.
        if (waiters.empty() && !it->second.started) {
            queue_.erase(std::remove(queue_.begin(), queue_.end(), it->first), queue_.end());
            entries_.erase(it);
        }
        return;
    }
}

void FileSchemeReads::pump() {
    while (running_ < kMaxInFlight && !queue_.empty()) {
        // Copied, because pop_front() destroys the queued string while the path is still needed.
        const QString path = queue_.front();
        queue_.pop_front();
        entries_[path].started = true;
        ++running_;
        auto started = fetch(path);
    }
}

QCoro::Task<> FileSchemeReads::fetch(QString path) {
    // The object can be destroyed while the read is awaited. The pointer is null then, and no
    // member may be touched.
    QPointer<FileSchemeReads> self(this);
    auto read = [root = rootId_, file = path.toStdString()](TolvanFilesClient& client) {
        return client.rawFile(root, file);
    };
    const Answer answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    --running_;
    auto node = entries_.extract(path);
    pump();
    if (node.empty()) co_return;
    // Moved out first: an answer may start new reads, even of this path.
    for (auto& [ticket, done] : node.mapped().waiters) {
        if (!self) co_return;  // an answer closed the view
        done(answer);
    }
}

}  // namespace tolvan::ui
