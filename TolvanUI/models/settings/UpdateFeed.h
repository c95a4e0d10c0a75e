#pragma once
// Reads the update feed for the update check: the program answers it with
// its HTTPS client off the GUI thread; tests answer it from a script.

#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace tolvan::ui {

// The feed's body, or why it could not be read. (A plain struct: QCoro's
// task cannot carry a std::expected of Qt types on g++ 12.)
struct FeedReply {
    std::optional<QByteArray> body;
    QString error;  // a sentence without the final stop; only without a body

    static FeedReply of(QByteArray body) { return {std::move(body), {}}; }
    static FeedReply failure(QString error) { return {std::nullopt, std::move(error)}; }
    bool operator==(const FeedReply&) const = default;
};

class UpdateFeed {
public:
    virtual ~UpdateFeed() = default;
    // Resumes on the GUI thread.
    virtual QCoro::Task<FeedReply> fetch(QUrl feed) = 0;
};

}  // namespace tolvan::ui
