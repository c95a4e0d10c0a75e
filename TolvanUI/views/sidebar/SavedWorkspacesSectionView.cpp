/*
 * Lays out and paints the workspace rows by hand, with real child widgets just for the header, its
 * add button and the rename field. Changes in the SavedWorkspacesSection are gathered into one
 * relayoutNow() pass, which copies the rows into rows_; painting, hit testing and tooltips all
 * work from that copy. Input is mapped to a row by rowAt() and passed on by workspace id, not by
 * index. Delete question and note sheet open and close on the section's signals and report back to
 * it.
 */
#include "TolvanUI/views/sidebar/SavedWorkspacesSectionView.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/sidebar/SidebarHeader.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

QFont savedViewFont(const QFont& base, int pixels, bool bold = false) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace

SavedWorkspacesSectionView::SavedWorkspacesSectionView(const SidebarAreas& areas, QWidget* parent)
    : QWidget(parent),
      workspace_(&areas.workspace),
      section_(new SavedWorkspacesSection(
          {areas.workspaceList, areas.sync, areas.switching, areas.workspace, areas.prefs, areas.clock}, this)) {
    setObjectName(QStringLiteral("savedWorkspacesSection"));
    // Without tracking, move events arrive only while a button is held, and the hover fill would
    // not follow the pointer.
    setMouseTracking(true);
    header_ = new SidebarHeader(section_->title(), section_->folded(), 0, this);
    // The section owns the folded state: a toggle goes there first, and foldedChanged then brings
    // the header and rows into line through relayout().
    connect(header_, &SidebarHeader::foldedToggled, section_, &SavedWorkspacesSection::setFolded);
    add_ = new QToolButton(header_);
    add_->setText(QStringLiteral("+"));
    add_->setAutoRaise(true);
    add_->setFixedSize(18, 18);
    add_->setAccessibleName(QStringLiteral("New Workspace"));
    connect(add_, &QToolButton::clicked, section_, &SavedWorkspacesSection::addWorkspace);
    header_->addTrailing(add_);
    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setFont(savedViewFont(font(), 12));
    field_->hide();
    // The filter catches Escape and loss of focus, which both end a rename without saving; Return
    // commits through the signal below.
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        if (fieldFor_) section_->commitRename(*fieldFor_, field_->text());
    });
    connect(section_, &SavedWorkspacesSection::rowsChanged, this, &SavedWorkspacesSectionView::relayout);
    connect(section_, &SavedWorkspacesSection::foldedChanged, this, &SavedWorkspacesSectionView::relayout);
    connect(section_, &SavedWorkspacesSection::deletingChanged, this, &SavedWorkspacesSectionView::presentDelete);
    connect(section_, &SavedWorkspacesSection::editingNoteChanged, this, &SavedWorkspacesSectionView::presentNote);
    // Read directly instead of through relayout(), so that sizeHint() and rowRect() are right as
    // soon as the constructor returns.
    rows_ = section_->rows();
    placeField();
}

QRect SavedWorkspacesSectionView::headerRect() const { return {0, kTop, width(), kRowHeight}; }

QRect SavedWorkspacesSectionView::rowRect(int index) const {
    // The header takes the first slot, hence index + 1: row 0 starts at 6 + 22 = 28 and row 2 at
    // 72.
    return {0, kTop + kRowHeight * (index + 1), width(), kRowHeight};
}

QSize SavedWorkspacesSectionView::sizeHint() const {
    // Three rows give 6 + 22 * 4 + 4 = 98 px; folded, only the header's slot counts and the height
    // is 32.
    const int rows = section_->folded() ? 0 : int(rows_.size());
    return {200, kTop + kRowHeight * (rows + 1) + 4};
}

void SavedWorkspacesSectionView::relayout() {
    // Model signals come in bursts; one pass after them reads the state once.
    relayoutOnce_.request();
}

void SavedWorkspacesSectionView::relayoutNow() {
    rows_ = section_->rows();
    // The pointer may not have moved, so a hover index past the end of a shortened list is dropped
    // here. An index still in range stays, whichever row is there now.
    if (hovered_ >= int(rows_.size())) hovered_ = -1;
    placeField();
    updateGeometry();
    update();
}

// Puts header and rename field where the current width and rows_ require. It runs at construction,
// after each relayout pass and on resize, so it must be harmless to repeat while a name is being
// typed.
void SavedWorkspacesSectionView::placeField() {
    header_->setGeometry(headerRect());
    header_->setFolded(section_->folded());
    header_->setDetail(section_->detail());
    const QString key = section_->addHelp();
    // Qt tooltips detect rich text by themselves; escaping keeps characters such as < literal.
    add_->setToolTip(key.toHtmlEscaped());
    std::optional<int> editing;
    if (!section_->folded())
        for (int i = 0; i < int(rows_.size()); ++i)
            if (rows_[i].editing) editing = i;
    if (!editing) {
        // Cleared before hide(), because hiding a focused field can send FocusOut, and
        // eventFilter() would then end a rename that is already over.
        fieldFor_.reset();
        if (field_->isVisible()) field_->hide();
        return;
    }
    const WorkspaceRowData& row = rows_[*editing];
    const QRect r = rowRect(*editing);
    // A row 200 px wide leaves the field 111; below 129 px the minimum of 40 applies and the field
    // reaches into the space kept at the right.
    field_->setGeometry(r.left() + 29, r.top() + 2, std::max(40, r.width() - 29 - 60), r.height() - 4);
    // Later passes for the same row only move the field. Setting the text again would wipe out
    // what has been typed so far.
    if (fieldFor_ != row.id) {
        // A field that opens starts from the row's initial text and takes the keys.
        fieldFor_ = row.id;
        field_->setPlaceholderText(row.placeholder);
        field_->setText(row.initial);
        field_->show();
        field_->setFocus(Qt::OtherFocusReason);
    }
}

void SavedWorkspacesSectionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Palette::color(PaletteRole::Ink, this);
    const QColor secondary = Palette::color(PaletteRole::Secondary, this);
    // The header is a child widget that paints itself, so a folded section has nothing to draw
    // here.
    if (section_->folded()) return;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const WorkspaceRowData& row = rows_[i];
        const QRect r = rowRect(i).adjusted(4, 0, -4, 0);
        if (row.selected || i == hovered_) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::color(row.selected ? PaletteRole::SelectedFill : PaletteRole::SubtleFill, this));
            p.drawRoundedRect(r, 5, 5);
        }
        int x = r.left() + 8;
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::kindColor(CardKind::Note, Palette::isDark(this)));
        p.drawRoundedRect(QRectF(x + 2, r.center().y() - 4.5, 9, 9), 2, 2);
        x += 14 + 7;
        // `right` moves left past each mark that is drawn, and the name gets what remains. In a
        // view 200 px wide it starts at 187; a count 12 px wide takes it to 168 and a flag to 152,
        // which leaves the name 119 px from x = 33.
        int right = r.right() - 8;
        p.setFont(savedViewFont(font(), 11));
        if (row.count) {
            const int w = p.fontMetrics().horizontalAdvance(row.countText);
            p.setPen(secondary);
            p.drawText(QRect(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, row.countText);
            right -= w + 7;
        }
        // One flag stands for any number of them.
        if (row.flags >= 1) {
            QPainterPath flag;
            const double cy = r.center().y();
            flag.moveTo(right - 7, cy - 4.5);
            flag.lineTo(right, cy - 2.5);
            flag.lineTo(right - 7, cy - 0.5);
            flag.closeSubpath();
            p.setPen(QPen(Palette::color(PaletteRole::Red, this), 1.2));
            p.setBrush(Palette::color(PaletteRole::Red, this));
            p.drawPath(flag);
            p.drawLine(QPointF(right - 7, cy - 4.5), QPointF(right - 7, cy + 4.5));
            right -= 9 + 7;
        }
        // The rename field lies over this spot, so the painted name is left out beneath it.
        if (!row.editing) {
            p.setFont(savedViewFont(font(), 12));
            p.setPen(ink);
            const QRect nameRect(x, r.top(), std::max(0, right - x), r.height());
            p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(row.title, Qt::ElideRight, nameRect.width()));
        }
    }
}

int SavedWorkspacesSectionView::rowAt(const QPoint& pos) const {
    // The test against the first row has to come before the division, which rounds toward zero: at
    // y = 10 it would compute -18 / 22 = 0 and report row 0 for a point in the header.
    if (section_->folded() || pos.y() < rowRect(0).top()) return -1;
    // At y = 51 this is 23 / 22 = 1, the second row; points below the last row fall out in the
    // next line.
    const int index = (pos.y() - rowRect(0).top()) / kRowHeight;
    return index < int(rows_.size()) ? index : -1;
}

void SavedWorkspacesSectionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int index = rowAt(event->pos());
    // Activation happens on the press, without waiting for the release.
    if (index >= 0) section_->activate(rows_[index].id);
}

void SavedWorkspacesSectionView::mouseMoveEvent(QMouseEvent* event) {
    const int index = rowAt(event->pos());
    // Repaints only when the pointer crosses into another row, not on every move.
    if (index != hovered_) {
        hovered_ = index;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SavedWorkspacesSectionView::leaveEvent(QEvent* event) {
    hovered_ = -1;
    update();
    QWidget::leaveEvent(event);
}

void SavedWorkspacesSectionView::contextMenuEvent(QContextMenuEvent* event) {
    const int index = rowAt(event->pos());
    if (index >= 0) showMenu(index, event->globalPos());
    // Accepted even where there is no row or no menu, so the request does not go on to the parent
    // widget.
    event->accept();
}

void SavedWorkspacesSectionView::showMenu(int index, const QPoint& globalPos) {
    const auto items = section_->menu(rows_[index].id);
    if (items.empty()) return;
    if (menu_) menu_->close();
    menu_ = new QMenu(this);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SavedWorkspacesSection> section(section_);
    // popup() returns at once and rows_ may be replaced while the menu is open, so the callback
    // takes a copy of the id instead of the index.
    MenuBarBuilder::fill(menu_, items, [section, id = rows_[index].id](const QString& command) {
        if (section) section->choose(command, id);
    });
    menu_->popup(globalPos);
}

bool SavedWorkspacesSectionView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = rowAt(help->pos());
        // Passing the row's rectangle makes the tip disappear once the pointer leaves that row.
        if (index >= 0) QToolTip::showText(help->globalPos(), rows_[index].help.toHtmlEscaped(), this, rowRect(index));
        else QToolTip::hideText();
        return true;
    }
    // Header and field have no layout to place them, so a new width needs another pass.
    if (event->type() == QEvent::Resize) placeField();
    return QWidget::event(event);
}

bool SavedWorkspacesSectionView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            section_->endRename();
            // Escape is swallowed here, while the FocusOut below still reaches the field, which
            // needs it for its own state.
            return true;
        }
        // Clicking elsewhere drops the typed name.
        if (event->type() == QEvent::FocusOut && field_->isVisible() && fieldFor_) section_->endRename();
    }
    return QWidget::eventFilter(watched, event);
}

void SavedWorkspacesSectionView::presentDelete() {
    const auto& deleting = section_->deleting();
    if (!deleting) {
        if (alert_ && alert_->isVisible()) alert_->close();
        return;
    }
    // A new request replaces the open question; disconnecting first keeps the old alert's finished
    // signal from answering for the earlier workspace.
    if (alert_) {
        alert_->disconnect(this);
        alert_->close();
    }
    alert_ = new QMessageBox(QMessageBox::Warning, section_->deleteTitle(), section_->deleteTitle(),
                             QMessageBox::NoButton, this);
    alert_->setTextFormat(Qt::PlainText);
    alert_->setInformativeText(section_->deleteMessage());
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = alert_->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert_->addButton(QMessageBox::Cancel);
    alert_->setDefaultButton(cancel);
    alert_->setEscapeButton(cancel);
    QPointer<SavedWorkspacesSection> section(section_);
    QPointer<QMessageBox> alert(alert_);
    // The id is copied so that the answer names the workspace that was asked about, even if the
    // section's state has changed since.
    const Uuid presented = deleting->id;
    connect(alert_, &QDialog::finished, this, [section, alert, remove, presented] {
        if (section) section->answerDelete(presented, alert && alert->clickedButton() == remove);
    });
    alert_->open();
}

void SavedWorkspacesSectionView::presentNote() {
    if (!section_->editingNote()) {
        if (sheet_) sheet_->close();
        return;
    }
    // At most one sheet is open, and none opens once the workspace whose note it edits is gone.
    if (sheet_ || !workspace_) return;
    QPointer<OpenCards> workspace = workspace_;
    QPointer<SavedWorkspacesSection> section(section_);
    PartPromptSheet::Prompt prompt{QStringLiteral("Note for This Workspace"),
                                   QStringLiteral("What this is about, what is next"), std::nullopt,
                                   QStringLiteral("Done"), false};
    // The text is read from and written to the workspace by the first two callbacks, so the last
    // one has nothing left to do.
    sheet_ = new PartPromptSheet(
        prompt, [workspace] { return workspace ? workspace->note() : QString(); },
        [workspace](const QString& text) {
            if (workspace) workspace->setNote(text);
        },
        [] {}, this);
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    // QPointers are cleared before destroyed is emitted, so sheet_ is already null when the
    // section learns that editing has ended, and a resulting call to presentNote() finds nothing
    // to close.
    connect(sheet_, &QObject::destroyed, this, [section] {
        if (section) section->setEditingNote(false);
    });
    sheet_->open();
}

// Out of line: the types are only forward-declared in the header.
QMenu* SavedWorkspacesSectionView::openMenu() const { return menu_; }
QMessageBox* SavedWorkspacesSectionView::deleteAlert() const { return alert_; }
PartPromptSheet* SavedWorkspacesSectionView::noteSheet() const { return sheet_; }

}  // namespace tolvan::ui
