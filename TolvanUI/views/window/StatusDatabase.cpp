/*
 * Paints a dot and an elided database name as a button, and keeps a popover in step with the Git
 * model's open flag. A click only sets the flag; followFlag, called on each change of it, creates
 * or closes the popover, and the popover's callback clears the flag again. The status bar replaces
 * this widget on a rebuild, so the flag, not the piece, carries the open state from one piece to
 * the next.
 */
#include "TolvanUI/views/window/StatusDatabase.h"

#include <QPainter>

#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/design/popups/StatusPopover.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/window/StatusDatabaseDetails.h"

namespace tolvan::ui {
namespace {

const QString kDatabaseDot = QStringLiteral("\u00B7");
constexpr int kDatabaseGap = 8;

}  // namespace

// The only way to get a piece, as the constructor is private. Callers must expect null and then
// add nothing.
StatusDatabase* StatusDatabase::make(const ShellAreas& areas, const std::string& checkout, QWidget* parent) {
    const auto worktree = areas.git.worktree(checkout);
    if (!worktree) return nullptr;
    auto label = StatusDatabaseLook::label(*worktree, areas.projects.allConnections(),
                                           areas.git.mainCheckoutDatabase(*worktree));
    if (!label) return nullptr;
    return new StatusDatabase(areas, *worktree, std::move(*label), parent);
}

StatusDatabase::StatusDatabase(const ShellAreas& areas, GitWorktree worktree, DatabaseLabel label, QWidget* parent)
    : QAbstractButton(parent),
      areas_(areas),
      git_(&areas.git),
      worktree_(std::move(worktree)),
      label_(std::move(label)) {
    setObjectName(QStringLiteral("statusDatabase"));
    setAccessibleName(label_.text);
    setToolTip(StatusDatabaseLook::toolTip(worktree_).toHtmlEscaped());
    setCursor(Qt::PointingHandCursor);
    // Gives up room first when the bar is crowded.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (git_) git_->setStatusDBOpen(true);
    });
    connect(&areas.git, &GitReads::statusDBOpenChanged, this, &StatusDatabase::followFlag);
    // A piece rebuilt while the popover is open opens it again once placed.
    if (areas.git.statusDBOpen()) QMetaObject::invokeMethod(this, &StatusDatabase::followFlag, Qt::QueuedConnection);
}

StatusDatabase::~StatusDatabase() {
    if (!popover_) return;
    // The flag has to stay set when an open piece is replaced, or the next piece would not reopen
    // the popover; hence disarm before close.
    popover_->disarm();
    popover_->close();
}

void StatusDatabase::followFlag() {
    if (!git_) return;
    const bool open = git_->statusDBOpen();
    if (!open) {
        if (popover_) popover_->close();
        return;
    }
    // Does nothing when a popover already exists, so repeated calls are harmless. A piece that is
    // not visible has no place to anchor one.
    if (popover_ || !isVisible()) return;
    auto* details = new StatusDatabaseDetails(areas_, worktree_);
    // The callback holds the guarded model pointer rather than this piece, so it does not depend
    // on the piece still being there.
    popover_ = new StatusPopover(details, this, [git = git_] {
        if (git) git->setStatusDBOpen(false);
    });
    popover_->place();
    popover_->show();
}

// Dot, gap, full name and 2 px to spare: with a 3 px dot and a 60 px name, 3 + 8 + 60 + 2 = 73.
QSize StatusDatabase::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(kDatabaseDot) + kDatabaseGap + metrics.horizontalAdvance(label_.text) + 2,
            metrics.height()};
}

QSize StatusDatabase::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(kDatabaseDot) + kDatabaseGap +
                metrics.horizontalAdvance(QStringLiteral("\u2026")) + 2,
            metrics.height()};
}

void StatusDatabase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int dotWidth = metrics.horizontalAdvance(kDatabaseDot);
    painter.setPen(Palette::color(PaletteRole::Muted, this));
    painter.drawText(QRect(0, 0, dotWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, kDatabaseDot);
    const int x = dotWidth + kDatabaseGap;
    // The name gets what the dot and gap leave: at 43 px wide with a 3 px dot, 32 px. The max
    // keeps the width from going negative in a piece narrower than that.
    const QString shown = metrics.elidedText(label_.text, Qt::ElideRight, std::max(0, width() - x));
    painter.setPen(Palette::color(label_.production ? PaletteRole::Red : PaletteRole::Muted, this));
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

}  // namespace tolvan::ui
