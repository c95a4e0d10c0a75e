/*
 * Edits a commit message and starts the commit. The message and the amend flag live in the model's
 * commit box: edits go there through setters, its changed signal runs refresh(), and refresh()
 * takes titles, tooltips and enabled states from CommitBoxState::of(). Comparisons on both sides
 * stop a value from going round in a loop. Button, menu entry and key end in commit(), which hands
 * the work to a function of the window as a task. fitField() sizes the field and its frame to the
 * text.
 */
#include "TolvanUI/views/diff/CommitBox.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "TolvanUI/models/diff/CommitBoxState.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/commands/CommandKeys.h"
#include "TolvanUI/views/diff/DiffCardViewSymbols.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// One name for both the key shown in the texts and the shortcut set on key_, so the two agree.
constexpr const char* kCommitBoxCommand = "changes.commit";
constexpr int kCommitBoxMaxLines = 6;

// The rounded ground of the message field, outlined in the accent colour
// while the field has the focus.
class CommitBoxFrame : public QWidget {
public:
    using QWidget::QWidget;
    void setFocused(bool on) {
        focused_ = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = PartTone::isDark(this);
        const QRectF area = rect();
        PartPaint::fillRounded(painter, area, PartPaint::kRadius, PartTone::color(PartTone::Field, dark));
        PartPaint::strokeRoundedInside(
            painter, area, PartPaint::kRadius,
            focused_ ? Palette::color(PaletteRole::Accent, dark) : PartTone::color(PartTone::Hairline, dark));
    }

private:
    bool focused_ = false;
};

// A strip on the warning colour at 10 % opacity.
class CommitBoxWarning : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor fill = Palette::color(PaletteRole::Amber, this);
        fill.setAlphaF(0.1);
        painter.fillRect(rect(), fill);
    }
};

// Plain text, so that markup characters in a status line show as they are; QLabel would otherwise
// guess the format.
QLabel* commitBoxLabel(const QString& text, double size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PartPaint::font(size));
    return label;
}

}  // namespace

CommitBox::CommitBox(DiffCardModel& diff, DiffCardViewWindow window, QWidget* parent)
    : QWidget(parent), diff_(diff), window_(std::move(window)), tones_(this) {
    setObjectName(QStringLiteral("commitBox"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    auto* frame = new CommitBoxFrame(top);
    frame_ = frame;
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(8, 6, 8, 6);
    field_ = new QPlainTextEdit(frame);
    field_->setObjectName(QStringLiteral("commitMessage"));
    field_->setPlaceholderText(QString::fromLatin1(CommitBoxState::kPlaceholder));
    field_->setFrameShape(QFrame::NoFrame);
    field_->setFont(PartPaint::font(12.5));
    // Tab goes on to the next control instead of putting a tab in the message.
    field_->setTabChangesFocus(true);
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The field paints no ground of its own, so the rounded one from CommitBoxFrame shows through.
    field_->viewport()->setAutoFillBackground(false);
    field_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // fitField() counts lines and adds 4 px; a document margin would have to be added there as
    // well.
    field_->document()->setDocumentMargin(0);
    // Set before textChanged is connected, so showing the stored message does not count as an
    // edit.
    field_->setPlainText(diff_.commitBox().message());
    field_->installEventFilter(this);
    inFrame->addWidget(field_);
    row->addWidget(frame, 1, Qt::AlignTop);

    auto* side = new QWidget(top);
    auto* lines = new QVBoxLayout(side);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    auto* controls = new QHBoxLayout();
    controls->setSpacing(8);
    amend_ = new QCheckBox(QStringLiteral("Amend"), side);
    amend_->setFont(PartPaint::font(11.5));
    amend_->setChecked(diff_.commitBox().amend());
    controls->addWidget(amend_, 0, Qt::AlignVCenter);
    button_ = new QToolButton(side);
    button_->setObjectName(QStringLiteral("commitButton"));
    // The button's main part commits; the arrow beside it opens the menu, whose entry commits and
    // pushes.
    button_->setPopupMode(QToolButton::MenuButtonPopup);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button_->setFont(PartPaint::font(11, QFont::Medium));
    menu_ = new QMenu(button_);
    push_ = menu_->addAction(QString());
    button_->setMenu(menu_);
    controls->addWidget(button_, 0, Qt::AlignVCenter);
    lines->addLayout(controls);
    status_ = commitBoxLabel(QString(), 10.5, side);
    status_->setObjectName(QStringLiteral("commitStatus"));
    tones_.add(status_, PaletteRole::Muted);
    lines->addWidget(status_, 0, Qt::AlignRight);
    hooks_ = commitBoxLabel(QString(), 10.5, side);
    tones_.add(hooks_, PaletteRole::Muted);
    lines->addWidget(hooks_, 0, Qt::AlignRight);
    row->addWidget(side, 0, Qt::AlignTop);
    column->addWidget(top);

    warning_ = new CommitBoxWarning(this);
    warning_->setMinimumHeight(30);
    auto* strip = new QHBoxLayout(warning_);
    strip->setContentsMargins(10, 0, 10, 0);
    strip->setSpacing(8);
    strip->addWidget(
        new DiffCardViewSymbol(QStringLiteral("exclamationmark.triangle.fill"), PaletteRole::Amber, 11, warning_), 0,
        Qt::AlignVCenter);
    // Wraps only when the card is too narrow for the sentence.
    auto* warningText = commitBoxLabel(QString::fromLatin1(CommitBoxState::kPushedWarning), 12, warning_);
    warningText->setWordWrap(true);
    tones_.add(warningText, PaletteRole::Ink);
    strip->addWidget(warningText, 1, Qt::AlignVCenter);
    column->addWidget(warning_);

    // The key stays with the window and acts only while it is set.
    key_ = new QAction(this);
    key_->setShortcutContext(Qt::WindowShortcut);
    // A QAction's shortcut works only once the action belongs to a widget.
    addAction(key_);

    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        fitField();
        const QString text = field_->toPlainText();
        // refresh() also changes the field through setPlainText(); the comparison keeps that from
        // being written back to the model.
        if (text != diff_.commitBox().message()) diff_.commitBox().setMessage(text);
    });
    connect(amend_, &QCheckBox::toggled, this, [this](bool on) { diff_.commitBox().setAmend(on); });
    connect(button_, &QToolButton::clicked, this, [this] { commit(false); });
    connect(push_, &QAction::triggered, this, [this] { commit(true); });
    connect(key_, &QAction::triggered, this, [this] {
        const DiffCommitBox& box = diff_.commitBox();
        // The window's state is read anew at the key press, because no signal connected here
        // reports a change of it.
        if (shortcutLive() &&
            CommitBoxState::of({diff_.status(), box.message(), box.amend(), window_.gitBusy(diff_.repoID())}).canCommit)
            commit(false);
    });
    connect(&diff_.commitBox(), &DiffCommitBox::changed, this, &CommitBox::refresh);
    connect(&diff_, &DiffCardModel::statusChanged, this, &CommitBox::refresh);
    // Set before the first refresh(), so a box that opens with amend already on does not ask for
    // the last message.
    amendShown_ = diff_.commitBox().amend();
    fitField();
    refresh();
}

bool CommitBox::shortcutLive() const { return window_.isActive(diff_) && !window_.panelOpen(this); }

void CommitBox::refresh() {
    // Amend turned on (a change, not the first value) may fill the message.
    const bool amendNow = diff_.commitBox().amend();
    if (amendNow != amendShown_) {
        amendShown_ = amendNow;
        if (amendNow && window_.fillLastMessage) {
            // The task gets a copy of the function and a QPointer to the model, not this, so it
            // does not depend on the box still being there.
            auto body = [fill = window_.fillLastMessage,
                         diff = QPointer<DiffCardModel>(&diff_)](CancelToken) -> QCoro::Task<> { co_await fill(diff); };
            TaskHandle<>::start(std::move(body));
        }
    }
    // Setting equal text would still move the cursor to the start and clear the undo history, even
    // in the middle of typing.
    if (field_->toPlainText() != diff_.commitBox().message()) field_->setPlainText(diff_.commitBox().message());
    if (amend_->isChecked() != amendNow) amend_->setChecked(amendNow);

    const bool live = shortcutLive();
    const QString keyText = KeyText::command(kCommitBoxCommand);
    const CommitBoxState s =
        CommitBoxState::of({diff_.status(), diff_.commitBox().message(), amendNow, window_.gitBusy(diff_.repoID()),
                            live, keyText, window_.ownBox(), window_.mayWriteGit()});
    button_->setText(s.buttonTitle);
    button_->setToolTip(s.buttonToolTip);
    button_->setEnabled(s.canCommit);
    push_->setText(s.pushTitle);
    push_->setEnabled(s.pushEnabled);
    amend_->setToolTip(s.amendToolTip);
    status_->setText(s.statusLine);
    hooks_->setVisible(s.hooksNote.has_value());
    hooks_->setText(s.hooksNote.value_or(QString()));
    hooks_->setToolTip(s.hooksToolTip.toHtmlEscaped());
    warning_->setVisible(s.warning);
    // Cleared while the box is not live: Qt runs neither of two enabled actions that share a
    // shortcut in one window, so a box in the background must not hold it.
    key_->setShortcuts(live ? commandKeySequences(kCommitBoxCommand) : QList<QKeySequence>());
    key_->setEnabled(s.canCommit);
}

void CommitBox::commit(bool push) {
    // Without a commit function from the window a click does nothing.
    if (!window_.commit) return;
    auto body = [run = window_.commit, diff = QPointer<DiffCardModel>(&diff_), push](CancelToken) -> QCoro::Task<> {
        co_await run(diff, push);
    };
    TaskHandle<>::start(std::move(body));
}

void CommitBox::fitField() {
    // From one line up to six, then it scrolls.
    const QFontMetricsF metrics(field_->font());
    int lines = 0;
    // Counts lines as wrapped, not just paragraphs. A block not laid out yet reports none and
    // counts as one, so a fresh or empty field still gets a line.
    for (QTextBlock block = field_->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kCommitBoxMaxLines);
    // With a line spacing of 15.2 the step is 16: three lines give 52 and the frame 64; nine lines
    // are cut to six, which give 100 and 112.
    const int height = static_cast<int>(std::ceil(metrics.lineSpacing())) * lines + 4;
    // An edit that keeps the line count stops here, without a new layout pass.
    if (field_->minimumHeight() == height && field_->maximumHeight() == height) return;
    field_->setFixedHeight(height);
    // The frame around it takes the new height now, not on a later pass.
    frame_->setFixedHeight(height + 12);
}

bool CommitBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        static_cast<CommitBoxFrame*>(frame_)->setFocused(event->type() == QEvent::FocusIn);
    // The event is passed on, so the field still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

void CommitBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Labels in tones_ keep the colours they were given, while the painted parts ask for theirs at
    // each paint.
    if (event->type() == QEvent::PaletteChange) tones_.apply();
}

}  // namespace tolvan::ui
