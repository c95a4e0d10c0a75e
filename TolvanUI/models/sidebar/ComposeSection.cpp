/*
 * Builds the sidebar's compose rows and menus afresh from the compose area on each call and keeps
 * only the pending stop question itself. Changes in the compose area, the projects or the stored
 * fold text come back as rowsChanged, after which rows() is read again. A menu command runs
 * through choose(), which starts it at once, except for Stop: that waits in stopping_ until
 * answerStop() confirms it.
 */
#include "TolvanUI/models/sidebar/ComposeSection.h"

#include <algorithm>

#include <QStringList>

#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/scope/ComposeServices.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {

// live_ watches the compose area but stands for all three areas, which are plain references. That
// is why methods check it before they touch even the projects or the prefs.
ComposeSection::ComposeSection(Areas areas, QObject* parent) : QObject(parent), areas_(areas), live_(&areas.compose) {
    connect(&areas_.compose, &ComposeServices::statusesChanged, this, &ComposeSection::rowsChanged);
    connect(&areas_.compose, &ComposeServices::busyChanged, this, &ComposeSection::rowsChanged);
    connect(&areas_.projects, &ProjectScope::scopeChanged, this, &ComposeSection::rowsChanged);
    connect(&areas_.projects, &ProjectScope::projectsChanged, this, &ComposeSection::rowsChanged);
    // Other preference keys are ignored. This is also the way a fold made by toggleFold() reaches
    // the rows, as that method emits nothing itself.
    connect(&areas_.prefs, &Prefs::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kFoldKey)) Q_EMIT rowsChanged();
    });
}

// The stored text holds one root id per line. Empty pieces are skipped, so with nothing stored the
// set is empty instead of holding an empty id.
std::set<std::string> ComposeSection::folded() const {
    std::set<std::string> ids;
    if (!live_) return ids;
    const QString raw = areas_.prefs.stringValue(QString::fromLatin1(kFoldKey), QString());
    for (const QString& piece : raw.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) ids.insert(piece.toStdString());
    return ids;
}

void ComposeSection::toggleFold(const std::string& rootId) {
    if (!live_) return;
    std::set<std::string> ids = folded();
    // erase() returns 0 when the id was absent, which makes this a toggle: with a and b folded,
    // toggling a stores b, and toggling it again stores a and b on two lines.
    if (!ids.erase(rootId)) ids.insert(rootId);
    QStringList sorted;  // a std::set is already in ascending byte order
    for (const std::string& id : ids) sorted << QString::fromStdString(id);
    areas_.prefs.setString(QString::fromLatin1(kFoldKey), sorted.join(QLatin1Char('\n')));
}

QString ComposeSection::upSummary(const ComposeStatus& status) {
    // A problem replaces the count only when the status is not live. A live status with a problem
    // still gives a count, such as "2 of 3 up".
    if (status.problem && !status.live) return QString::fromStdString(*status.problem);
    const auto up = std::count_if(status.services.begin(), status.services.end(),
                                  [](const ComposeServiceStatus& s) { return isUp(s.state); });
    return QStringLiteral("%1 of %2 up").arg(up).arg(status.services.size());
}

std::vector<ComposeRowData> ComposeSection::rows() const {
    std::vector<ComposeRowData> rows;
    if (!live_) return rows;
    const ComposeServices& compose = areas_.compose;
    const auto stacks = compose.stacks();
    const auto foldedIds = folded();
    // The stack's name is added as soon as there is something to confuse it with: one stack in a
    // project with two roots is already named, a single stack in a single root is just "Compose".
    const bool named = stacks.size() > 1 || areas_.projects.roots().size() > 1;
    for (const ComposeServices::Stack& stack : stacks) {
        ComposeRowData header;
        header.kind = ComposeRowData::Kind::Stack;
        header.root = stack.root;
        header.title =
            named ? QStringLiteral("Compose \u00B7 ") + QString::fromStdString(stack.name) : QStringLiteral("Compose");
        header.folded = foldedIds.contains(stack.root);
        if (header.folded) header.summary = upSummary(stack.status);
        QStringList files;
        for (const std::string& file : stack.status.files) files << QString::fromStdString(file);
        header.help = files.join(QStringLiteral(" + ")) + QStringLiteral(" in ") +
                      QString::fromStdString(stack.status.path) + QLatin1Char('.');
        header.accessibleName = (header.folded ? QStringLiteral("Unfold ") : QStringLiteral("Fold ")) + header.title;
        rows.push_back(header);
        // A folded stack gives its header row only; its problem, if not live, shows in the summary
        // instead.
        if (header.folded) continue;
        if (stack.status.problem) {
            ComposeRowData problem;
            problem.kind = ComposeRowData::Kind::Problem;
            problem.root = stack.root;
            problem.title = QString::fromStdString(*stack.status.problem);
            rows.push_back(problem);
        }
        // Without live data a problem stands alone. A live status with a problem lists both, the
        // problem row first and then the services.
        if (!stack.status.live && stack.status.problem) continue;
        for (const ComposeServiceStatus& service : stack.status.services) {
            ComposeRowData row;
            row.kind = ComposeRowData::Kind::Service;
            row.root = stack.root;
            row.service = service.name;
            row.title = QString::fromStdString(service.name);
            row.look = ComposeLook::of(service);
            row.busy = compose.isBusy(stack.root, service.name);
            // Only the Running state shows ports. Any other state shows its word in the tone the
            // look gives it, even if upSummary() counts that state as up.
            if (service.state == ComposeState::Running) {
                row.detail = ComposeLook::portsDetail(service);
                row.detailFixed = true;
            } else {
                row.detail = row.look.word;
                row.detailRole = row.look.wordRole;
            }
            row.help = ComposeLook::help(service);
            row.accessibleName = row.title + QStringLiteral(", ") + row.look.word;
            rows.push_back(row);
        }
    }
    return rows;
}

void ComposeSection::reload(const std::string& rootId) {
    if (live_) auto started = areas_.compose.loadComposeStatus(rootId);
}

// Returns an empty menu when the root has no status or the status no longer lists the service, and
// choose() relies on that to refuse such a command.
std::vector<MenuItemData> ComposeSection::menu(const std::string& rootId, const std::string& service) const {
    std::vector<MenuItemData> items;
    if (!live_) return items;
    const ComposeStatus* status = areas_.compose.status(rootId);
    const ComposeServiceStatus* found = status ? status->service(service) : nullptr;
    if (!found) return items;
    const bool allowed = areas_.compose.shellAllowed(rootId);
    const ComposeLook look = ComposeLook::of(*found);
    const QString name = QString::fromStdString(service);
    items.push_back(MenuItemData::action(QString::fromLatin1(kLogs), QStringLiteral("Logs"), allowed));
    items.push_back(
        MenuItemData::action(QString::fromLatin1(kShell), QStringLiteral("New Shell Command in ") + name, allowed));
    items.push_back(MenuItemData::separator());
    if (look.offersStart)
        items.push_back(MenuItemData::action(QString::fromLatin1(kStart), QStringLiteral("Start"), allowed));
    // Restart stays in the menu and is greyed out when it can't be used, while Start and Stop are
    // left out when the look doesn't offer them.
    items.push_back(
        MenuItemData::action(QString::fromLatin1(kRestart), QStringLiteral("Restart"), allowed && look.restartEnabled));
    if (look.offersStop)
        items.push_back(MenuItemData::action(QString::fromLatin1(kStop), QStringLiteral("Stop\u2026"), allowed));
    if (!allowed) {
        items.push_back(MenuItemData::separator());
        // The note explains why the items above are greyed out. It has an empty id and is
        // disabled, so it can't be chosen.
        items.push_back(MenuItemData::action(QString(), QString::fromLatin1(kShellOffNote), false));
    }
    return items;
}

void ComposeSection::choose(const QString& commandId, const std::string& rootId, const std::string& service) {
    if (!live_) return;
    // The menu's own enabled states, checked again: a stale menu acts on nothing.
    const auto items = menu(rootId, service);
    // The command must be in the menu as it would be built now, and enabled. If a service stopped
    // offering Start while its menu was open, choosing Start does nothing.
    const bool offered = std::any_of(items.begin(), items.end(), [&](const MenuItemData& item) {
        return item.id == commandId && item.enabled && !commandId.isEmpty();
    });
    if (!offered) return;
    ComposeServices& compose = areas_.compose;
    if (commandId == QLatin1String(kLogs)) compose.openLogs(rootId, service);
    else if (commandId == QLatin1String(kShell)) compose.openShellIn(rootId, service);
    else if (commandId == QLatin1String(kStart)) auto started = compose.runAction(rootId, service, ComposeVerb::Start);
    else if (commandId == QLatin1String(kRestart))
        auto started = compose.runAction(rootId, service, ComposeVerb::Restart);
    else if (commandId == QLatin1String(kStop)) {
        // Nothing is sent yet. A second Stop chosen before the first is answered replaces the
        // target, and answerStop() then ignores an answer to the first.
        stopping_ = StopTarget{rootId, service};
        Q_EMIT stoppingChanged();
    }
}

// With no question pending the text says "the service", so it still reads as a sentence.
QString ComposeSection::stopTitle() const {
    const QString name = stopping_ ? QString::fromStdString(stopping_->service) : QStringLiteral("the service");
    return QStringLiteral("Stop ") + name + QLatin1Char('?');
}

QString ComposeSection::stopMessage() const {
    const QString name = stopping_ ? QString::fromStdString(stopping_->service) : QStringLiteral("the service");
    return QStringLiteral("This runs docker compose stop ") + name +
           QStringLiteral(
               ". Its container stops, and whatever runs in it (a request, a queue worker) is cut off. "
               "Start brings it back.");
}

// Needs presented to be the caller's own copy, since reset() ends the stored target while
// presented is still in use. An answer to a question already answered or replaced is ignored.
void ComposeSection::answerStop(const StopTarget& presented, bool stop) {
    if (stopping_ != presented) return;
    stopping_.reset();
    Q_EMIT stoppingChanged();
    if (stop && live_) auto started = areas_.compose.runAction(presented.root, presented.service, ComposeVerb::Stop);
}

}  // namespace tolvan::ui
