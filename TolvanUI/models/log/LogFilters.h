#pragma once
// Which commits a log card lists: the ref, and the path, message words and
// author that narrow it. Each setter announces only a real change. Part of
// the card's LogCardModel and reached through its filters(). GUI thread only.

#include <optional>
#include <string>

#include <QObject>

namespace tolvan::ui {

class LogFilters : public QObject {
    Q_OBJECT
public:
    LogFilters(std::string ref, std::optional<std::string> path, std::string q);
    ~LogFilters() override;
    LogFilters(const LogFilters&) = delete;
    LogFilters& operator=(const LogFilters&) = delete;

    const std::string& ref() const { return ref_; }
    const std::optional<std::string>& path() const { return path_; }
    const std::string& q() const { return q_; }
    const std::string& author() const { return author_; }
    void setRef(const std::string& ref);
    void setPath(const std::optional<std::string>& path);
    void setQ(const std::string& q);
    void setAuthor(const std::string& author);
    // No path, message words or author.
    bool unfiltered() const { return !path_ && q_.empty() && author_.empty(); }

Q_SIGNALS:
    void refChanged();
    void pathChanged();
    void qChanged();
    void authorChanged();
    // After a change of the ref, the path or the words, which the card's
    // stored body holds.
    void bodyChanged();

private:
    std::string ref_;
    std::optional<std::string> path_;
    std::string q_;
    std::string author_;
};

}  // namespace tolvan::ui
