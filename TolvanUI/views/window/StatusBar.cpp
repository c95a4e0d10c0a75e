/*
 * Turns the active card and the first repository's checkout into a list of pieces, and the list
 * into a row of small widgets on the left, with the index status on the right. Signals that can
 * change which pieces exist call refresh, which rebuilds only when the new list differs from
 * pieces_. Signals that change what a piece shows go through a coalesced call that empties pieces_
 * first, so the same refresh has to rebuild. Each rebuild ends in loadCheckouts, which starts the
 * Git loads for the branch pieces; their results return through those signals.
 */
#include "TolvanUI/views/window/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"
#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/design/popups/StatusPopover.h"
#include "TolvanUI/views/languages/IndexStatusInline.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/window/StatusDatabase.h"

namespace tolvan::ui {
namespace {

// A symbol in the bar's colour, drawn at paint time so it follows the look.
class StatusSymbol : public QWidget {
public:
    StatusSymbol(QString name, int side, PaletteRole role, QWidget* parent)
        : QWidget(parent), name_(std::move(name)), role_(role) {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        IconSet::paint(painter, QRectF(rect()), name_, Palette::color(role_, this));
    }

private:
    QString name_;
    PaletteRole role_;
};

// A text that gives up room first and elides when the bar is crowded. Its
// colour is read when it paints, so it follows the light or dark look.
class StatusText : public QLabel {
public:
    // full_ keeps the whole text because the label's own text is overwritten with an elided one at
    // each resize.
    StatusText(QString text, Qt::TextElideMode mode, PaletteRole role, QWidget* parent)
        : QLabel(parent), full_(std::move(text)), mode_(mode), role_(role) {
        setTextFormat(Qt::PlainText);
        // An explicit minimum lets the layout squeeze the label far below the width of its text,
        // which QLabel would otherwise hold on to.
        setMinimumWidth(24);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Tool tips can be read as rich text, so markup characters in a name are escaped.
        setToolTip(full_.toHtmlEscaped());
        QLabel::setText(full_);
    }
    const QString& fullText() const { return full_; }
    // Measured from the full text, not the elided one: otherwise a text once cut short would ask
    // for its short width and never grow back when the bar widens.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(full_) + 2, fontMetrics().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Elides from full_ each time, so a wider label regains letters that an earlier, narrower
        // size had cut.
        QLabel::setText(fontMetrics().elidedText(full_, mode_, width()));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(Palette::color(role_, this));
        // Draws the text as resizeEvent left it, already elided, in place of QLabel's own
        // painting.
        painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString full_;
    Qt::TextElideMode mode_;
    PaletteRole role_;
};

// The new layout comes back through the out parameter, the row as the result; the row owns the
// layout, so callers only add to it.
QWidget* statusRow(QWidget* parent, int spacing, QHBoxLayout** layout) {
    auto* row = new QWidget(parent);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    *layout = box;
    return row;
}

}  // namespace

StatusBar::StatusBar(const ShellAreas& areas, FramePanels& panels, QWidget* parent)
    : QWidget(parent), areas_(areas), git_(&areas.git), panels_(&panels) {
    setObjectName(QStringLiteral("statusBar"));
    // Pointer and scroll routing treat the bar as belonging to no card.
    setProperty("noCard", true);
    setFixedHeight(StatusLine::kHeight);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(12);
    auto* leftHost = statusRow(this, 8, &left_);
    // The stretch of 1 gives the left group all spare width, which pushes the index piece to the
    // right edge.
    row->addWidget(leftHost, 1);
    row->addSpacing(8);
    index_ = new IndexStatusInline(areas, this);
    index_->setLanguageSupport(&areas.languages);
    row->addWidget(index_);

    OpenCards& workspace = areas.workspace;
    connect(&workspace, &OpenCards::activeIdChanged, this, &StatusBar::refresh);
    connect(&workspace, &OpenCards::cardsChanged, this, &StatusBar::refresh);
    connect(&areas.projects, &ProjectScope::scopeChanged, this, &StatusBar::refresh);
    connect(&areas.projects, &ProjectScope::projectsChanged, this, &StatusBar::refresh);
    // What a piece shows changed, not which pieces there are.
    connect(git_, &GitReads::worktreesChanged, this, &StatusBar::scheduleRebuild);
    connect(git_, &GitReads::repoStatusChanged, this, &StatusBar::scheduleRebuild);
    // scopeChanged is connected twice on purpose of effect: refresh swaps the pieces at once if
    // the list differs, and the queued rebuild renews pieces whose description stayed equal while
    // the repo name or write permission read in branchPiece changed.
    connect(&areas.projects, &ProjectScope::scopeChanged, this, &StatusBar::scheduleRebuild);
    refresh();
}

// The queued call clears pieces_ before refresh, which would otherwise find an equal list and keep
// the old widgets.
void StatusBar::scheduleRebuild() { rebuildOnce_.request(); }

void StatusBar::loadCheckouts() {
    std::vector<std::string> checkouts;
    for (const StatusPiece& piece : pieces_)
        if (piece.kind == StatusPiece::Kind::Branch) checkouts.push_back(piece.checkout);
    // This check ends a cycle: a load that lands causes a rebuild, and the rebuild comes back
    // here. With the same checkouts nothing is asked again. A list without branch pieces is
    // remembered too, so a checkout that leaves the bar and returns is loaded afresh.
    if (checkouts == loadedCheckouts_) return;
    loadedCheckouts_ = checkouts;
    // The loads are the model's, single-flight and kept fresh there; the
    // pieces rebuild when they land.
    for (const std::string& checkout : checkouts) {
        // The body takes its own copies of the guarded pointer and the id, as it can outlast this
        // loop. The pointer is tested before each step because the model may go away while a load
        // is awaited.
        auto body = [git = git_, checkout](CancelToken) -> QCoro::Task<> {
            // Worktrees are loaded per repo, so the id is cut at the first "--": "web--fix" gives
            // "web". Without "--", find returns npos and substr keeps the whole id.
            if (git) co_await git->loadWorktrees(checkout.substr(0, checkout.find("--")));
            if (git) co_await git->loadStatus(checkout);
            if (git) co_await git->loadRemotes(checkout);
        };
        TaskHandle<>::start(std::move(body));
    }
}

QStringList StatusBar::texts() const {
    QStringList texts;
    for (QLabel* label : findChildren<QLabel*>()) {
        // A StatusText reports its full text, since text() may hold the elided form; other labels,
        // such as any inside the index piece, count only when not empty.
        if (auto* text = dynamic_cast<StatusText*>(label)) texts << text->fullText();
        else if (!label->text().isEmpty()) texts << label->text();
    }
    return texts;
}

void StatusBar::refresh() {
    // The pointer turns null once the Git model is destroyed; areas_ is then left unread.
    if (!git_) return;
    const ShellAreas& areas = areas_;
    std::optional<StatusActiveCard> active;
    if (const auto card = areas.workspace.activeCard()) {
        active = StatusActiveCard{card->model().detail(), {}};
        // Only a file card names its file; other cards of a root show the root.
        if (const auto facts = card->model().fileFacts()) active->filePath = QString::fromStdString(facts->path);
    }
    std::optional<std::string> firstCheckout;
    if (!areas.projects.repos().empty()) {
        // The worktree chosen for the first repo wins; without a choice the repo's own id serves
        // as the checkout id.
        const std::string& repo = areas.projects.repos().front().id;
        const auto chosen = areas.git.activeWorktree().find(repo);
        firstCheckout = chosen != areas.git.activeWorktree().end() ? chosen->second : repo;
    }
    StatusLookups lookups;
    lookups.connectionName = [&areas](const std::string& id) -> std::optional<QString> {
        for (const DBConnection& c : areas.projects.allConnections())
            if (c.id == id) return QString::fromStdString(c.name);
        return std::nullopt;
    };
    // Only the repo part is looked up, so "web--fix" is accepted as long as a repo "web" is
    // listed, whether or not its worktrees have been loaded.
    lookups.hasRepoOrWorktree = [&areas](const std::string& checkout) {
        const std::string repo = checkout.substr(0, checkout.find("--"));
        for (const GitRepo& r : areas.projects.allRepos())
            if (r.id == repo) return true;
        return false;
    };
    lookups.rootName = [&areas](const std::string& id) -> std::optional<QString> {
        for (const FileRoot& root : areas.projects.allRoots())
            if (root.id == id) return QString::fromStdString(root.name);
        return std::nullopt;
    };
    std::vector<StatusPiece> pieces = StatusLine::leftGroup(active, firstCheckout, lookups);
    // Equal pieces keep their widgets, and with them an open menu or popover. The count is zero
    // only before the first build, so that build runs even when there are no pieces to show.
    if (pieces == pieces_ && left_->count() > 0) return;
    pieces_ = std::move(pieces);
    // takeAt hands over the layout item but not the widget, so both are disposed of here. The
    // stretch has no widget. Widgets go by deleteLater because one of them may still be handling
    // an event further up the call stack.
    while (QLayoutItem* item = left_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (const StatusPiece& piece : pieces_) addPiece(piece);
    // Packs the pieces to the left, and keeps the layout's count above zero even for an empty
    // list, which the check above relies on.
    left_->addStretch(1);
    // Comes last because it reads the branch pieces from the new pieces_.
    loadCheckouts();
}

void StatusBar::addPiece(const StatusPiece& piece) {
    QWidget* host = left_->parentWidget();
    QHBoxLayout* box = nullptr;
    switch (piece.kind) {
        case StatusPiece::Kind::Connection: {
            QWidget* row = statusRow(host, 5, &box);
            box->addWidget(new StatusSymbol(QStringLiteral("cylinder"), 12, PaletteRole::Secondary, row));
            box->addWidget(new StatusText(piece.text, Qt::ElideRight, PaletteRole::Secondary, row));
            left_->addWidget(row);
            break;
        }
        case StatusPiece::Kind::Branch: left_->addWidget(branchPiece(piece.checkout)); break;
        case StatusPiece::Kind::Database:
            // Without a loaded worktree or a .env database the piece shows nothing.
            if (auto* database = StatusDatabase::make(areas_, piece.checkout, host)) left_->addWidget(database);
            break;
        case StatusPiece::Kind::File:
        case StatusPiece::Kind::Folder: {
            // A file's text is cut in the middle, which keeps its ending in view; a folder's is
            // cut at the end.
            const bool file = piece.kind == StatusPiece::Kind::File;
            QWidget* row = statusRow(host, 5, &box);
            box->addWidget(new StatusSymbol(file ? QStringLiteral("doc") : QStringLiteral("folder"), 12,
                                            PaletteRole::Secondary, row));
            box->addWidget(
                new StatusText(piece.text, file ? Qt::ElideMiddle : Qt::ElideRight, PaletteRole::Secondary, row));
            left_->addWidget(row);
            break;
        }
    }
}

// Builds a row of symbol, label, counts and running operation. When the look opens no menu the
// bare row is the result; otherwise the row is wrapped in a tool button. The caller adds either
// one to the layout.
QWidget* StatusBar::branchPiece(const std::string& checkout) {
    const ProjectScope& projects = areas_.projects;
    std::optional<QString> repoName;
    const std::string repoId = checkout.substr(0, checkout.find("--"));
    for (const GitRepo& repo : projects.allRepos())
        if (repo.id == repoId) repoName = QString::fromStdString(repo.name);
    const bool gitWrites =
        WindowPermissions::allowsGitWrites(projects.ownBox(), projects.projects(), projects.projectId());
    const BranchPieceLook look = StatusLine::branchPiece(checkout, areas_.git.repoStatus(checkout),
                                                         areas_.git.worktree(checkout), repoName, gitWrites);

    QWidget* host = left_->parentWidget();
    QHBoxLayout* box = nullptr;
    QWidget* row = statusRow(host, 5, &box);
    row->setObjectName(QStringLiteral("branchPiece"));
    box->addWidget(new StatusSymbol(QStringLiteral("arrow.branch"), 10, PaletteRole::Secondary, row));
    box->addWidget(new StatusText(look.label, Qt::ElideMiddle, PaletteRole::Secondary, row));
    if (look.behind)
        box->addWidget(
            new StatusText(QStringLiteral("\u2193%1").arg(*look.behind), Qt::ElideNone, PaletteRole::Steel, row));
    if (look.ahead)
        box->addWidget(
            new StatusText(QStringLiteral("\u2191%1").arg(*look.ahead), Qt::ElideNone, PaletteRole::Green, row));
    if (look.operation) {
        auto* operation = new StatusText(*look.operation, Qt::ElideNone, PaletteRole::Amber, row);
        QFont bold = operation->font();
        bold.setWeight(QFont::DemiBold);
        // Changing the font after construction still gives the right width, because sizeHint
        // measures with the font in force when it is asked.
        operation->setFont(bold);
        box->addWidget(operation);
    }
    if (!look.opensMenu) return row;
    box->addWidget(new StatusSymbol(QStringLiteral("chevron.up.chevron.down"), 9, PaletteRole::Muted, row));
    // The row's widgets leave mouse presses unhandled, so a press anywhere on them reaches this
    // button and opens the menu.
    auto* button = new QToolButton(host);
    button->setObjectName(QStringLiteral("branchMenu"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0; } "
                       "QToolButton::menu-indicator { image: none; width: 0; }"));
    button->setToolTip(look.toolTip.toHtmlEscaped());
    auto* inner = new QHBoxLayout(button);
    inner->setContentsMargins(0, 0, 0, 0);
    // Adding the row to the inner layout moves it from the bar's host to the button, which then
    // owns it.
    inner->addWidget(row);
    // A tool button sizes itself by its own text and icon, of which it has none here, so the row's
    // size is given as the minimum.
    button->setMinimumSize(row->sizeHint());
    auto* menu = new QMenu(button);
    // A copy, because checkout refers into pieces_, which is replaced on a rebuild while the
    // menu's handler keeps the id.
    const std::string id = checkout;
    // The menu is refilled at each opening, so it reflects the state of that moment, and a filler
    // given after this piece was built is still used. Without a filler it stays empty.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, id] {
        menu->clear();
        if (gitMenu_) gitMenu_(*menu, id);
    });
    button->setMenu(menu);
    return button;
}

}  // namespace tolvan::ui
