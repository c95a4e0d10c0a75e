#pragma once
// The link that puts tolvand on the user's PATH: what lies at the link path
// now, and installing, replacing and removing it. The link under the user's
// home is changed directly; a link in a system folder is changed through the
// administrator prompt (pkexec), with the command as an argument vector.
// Changes run without blocking the GUI; their outcome lands in `result`.
// GUI thread only.

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/workspace/AgentSetup.h"
#include "TolvanUI/models/scope/ToolLink.h"

namespace tolvan::ui {

class CommandRunner;

// A question of the menu flow, answered by the view.
struct ToolAlert {
    QString text;
    QString button;  // empty: only OK
    bool warning = false;
    bool operator==(const ToolAlert&) const = default;
};

class CommandLineTool : public ToolLink {
    Q_OBJECT
public:
    using LinkState = AgentSetup::LinkState;
    // Shows an alert and answers whether its button was chosen.
    using Ask = std::function<QCoro::Task<bool>(ToolAlert)>;
    // This program's tolvand as it is now, none when it carries none.
    using HelperFinder = std::function<std::optional<QString>()>;

    // `findHelper`: asked again at every refresh, since the tolvand beside
    // the program can go (a user removing it) or come back (an install).
    // `privileged`: the link's folder needs the administrator prompt.
    CommandLineTool(HelperFinder findHelper, QString linkPath, bool privileged, CommandRunner& runner,
                    QObject* parent = nullptr);

    // The tolvand beside the program in `programFolder`, when this user can run it.
    static std::optional<QString> findHelper(const QString& programFolder);
    // findHelper in `programFolder`, each time it is asked.
    static HelperFinder besideProgram(QString programFolder);

    const std::optional<QString>& helperPath() const { return helperPath_; }
    const QString& linkPath() const { return linkPath_; }
    QString linkFolder() const;
    const LinkState& state() const { return state_; }
    const std::optional<ToolResult>& result() const override { return result_; }
    bool isBusy() const override { return busy_; }

    // Finds the helper and reads the link again.
    void refresh() override;
    QString explanation() const override;
    ToolLinkRow linkRow() const override;
    // The path every agent snippet names: the helper, else the bare word.
    QString snippetPath() const override { return helperPath_.value_or(QStringLiteral("tolvand")); }

    QCoro::Task<> install() override;
    // Removes the link only while it still points to this program.
    QCoro::Task<> uninstall() override;
    // "Install Command Line Tool…": explains, asks, acts, then reports.
    QCoro::Task<> installFromMenu(Ask ask);

private:
    QCoro::Task<> runPrivileged(QStringList argv, QString success);
    void setResult(std::optional<ToolResult> result);
    void setBusy(bool busy);
    QString failureText(const QString& message) const;

    const HelperFinder findHelper_;
    std::optional<QString> helperPath_;
    const QString linkPath_;
    const bool privileged_;
    CommandRunner& runner_;
    LinkState state_;
    std::optional<ToolResult> result_;
    bool busy_ = false;
};

}  // namespace tolvan::ui
