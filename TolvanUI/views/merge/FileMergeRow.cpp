/*
 * Builds one row of the merge window from a session part and keeps it in step with that part. The
 * constructor settles the row's kind, builds the widgets for it once and then calls refresh(),
 * which fills in whatever can change. Clicks and typing go to the session and do not restyle the
 * row themselves; the new state shows at the next refresh(). Members that a kind does not build
 * stay null, so code shared by the kinds has to test them or branch on the kind first.
 */
#include "TolvanUI/views/merge/FileMergeRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TolvanUI/views/merge/FileMergeCell.h"
#include "TolvanUI/views/merge/FileMergeEditor.h"
#include "TolvanUI/views/merge/FileMergeTakeButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

using Pick = FileMergeSession::Pick;
using Tint = FileMergeLayout::Tint;

// None gives no fill at all, which clears an earlier tint when it is passed to setFill().
std::optional<FileMergeCell::Fill> fileMergeRowFill(Tint tint) {
    switch (tint) {
        case Tint::None: return std::nullopt;
        case Tint::Open: return FileMergeCell::Fill{PaletteRole::Amber, 0.10};
        case Tint::Take: return FileMergeCell::Fill{PaletteRole::AddedFill, 1.0};
        case Tint::Drop: return FileMergeCell::Fill{PaletteRole::RemovedFill, 1.0};
    }
    return std::nullopt;
}

QFont fileMergeRowSmall(const QFont& base, QFont::Weight weight) {
    QFont f = base;
    f.setPixelSize(11);
    f.setWeight(weight);
    return f;
}

}  // namespace

// `id` must be a valid index into the session's parts, because the kind is read from that part
// before part() can check anything. The kind does not change afterwards, so showing a folded part
// whole takes a new row built with `expanded` set.
FileMergeRow::FileMergeRow(FileMergeSession& session, int id, bool expanded, const QFont& mono, QWidget* parent)
    : QWidget(parent),
      session_(&session),
      id_(id),
      kind_(FileMergeLayout::rowKind(session.parts()[static_cast<std::size_t>(id)], expanded)),
      mono_(mono) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    switch (kind_) {
        case FileMergeLayout::RowKind::Conflict: buildConflict(layout); break;
        case FileMergeLayout::RowKind::Folded: buildFolded(layout); break;
        case FileMergeLayout::RowKind::Clean: buildClean(layout); break;
    }
    layout->addWidget(FileMergeCell::divider(PaletteRole::FaintLine, Qt::Horizontal, this));
    if (editor_) {
        // Storing the text can set off other code before it returns, so the guarded pointer is
        // tested once more before the flag is cleared.
        QPointer<FileMergeRow> self(this);
        connect(editor_, &FileMergeEditor::edited, this, [self](const QString& text) {
            if (!self || !self->session_) return;
            // The text an edit stores may differ from what the editor shows
            // (a break at the end of a part that has none), so the editor
            // keeps its own text and caret while the session takes it.
            self->typing_ = true;
            self->session_->setText(text, self->id_);
            if (self) self->typing_ = false;
        });
    }
    refresh();
}

// Looks the part up afresh on each call, so no pointer into the session's list is held between
// calls. Null once the session is gone or the id is past the end, such as id 5 with five parts.
const FileMergeSession::Part* FileMergeRow::part() const {
    if (!session_ || id_ < 0 || id_ >= static_cast<int>(session_->parts().size())) return nullptr;
    return &session_->parts()[static_cast<std::size_t>(id_)];
}

// Null for picks without a button, such as Open and Typed, and for each pick on a row that is not
// a conflict.
FileMergeTakeButton* FileMergeRow::takeButton(Pick pick) const {
    switch (pick) {
        case Pick::Yours: return takeLeft_;
        case Pick::Disk: return takeRight_;
        case Pick::Both: return takeBoth_;
        default: return nullptr;
    }
}

// The label starts without a parent and gets one when buildColumns() puts it into a cell's layout.
// Plain text format keeps markup in a source line, such as <b>, visible as written. The ignored
// width lets a long line wrap instead of widening its column.
QLabel* FileMergeRow::sideText(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(mono_);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setContentsMargins(10, 3, 10, 3);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// Three columns of equal width with dividers between them; the middle one
// holds `middle` (an editor, or a third copy of the side text).
QWidget* FileMergeRow::buildColumns(QLabel*& left, QWidget* middle, QLabel*& right, bool tintable) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* contents[3] = {left, middle, right};
    // Equal stretch with ignored widths keeps the columns even whatever they hold: a row 902 px
    // wide gives two 1 px dividers and three columns of 300.
    for (int i = 0; i < 3; ++i) {
        auto* cell = new FileMergeCell(row);
        auto* inner = new QVBoxLayout(cell);
        // The editor's document has a margin of 5, so 5 more at each side lines its text up with
        // the labels, which are inset by 10.
        inner->setContentsMargins(i == 1 && middle->inherits("QTextEdit") ? QMargins(5, 0, 5, 0) : QMargins());
        inner->setSpacing(0);
        inner->addWidget(contents[i], 0, Qt::AlignTop);
        // The cells are as tall as the tallest column; the stretch takes up the rest below a
        // shorter text and keeps it at the top.
        inner->addStretch(1);
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (i > 0) layout->addWidget(FileMergeCell::divider(PaletteRole::Line, Qt::Vertical, row));
        layout->addWidget(cell, 1);
        // Only a conflict's cells are remembered, as refresh() tints no others.
        if (tintable) columns_[i] = cell;
    }
    return row;
}

// Runs only for the Conflict kind and needs a part whose chunk holds a conflict value. The side
// texts are set here once; refresh() later changes only the tints, the bar and the result.
void FileMergeRow::buildConflict(QBoxLayout* layout) {
    const FileMergeSession::Labels& labels = session_->labels();
    bar_ = new FileMergeCell(this);
    bar_->setFixedHeight(24);
    auto* bar = new QHBoxLayout(bar_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    takeLeft_ = new FileMergeTakeButton(FileMergeLayout::takeTitle(labels.leftShort), bar_);
    takeBoth_ = new FileMergeTakeButton(QStringLiteral("Take Both"), bar_);
    takeRight_ = new FileMergeTakeButton(FileMergeLayout::takeTitle(labels.rightShort), bar_);
    title_ = new QLabel(bar_);
    title_->setFont(fileMergeRowSmall(font(), QFont::Medium));
    typed_ = new QLabel(QStringLiteral("Typed"), bar_);
    typed_->setFont(fileMergeRowSmall(font(), QFont::Normal));

    auto* leftSection = new QHBoxLayout;
    leftSection->setContentsMargins(10, 0, 10, 0);
    leftSection->addWidget(takeLeft_);
    leftSection->addStretch(1);
    auto* middleSection = new QHBoxLayout;
    middleSection->setContentsMargins(10, 0, 10, 0);
    middleSection->setSpacing(8);
    middleSection->addStretch(1);
    middleSection->addWidget(title_);
    middleSection->addWidget(typed_);
    middleSection->addWidget(takeBoth_);
    middleSection->addStretch(1);
    auto* rightSection = new QHBoxLayout;
    rightSection->setContentsMargins(10, 0, 10, 0);
    rightSection->addStretch(1);
    rightSection->addWidget(takeRight_);
    // The sections share the width like the columns below, dividers included.
    bar->addLayout(leftSection, 1);
    bar->addSpacing(1);
    bar->addLayout(middleSection, 1);
    bar->addSpacing(1);
    bar->addLayout(rightSection, 1);
    layout->addWidget(bar_);

    QPointer<FileMergeRow> self(this);
    // Each connection holds its own copy of this lambda with the guarded pointer, so a click does
    // nothing once the row or the session is gone.
    const auto take = [self](Pick pick) {
        if (self && self->session_) self->session_->choose(pick, self->id_);
    };
    connect(takeLeft_, &QAbstractButton::clicked, this, [take] { take(Pick::Yours); });
    connect(takeBoth_, &QAbstractButton::clicked, this, [take] { take(Pick::Both); });
    connect(takeRight_, &QAbstractButton::clicked, this, [take] { take(Pick::Disk); });

    const TextMerge::Conflict& conflict = *part()->chunk.conflictValue();
    std::string mine, theirs;
    // Lines are joined with nothing between them, so the breaks must be part of the lines: "a\n"
    // and "b\n" become "a\nb\n". A side without lines gives an empty text.
    for (const std::string& line : conflict.mine) mine += line;
    for (const std::string& line : conflict.theirs) theirs += line;
    leftText_ = sideText(FileMergeLayout::shown(QString::fromStdString(mine)));
    rightText_ = sideText(FileMergeLayout::shown(QString::fromStdString(theirs)));
    editor_ = new FileMergeEditor;
    editor_->setFont(mono_);
    layout->addWidget(buildColumns(leftText_, editor_, rightText_, true));
}

// Shows the head and tail of the run in all three columns with the fold button between them. There
// is no editor and refresh() changes nothing here, so the texts stay as read at construction.
void FileMergeRow::buildFolded(QBoxLayout* layout) {
    const FileMergeSession::Part& p = *part();
    const auto threeColumns = [this](const QString& text) {
        // Both sides need named variables because buildColumns() takes them by reference; the
        // middle can be passed directly.
        QLabel* left = sideText(text);
        QLabel* right = sideText(text);
        return buildColumns(left, sideText(text), right, false);
    };
    layout->addWidget(threeColumns(FileMergeLayout::foldedHead(p)));

    auto* band = new FileMergeCell(this);
    band->setFill(FileMergeCell::Fill{PaletteRole::Panel, 1.0});
    band->setFixedHeight(20);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(FileMergeLayout::foldText(p), band);
    button->setFlat(true);
    button->setFont(fileMergeRowSmall(font(), QFont::Normal));
    button->setToolTip(QStringLiteral("Show the lines both sides kept."));
    button->setCursor(Qt::PointingHandCursor);
    QPalette quiet = button->palette();
    quiet.setColor(QPalette::ButtonText, Palette::color(PaletteRole::Secondary, this));
    button->setPalette(quiet);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    bandLayout->addWidget(button);
    fold_ = button;
    // The row does not unfold itself, it only reports its id to whoever is connected.
    connect(button, &QAbstractButton::clicked, this, [this] { Q_EMIT expandRequested(id_); });
    layout->addWidget(band);

    layout->addWidget(threeColumns(FileMergeLayout::foldedTail(p)));
}

void FileMergeRow::buildClean(QBoxLayout* layout) {
    // The labels start empty; the refresh() at the end of the constructor fills them.
    leftText_ = sideText(QString());
    rightText_ = sideText(QString());
    editor_ = new FileMergeEditor;
    editor_->setFont(mono_);
    layout->addWidget(buildColumns(leftText_, editor_, rightText_, false));
}

void FileMergeRow::refresh() {
    const FileMergeSession::Part* p = part();
    if (!p) return;
    if (editor_) {
        // While the user's own edit is being stored the editor is left alone, as replacing its
        // text would move the caret.
        if (!typing_) editor_->showText(FileMergeLayout::shown(p->text));
    }
    if (kind_ == FileMergeLayout::RowKind::Clean) {
        // Both sides of a clean part show the result text, so typing in the middle changes them
        // too, even while the editor itself is skipped.
        leftText_->setText(FileMergeLayout::shown(p->text));
        rightText_->setText(FileMergeLayout::shown(p->text));
        return;
    }
    // Everything below uses widgets that only buildConflict() creates.
    if (kind_ != FileMergeLayout::RowKind::Conflict) return;

    const FileMergeLayout::PickLook look = FileMergeLayout::look(p->pick);
    columns_[0]->setFill(fileMergeRowFill(look.left));
    columns_[1]->setFill(fileMergeRowFill(look.result));
    columns_[2]->setFill(fileMergeRowFill(look.right));
    // `selected` is compared with each pick in turn, so at most one button is marked.
    for (Pick pick : {Pick::Yours, Pick::Both, Pick::Disk}) takeButton(pick)->setSelected(look.selected == pick);
    typed_->setVisible(p->pick == Pick::Typed);
    // Qt shows the placeholder only while the editor is empty, so an open conflict that already
    // has text does not display it.
    editor_->setPlaceholderText(p->pick == Pick::Open ? QStringLiteral("Take a side, or type") : QString());

    const bool current = session_->current() == id_;
    // The current conflict stands out by a bar of twice the opacity and a solid 3 px strip;
    // passing no fill removes the strip when another becomes current.
    bar_->setFill(FileMergeCell::Fill{PaletteRole::Amber, current ? 0.16 : 0.08});
    bar_->setStrip(current ? std::optional(FileMergeCell::Fill{PaletteRole::Amber, 1.0}) : std::nullopt, 3);
    title_->setText(FileMergeLayout::conflictTitle(*session_, id_));
    // A label's palette stores a finished colour, unlike the cells, which look theirs up when
    // painting, so it is set again on each refresh.
    QPalette amber = title_->palette();
    amber.setColor(QPalette::WindowText, Palette::color(PaletteRole::Amber, this));
    title_->setPalette(amber);
    QPalette quiet = typed_->palette();
    quiet.setColor(QPalette::WindowText, Palette::color(PaletteRole::Secondary, this));
    typed_->setPalette(quiet);
}

}  // namespace tolvan::ui
