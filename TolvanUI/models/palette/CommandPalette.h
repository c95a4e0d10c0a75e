#pragma once
// The state of one open command palette: the query (prefix included), the
// selected row, the repository a branch pick scoped it to and the row under
// the pointer; its rows are the ranked catalogue, recomputed on every change
// of the query or of the window's file and symbol hits. Each query starts
// one file and one symbol lookup, cancelling the previous ones; their hits
// come back through the window's file search. Choosing a row closes the
// palette and runs it, or for a pick seeds the query. Made fresh for each
// opening; it receives the window's areas, owned by the window model, which
// may go first. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanUI/models/palette/PaletteCatalogue.h"
#include "TolvanUI/models/palette/PaletteIndex.h"
#include "TolvanUI/models/palette/PaletteRanking.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

class CardFactory;
class FileSearch;
class FramePanels;
class WorkspaceSync;

class CommandPalette : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPlaceholder = "Tables, cards, branches, files, actions…";
    static constexpr const char* kNoConnection =
        "No connection yet. Add one with Connections + in the sidebar (paste a .env or a database URL).";
    static constexpr const char* kTypeFileName = "Type a file name.";
    static constexpr const char* kNothingMatches = "Nothing matches.";

    // Held keys of a Return.
    struct Keys {
        bool alternate = false;  // Alt
        bool split = false;      // Ctrl
    };

    // Takes the panels' seed and scope, then clears them.
    CommandPalette(PaletteCatalogue::Areas areas, FramePanels& panels, QObject* parent = nullptr);
    ~CommandPalette() override;

    const QString& query() const { return query_; }
    void setQuery(const QString& query);
    int selection() const { return selection_; }
    const std::optional<std::string>& repoScope() const { return repoScope_; }
    const std::optional<std::string>& hovered() const { return hovered_; }
    void setHovered(const std::optional<std::string>& id);
    // Clears the hover only while it still holds `id`.
    void leave(const std::string& id);

    const std::vector<PaletteItem>& rows() const { return rows_; }
    const PaletteIndex& index() const { return index_; }
    PaletteScope scope() const { return PaletteRanking::parseScope(query_); }
    const PaletteItem* selected() const;
    // Shown only when there are no rows.
    QString emptyText() const;
    // "Pick", the selected row's own label, else "Open".
    QString returnHint() const;
    // Each group with a prefix, in group order, as (prefix, footer name).
    static std::vector<std::pair<QString, QString>> footerScopes();

    void move(int step);
    void submit(Keys keys);
    void chooseRow(int row);
    void runAlternate();
    void close();
    // Gathers and ranks the rows again.
    void refresh();

    // Beeps for a split of an entry that writes; none: silent.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

Q_SIGNALS:
    void rowsChanged();
    void queryChanged();
    void selectionChanged();
    void hoveredChanged();
    void repoScopeChanged();

private:
    void runSelected(bool split);
    void startLookups();

    // Whether the window model and so every area is still there: the sync
    // goes first of the areas the catalogue reads.
    bool windowAlive() const { return !window_.isNull(); }

    PaletteCatalogue::Areas areas_;
    QPointer<WorkspaceSync> window_;
    QPointer<FileSearch> search_;
    QPointer<CardFactory> factory_;
    QPointer<FramePanels> panels_;
    QString query_;
    int selection_ = 0;
    std::optional<std::string> repoScope_;
    std::optional<std::string> hovered_;
    std::vector<PaletteItem> rows_;
    PaletteIndex index_;
    CancelToken lookups_;
    std::function<void()> beep_;
};

}  // namespace tolvan::ui
