/*
 * Shows one conflicted file of the card: its title, what each side did, and the ways to resolve
 * it. refresh() rebuilds the texts and the offered actions from the card model, and runs on the
 * model's signals and on a new path. The sides are loaded separately, only for a shown panel, and
 * arrive through the model. Taking a side first asks in a window-modal box, whose answer is
 * handled when it finishes; the panel keeps track of the latest question, so one is open at a
 * time.
 */
#include "TolvanUI/views/diff/ConflictPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "TolvanUI/models/diff/ConflictPanelText.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/diff/DiffPartActions.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The colour is looked up for the look widget but stored in the other widget's palette, under the
// role that widget draws its text with: WindowText for labels, ButtonText for buttons.
void conflictPanelInk(QWidget* widget, QPalette::ColorRole part, PaletteRole role, const QWidget* look) {
    QPalette palette = widget->palette();
    palette.setColor(part, Palette::color(role, look));
    widget->setPalette(palette);
}

QLabel* conflictPanelLabel(const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    // Titles and explanations may carry file paths; plain text keeps Qt from reading markup into
    // them.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

QPushButton* conflictPanelLinkButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(PartPaint::font(12));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The warning symbol, 26 pixels, painted in the warning colour of the moment.
class ConflictPanelSymbol : public QWidget {
public:
    explicit ConflictPanelSymbol(QWidget* parent) : QWidget(parent) { setFixedSize(26, 26); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        IconSet::paint(painter, QRectF(rect()), QStringLiteral("exclamationmark.triangle.fill"),
                       Palette::color(PaletteRole::Amber, this));
    }
};

}  // namespace

ConflictPanel::ConflictPanel(DiffCardModel& diff, std::string path, QWidget* parent)
    : QWidget(parent), diff_(diff), path_(std::move(path)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addStretch(1);

    symbol_ = new ConflictPanelSymbol(this);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);

    auto* heading = new QVBoxLayout();
    heading->setSpacing(4);
    title_ = conflictPanelLabel(PartPaint::font(14, QFont::DemiBold), this);
    heading->addWidget(title_);
    explanation_ = conflictPanelLabel(PartPaint::font(12), this);
    heading->addWidget(explanation_);
    column->addLayout(heading);

    auto* sides = new QGridLayout();
    sides->setHorizontalSpacing(10);
    sides->setVerticalSpacing(4);
    const QFont mono = PartPaint::font(12, QFont::Normal, true);
    // Creates both labels of a row and hands them back through the pointer references, so the
    // members are set by the two calls below.
    const auto sideRow = [&](int row, const QString& name, QLabel*& nameLabel, QLabel*& value) {
        nameLabel = new QLabel(name, this);
        nameLabel->setFont(mono);
        value = new QLabel(this);
        value->setFont(mono);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        sides->addWidget(nameLabel, row, 0, Qt::AlignLeft);
        sides->addWidget(value, row, 1, Qt::AlignLeft);
    };
    sideRow(0, QStringLiteral("Ours"), oursName_, ours_);
    sideRow(1, QStringLiteral("Theirs"), theirsName_, theirs_);
    auto* sidesRow = new QHBoxLayout();
    sidesRow->addStretch(1);
    sidesRow->addLayout(sides);
    sidesRow->addStretch(1);
    column->addLayout(sidesRow);

    merge_ = new PartButton(QString::fromUtf8(ConflictPanelText::kMergeWindow), PartButton::Look::Primary, this);
    connect(merge_, &PartButton::clicked, this, &ConflictPanel::resolveInMergeWindow);
    column->addWidget(merge_, 0, Qt::AlignHCenter);
    note_ = conflictPanelLabel(PartPaint::font(12), this);
    note_->setText(QString::fromUtf8(ConflictPanelText::kNoResolveNote));
    column->addWidget(note_);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(14);
    actions->addStretch(1);
    takeOurs_ = conflictPanelLinkButton(ConflictPanelText::takeButton(GitConflictSide::Ours), this);
    connect(takeOurs_, &QPushButton::clicked, this, [this] { askTake(GitConflictSide::Ours); });
    actions->addWidget(takeOurs_);
    takeTheirs_ = conflictPanelLinkButton(ConflictPanelText::takeButton(GitConflictSide::Theirs), this);
    connect(takeTheirs_, &QPushButton::clicked, this, [this] { askTake(GitConflictSide::Theirs); });
    actions->addWidget(takeTheirs_);
    markers_ = conflictPanelLinkButton(QString::fromUtf8(ConflictPanelText::kShowMarkers), this);
    connect(markers_, &QPushButton::clicked, this, &ConflictPanel::showMarkers);
    actions->addWidget(markers_);
    actions->addStretch(1);
    column->addLayout(actions);
    column->addStretch(1);

    // Slots run in the order they were connected: the labels are redrawn from the model first,
    // then a shown panel asks for its sides again.
    connect(&diff_, &DiffCardModel::conflictsChanged, this, &ConflictPanel::refresh);
    // A reload of the card drops the sides read so far; a shown panel reads
    // its file's again, or its labels would stay "…" until it is shown anew.
    connect(&diff_, &DiffCardModel::conflictsChanged, this, [this] {
        if (isVisible()) loadSides();
    });
    // The title depends on the files, the explanation on the status, and the offered actions on
    // the staging permissions, so each has its signal.
    connect(&diff_, &DiffCardModel::filesChanged, this, &ConflictPanel::refresh);
    connect(&diff_, &DiffCardModel::statusChanged, this, &ConflictPanel::refresh);
    connect(&diff_.staging(), &DiffStaging::permissionsChanged, this, &ConflictPanel::refresh);
    applyColors();
    refresh();
}

// An equal path changes nothing and leaves an open question standing. A hidden panel only takes
// the new path and texts; its sides are loaded by showEvent().
void ConflictPanel::setPath(std::string path) {
    if (path == path_) return;
    path_ = std::move(path);
    if (dialog_) dialog_->reject();  // the question was about the other file
    refresh();
    if (isVisible()) loadSides();
}

void ConflictPanel::loadSides() {
    // The model drops a second request for the same path and keeps what the
    // answer brings, so nothing here outlives the panel.
    auto load = diff_.conflicts().load(path_);
}

// Reads everything from the model again and keeps no copy. A path the model does not know, in the
// files or the conflicts, is passed on as a null pointer, and the text functions word that case.
void ConflictPanel::refresh() {
    const auto file = diff_.files().diffs().find(path_);
    title_->setText(ConflictPanelText::title(path_, file == diff_.files().diffs().end() ? nullptr : &file->second));
    const auto conflict = diff_.conflicts().conflicts().find(path_);
    const GitConflict* sides = conflict == diff_.conflicts().conflicts().end() ? nullptr : &conflict->second;
    ours_->setText(ConflictPanelText::sideLabel(sides, GitConflictSide::Ours));
    theirs_->setText(ConflictPanelText::sideLabel(sides, GitConflictSide::Theirs));
    const bool canResolve = diff_.staging().canResolve();
    // Stays empty when there is no status yet or the status does not list this path as conflicted,
    // for example just after the file was resolved; the explanation is then made without a kind.
    std::optional<GitConflictKind> kind;
    if (const std::optional<GitStatus>& status = diff_.status())
        for (const GitStatusEntry& entry : status->entries)
            if (entry.path == path_ && entry.conflicted) kind = entry.conflict;
    explanation_->setText(ConflictPanelText::explanation(kind, canResolve));
    // The note stands in for the three resolving buttons, so either they or it are visible. The
    // markers button is not touched, since showing markers resolves nothing.
    merge_->setVisible(canResolve);
    takeOurs_->setVisible(canResolve);
    takeTheirs_->setVisible(canResolve);
    note_->setVisible(!canResolve);
}

void ConflictPanel::resolveInMergeWindow() { DiffPartActions::resolveInMergeWindow(diff_, path_); }

void ConflictPanel::showMarkers() { diff_.conflicts().setMarkersShown(path_, true); }

void ConflictPanel::askTake(GitConflictSide side) {
    // Rejecting the older box runs its finished handler at once, which clears take_ and dialog_.
    // The new side therefore has to be stored after this line, not before.
    if (dialog_) dialog_->reject();
    take_ = side;
    const auto conflict = diff_.conflicts().conflicts().find(path_);
    // The sides may not be loaded yet; the message is then made from a null pointer.
    const GitConflict* sides = conflict == diff_.conflicts().conflicts().end() ? nullptr : &conflict->second;
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(ConflictPanelText::confirmTitle(path_, side));
    box->setInformativeText(ConflictPanelText::confirmMessage(sides, side));
    QPushButton* take = box->addButton(ConflictPanelText::confirmButton(side), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QString::fromUtf8(ConflictPanelText::kCancel), QMessageBox::RejectRole);
    // Cancel answers both Return and Escape, so replacing the file's content takes a deliberate
    // choice of the other button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    dialog_ = box;
    // The answer applies to the file the question named, even if the panel's path has changed by
    // the time it arrives.
    const std::string asked = path_;
    connect(box, &QMessageBox::finished, this, [this, box, take, asked, side] {
        // Comparing with the clicked button covers every other way out: Cancel, Escape and a
        // reject() from the panel all leave the file alone.
        if (box->clickedButton() == take) DiffPartActions::take(diff_, asked, side);
        // A newer question may already wait.
        if (dialog_ == box || !dialog_) {
            take_.reset();
            dialog_ = nullptr;
        }
    });
    // open() returns at once, so nothing has been decided when askTake() ends; the answer comes
    // through finished.
    box->open();
}

// The constructor loads nothing, so a panel that is never shown requests no sides; each showing
// asks anew.
void ConflictPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadSides();
}

// The palettes hold fixed colours, so this runs at construction and again after each palette or
// style change.
void ConflictPanel::applyColors() {
    for (QLabel* label : {title_, ours_, theirs_})
        conflictPanelInk(label, QPalette::WindowText, PaletteRole::Ink, this);
    for (QLabel* label : {explanation_, oursName_, theirsName_, note_})
        conflictPanelInk(label, QPalette::WindowText, PaletteRole::Secondary, this);
    for (QPushButton* button : {takeOurs_, takeTheirs_, markers_})
        conflictPanelInk(button, QPalette::ButtonText, PaletteRole::Accent, this);
}

void ConflictPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::color(PaletteRole::Surface, this));
}

void ConflictPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyColors();
}

}  // namespace tolvan::ui
