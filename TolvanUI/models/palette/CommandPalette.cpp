/*
 * Keeps the palette's rows in step with its query and turns a key press or a click into an action.
 * A new query first rebuilds the rows from what is already known, then starts lookups, whose hits
 * come back as signals that call refresh() again. Choosing a row goes through selected(), whose
 * pointer into rows_ dies at the next refresh, so what is needed from the row is copied before the
 * palette closes or reseeds. The areas are held as plain references, so later reads of them check
 * windowAlive() first.
 */
#include "TolvanUI/models/palette/CommandPalette.h"

#include <algorithm>

#include <QCoroTask>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/find/FileSearch.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/palette/PaletteCatalogue.h"
#include "TolvanUI/models/palette/PaletteGroups.h"
#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"

namespace tolvan::ui {

CommandPalette::CommandPalette(PaletteCatalogue::Areas areas, FramePanels& panels, QObject* parent)
    : QObject(parent),
      areas_(areas),
      window_(&areas.sync),
      search_(&areas.fileSearch),
      factory_(&areas.cardFactory),
      panels_(&panels) {
    // Seed and scope are taken before the first refresh(), which ranks with both. Clearing the
    // scope on the panels keeps it from reaching the next palette.
    query_ = panels.paletteSeed();
    if (panels.paletteScope()) repoScope_ = panels.paletteScope()->toStdString();
    panels.setPaletteScope(std::nullopt);
    connect(&areas.fileSearch, &FileSearch::hitsChanged, this, &CommandPalette::refresh);
    connect(&areas.fileSearch, &FileSearch::symbolsChanged, this, &CommandPalette::refresh);
    connect(&areas.schemas, &ConnectionSchemas::schemasChanged, this, &CommandPalette::refresh);
    // Branch rows depend on refs, worktrees and the checked-out branch, so a change to one of
    // these rebuilds the rows.
    connect(&areas.git, &GitState::refsChanged, this, &CommandPalette::refresh);
    connect(&areas.git, &GitState::worktreesChanged, this, &CommandPalette::refresh);
    connect(&areas.git, &GitState::repoStatusChanged, this, &CommandPalette::refresh);
    refresh();
    startLookups();
}

CommandPalette::~CommandPalette() { lookups_.cancel(); }

void CommandPalette::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    // A branch pick's repository holds only while the query stays in the
    // branches scope.
    if (repoScope_ && !PaletteRanking::trimmed(query_).startsWith(QLatin1Char(':'))) {
        repoScope_.reset();
        Q_EMIT repoScopeChanged();
    }
    // rows_ is rebuilt before selectionChanged goes out, so a listener that calls selected() gets
    // a row of the new query. During queryChanged the rows are still the old ones.
    selection_ = 0;
    Q_EMIT queryChanged();
    refresh();
    Q_EMIT selectionChanged();
    startLookups();
}

void CommandPalette::setHovered(const std::optional<std::string>& id) {
    if (hovered_ == id) return;
    hovered_ = id;
    Q_EMIT hoveredChanged();
}

// If the pointer enters row B before the leave of row A arrives, hovered_ already holds B and the
// late leave changes nothing.
void CommandPalette::leave(const std::string& id) {
    if (hovered_ == id) setHovered(std::nullopt);
}

const PaletteItem* CommandPalette::selected() const {
    // refresh() replaces rows_ without touching selection_, so the index can lie past the end of a
    // shorter list; that reads as no selection.
    if (selection_ < 0 || selection_ >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(selection_)];
}

QString CommandPalette::emptyText() const {
    const PaletteScope parsed = scope();
    if (parsed.group == PaletteItem::Group::Tables && windowAlive() && areas_.projects.connections().empty())
        return QString::fromUtf8(kNoConnection);
    if (parsed.group == PaletteItem::Group::Files && parsed.text.isEmpty()) return QString::fromUtf8(kTypeFileName);
    QString text = QString::fromUtf8(kNothingMatches);
    // Files a root's search leaves out are named, so that a file kept out
    // does not read as missing.
    const bool findsFiles = !parsed.group || parsed.group == PaletteItem::Group::Files;
    // The notes belong to the query the search last answered. While a lookup for newer text is
    // still running, hitsQuery() differs and the notes are left out.
    if (findsFiles && windowAlive() && !parsed.text.isEmpty() &&
        areas_.fileSearch.hitsQuery() == FileSearch::trimmed(parsed.text)) {
        const ProjectScope& projects = areas_.projects;
        const auto rootName = [&projects](const std::string& id) {
            for (const FileRoot& root : projects.roots())
                if (root.id == id) return QString::fromStdString(root.name);
            return QString::fromStdString(id);
        };
        for (const RootSearchNote& note : areas_.fileSearch.notes())
            text += QLatin1Char(' ') + RootSearchNotes::text(note, rootName);
    }
    return text;
}

QString CommandPalette::returnHint() const {
    const PaletteItem* item = selected();
    // Same precedence as runSelected: a seed wins over the row's own action, and so over its
    // label.
    if (item && item->seed) return QStringLiteral("Pick");
    if (item && item->runLabel) return *item->runLabel;
    return QStringLiteral("Open");
}

std::vector<std::pair<QString, QString>> CommandPalette::footerScopes() {
    std::vector<std::pair<QString, QString>> scopes;
    for (const PaletteItem::Group group : PaletteGroups::all())
        if (const auto prefix = PaletteGroups::prefix(group))
            scopes.emplace_back(QString(*prefix), PaletteGroups::footerName(group));
    return scopes;
}

void CommandPalette::move(int step) {
    const int count = static_cast<int>(rows_.size());
    // With 5 rows and selection 3, a step of 10 gives 4; a second such step gives 4 again and
    // emits nothing. The empty list is handled apart because clamp needs its lower bound not to
    // exceed the upper, and count - 1 would be -1.
    const int next = count == 0 ? 0 : std::clamp(selection_ + step, 0, count - 1);
    if (next == selection_) return;
    selection_ = next;
    Q_EMIT selectionChanged();
}

void CommandPalette::submit(Keys keys) {
    if (keys.alternate) {
        runAlternate();
        return;
    }
    runSelected(keys.split);
}

void CommandPalette::chooseRow(int row) {
    if (row != selection_) {
        selection_ = row;
        Q_EMIT selectionChanged();
    }
    runSelected(false);
}

void CommandPalette::runAlternate() {
    const PaletteItem* item = selected();
    if (!item) return;
    if (!item->alternate) {
        runSelected(false);
        return;
    }
    // Copied out of the row so that it can still be called if closing takes the palette and its
    // rows away. The same holds for the copies in runSelected.
    const std::function<void()> alternate = *item->alternate;
    close();
    alternate();
}

void CommandPalette::close() {
    if (panels_) panels_->setPaletteOpen(false);
}

void CommandPalette::runSelected(bool split) {
    const PaletteItem* item = selected();
    if (!item) return;
    if (item->seed) {
        // Both are copied because setQuery refreshes the rows and leaves item dangling.
        const QString seed = *item->seed;
        const std::optional<std::string> scope = item->scope;
        // Emptied so that setQuery does not return early when the seed equals the text already
        // typed.
        query_.clear();
        setQuery(seed);
        // setQuery ranked with the previous scope, so a different one needs a second refresh. It
        // is set after setQuery, which drops a scope when the query does not start with ':'.
        if (repoScope_ != scope) {
            repoScope_ = scope;
            Q_EMIT repoScopeChanged();
            refresh();
        }
        return;
    }
    if (!split) {
        const std::function<void()> run = item->run;
        close();
        if (run) run();
        return;
    }
    // The row's own split action comes before the writes test, so a row that writes can still
    // offer something harmless to open beside the active card.
    if (item->split) {
        const std::function<void()> own = *item->split;
        close();
        own();
        return;
    }
    // The palette stays open here, since nothing was run.
    if (item->writes) {
        if (beep_) beep_();
        return;
    }
    const std::function<void()> run = item->run;
    // Taken into a local so that no member is read after close().
    QPointer<CardFactory> factory = factory_;
    close();
    if (!factory || !run) return;
    auto opening = factory->openInSplit([run]() -> QCoro::Task<> {
        run();
        co_return;
    });
}

void CommandPalette::refresh() {
    if (!windowAlive()) return;
    const PaletteScope parsed = scope();
    // The catalogue gets the text without its prefix, while the ranking gets the whole query and
    // works out the group itself.
    rows_ = PaletteRanking::results(PaletteCatalogue::items(areas_, panels_, parsed.text, &index_), query_, repoScope_);
    Q_EMIT rowsChanged();
}

void CommandPalette::startLookups() {
    if (!search_) return;
    // Cancelling stops the lookups of the previous query; the new token keeps that cancellation
    // from applying to the ones started below.
    lookups_.cancel();
    lookups_ = CancelToken();
    const PaletteScope parsed = scope();
    const bool filesScope = parsed.group == PaletteItem::Group::Files;
    // Plain "main" is looked up as both file and symbol. In a scope for neither, such as branches,
    // both texts are empty, yet both calls are still made.
    const QString fileText = !parsed.group || filesScope ? parsed.text : QString();
    const bool symbolsScope = !parsed.group || parsed.group == PaletteItem::Group::Symbols;
    const QString symbolText = symbolsScope ? parsed.text : QString();
    FileSearch& search = *search_;
    auto files = search.findFiles(fileText, filesScope, lookups_);
    auto symbols = search.searchSymbols(symbolText, lookups_);
}

}  // namespace tolvan::ui
