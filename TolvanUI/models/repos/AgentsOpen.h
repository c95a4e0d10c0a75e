#pragma once
// The repositories whose Agents group is open in one window. Starts empty
// with every window and is never stored. GUI thread only.

#include <set>
#include <string>

#include <QObject>

namespace tolvan::ui {

class AgentsOpen : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isOpen(const std::string& repoId) const { return open_.count(repoId) > 0; }
    void setOpen(const std::string& repoId, bool open);
    void toggle(const std::string& repoId) { setOpen(repoId, !isOpen(repoId)); }

Q_SIGNALS:
    void changed(const QString& repoId);

private:
    std::set<std::string> open_;
};

}  // namespace tolvan::ui
