#pragma once
// The file reads behind one HTML preview: every resource the page asks for
// is read from the preview's root through the box. At most eight reads are
// in flight; later requests wait their turn in order. Requests for a path
// already being read join that read. A cancelled request gets no answer;
// a read already sent still finishes but its answer goes nowhere. When
// the reads go (with their view) nothing more is answered. GUI thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class FileSchemeReads : public QObject {
    Q_OBJECT
public:
    using Answer = ClientCalls::Answer<std::string>;
    using Done = std::function<void(const Answer&)>;
    static constexpr int kMaxInFlight = 8;

    FileSchemeReads(ClientCalls calls, std::string rootId, QObject* parent = nullptr);
    ~FileSchemeReads() override;

    // Reads the root-relative `path`; `done` is called once with the bytes
    // or the box's error, never inside this call. The ticket cancels it.
    std::uint64_t read(const QString& path, Done done);
    void cancel(std::uint64_t ticket);

    const std::string& rootId() const { return rootId_; }
    int inFlight() const { return running_; }
    int waiting() const { return static_cast<int>(queue_.size()); }

private:
    struct Entry {
        std::vector<std::pair<std::uint64_t, Done>> waiters;
        bool started = false;
    };
    void pump();
    QCoro::Task<> fetch(QString path);

    ClientCalls calls_;
    std::string rootId_;
    std::map<QString, Entry> entries_;
    std::deque<QString> queue_;
    std::uint64_t nextTicket_ = 1;
    int running_ = 0;
};

}  // namespace tolvan::ui
