#pragma once
// The command-line tool's link as the Settings window's Agents pane sees it:
// the "In PATH" row and its explanation, the path every agent snippet names,
// reading the link again, installing and removing it, and the outcome of the
// last change. Implemented by the window's CommandLineTool; a QObject so that
// the pane follows its changes. GUI thread only.

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace tolvan::ui {

// The outcome of the last change of the link.
struct ToolResult {
    QString text;
    bool failed = false;
    bool operator==(const ToolResult&) const = default;
};

// The "In PATH" row of the Agents pane.
struct ToolLinkRow {
    enum class Action { None, Install, Uninstall };
    QString text;
    bool danger = false;
    QString button;  // empty: no button
    QString buttonToolTip;
    Action action = Action::None;
    bool operator==(const ToolLinkRow&) const = default;
};

class ToolLink : public QObject {
    Q_OBJECT
public:
    explicit ToolLink(QObject* parent = nullptr) : QObject(parent) {}

    virtual ToolLinkRow linkRow() const = 0;
    virtual QString explanation() const = 0;
    // The path every agent snippet names.
    virtual QString snippetPath() const = 0;
    virtual const std::optional<ToolResult>& result() const = 0;
    virtual bool isBusy() const = 0;

    // Reads the link again.
    virtual void refresh() = 0;
    virtual QCoro::Task<> install() = 0;
    // Removes the link only while it still points to this program.
    virtual QCoro::Task<> uninstall() = 0;

Q_SIGNALS:
    void stateChanged();
    void resultChanged();
    void busyChanged();
};

}  // namespace tolvan::ui
