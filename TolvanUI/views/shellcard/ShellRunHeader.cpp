/*
 * Shows one run of a shell card in a single row and passes the row's clicks on. refresh() reads
 * the shown run from the card's history and sets the whole row, while tick() rewrites only the
 * duration, driven by a one-second timer that refresh() starts and stops. The handlers change the
 * history or the clipboard and leave the labels alone. Nothing here listens to the card, so
 * refresh() has to be called after its history or its command changes.
 */
#include "TolvanUI/views/shellcard/ShellRunHeader.h"

#include <chrono>

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCardTexts.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// role is a plain field that paintEvent reads, so setting it has no effect on screen until
// update() is called, as refresh() does.
class ShellRunHeaderDot : public QWidget {
public:
    explicit ShellRunHeaderDot(QWidget* parent) : QWidget(parent) { setFixedSize(7, 7); }
    PaletteRole role = PaletteRole::Slate;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(role, this));
        painter.drawEllipse(rect());
    }
};

void shellRunHeaderTone(QLabel* label, PaletteRole role, bool dark) {
    // HexArgb keeps the colour's alpha, which the default name() drops: black at alpha 128 becomes
    // #80000000.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::color(role, dark).name(QColor::HexArgb)));
}

}  // namespace

// The card is held weakly and checked before use. system is a raw pointer that may be null, in
// which case the copy button does nothing; otherwise it must outlive this widget.
ShellRunHeader::ShellRunHeader(ShellCardModel& card, SystemActions* system, QWidget* parent)
    : QWidget(parent), card_(&card), system_(system) {
    setFixedHeight(26);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(9);
    setFont(mono);
    dot_ = new ShellRunHeaderDot(this);
    word_ = new QLabel(this);
    duration_ = new QLabel(this);
    started_ = new QLabel(this);
    command_ = new QLabel(this);
    command_->setToolTip(QString::fromUtf8(ShellCardTexts::kRunCommandTip));
    // A command may hold characters such as < and >, which the label's automatic format could take
    // for rich text.
    command_->setTextFormat(Qt::PlainText);
    // Ignored drops the text's width from the layout, so a long command cannot widen the header;
    // it gets the room the other widgets leave.
    command_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    runs_ = new QToolButton(this);
    runs_->setAutoRaise(true);
    diff_ = new QToolButton(this);
    diff_->setText(QString::fromUtf8(ShellCardTexts::kDiffTitle));
    diff_->setToolTip(QString::fromUtf8(ShellCardTexts::kDiffTip));
    diff_->setCheckable(true);
    diff_->setAutoRaise(true);
    copy_ = new IconButton(QStringLiteral("doc.on.doc"), QString::fromUtf8(ShellCardTexts::kCopyTip), this);
    // Opened with popup(), so the window's event loop goes on while it is up.
    runsMenu_ = new QMenu(this);
    for (QWidget* w : {static_cast<QWidget*>(dot_), static_cast<QWidget*>(word_), static_cast<QWidget*>(duration_),
                       static_cast<QWidget*>(started_)})
        row->addWidget(w, 0, Qt::AlignVCenter);
    row->addWidget(command_, 1);
    row->addSpacing(6);
    row->addWidget(runs_);
    row->addWidget(diff_);
    row->addWidget(copy_, 0, Qt::AlignVCenter);
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, &ShellRunHeader::tick);
    connect(runs_, &QToolButton::clicked, this, &ShellRunHeader::showRunsMenu);
    // toggled also fires when code changes the check state, which is why refresh() blocks this
    // button's signals before setting it.
    connect(diff_, &QToolButton::toggled, this, [this](bool on) {
        if (card_) card_->history().setDiffing(on);
    });
    connect(copy_, &IconButton::clicked, this, [this] {
        if (card_ && system_) system_->copyText(card_->history().outputText());
    });
    // Comes last because refresh() uses the labels, the buttons and the ticker made above.
    refresh();
}

void ShellRunHeader::refresh() {
    // Null when the card is gone or no run is shown. The ticker stops then, as there is no
    // duration to count.
    const ShellRun* run = card_ ? card_->history().shown() : nullptr;
    if (!run) {
        ticker_->stop();
        return;
    }
    const ShellStatus& status = run->status;
    const auto tone = ShellCardTexts::tone(status);
    // The cast holds because the constructor is the one place that sets dot_, and it makes a
    // ShellRunHeaderDot.
    static_cast<ShellRunHeaderDot*>(dot_)->role = tone == ShellCardTexts::Tone::Good      ? PaletteRole::Green
                                                  : tone == ShellCardTexts::Tone::Running ? PaletteRole::Slate
                                                                                          : PaletteRole::Red;
    dot_->update();
    word_->setText(ShellCardTexts::statusWord(status));
    // The header's look, not the labels': they take a new palette after it.
    const bool dark = Palette::isDark(this);
    shellRunHeaderTone(word_, tone == ShellCardTexts::Tone::Bad ? PaletteRole::Red : PaletteRole::Muted, dark);
    for (QLabel* label : {duration_, started_, command_}) shellRunHeaderTone(label, PaletteRole::Muted, dark);
    started_->setText(ShellCardTexts::startTime(status.startedAt));
    const std::string field = ShellCardTexts::trimmed(card_->command());
    // The command appears only for a run that has ended and differs from the trimmed field. After
    // "make test", a field of " make test " leaves the label empty, while "make" shows "$ make
    // test".
    const bool otherCommand = !status.isRunning() && status.command != field;
    command_->setText(otherCommand ? QStringLiteral("$ ") + QString::fromStdString(status.command) : QString());
    const bool ticking = !status.durationMs && status.isRunning();
    // Starting an active timer begins its interval anew, so frequent refreshes would keep putting
    // off the next tick.
    if (ticking && !ticker_->isActive()) ticker_->start();
    if (!ticking) ticker_->stop();
    // Sets the duration at once; the timer's first tick comes a second later.
    tick();
    // The live run is kept apart from runs(), so it is added to the count here.
    const int count = static_cast<int>(card_->history().runs().size()) + (card_->history().live() ? 1 : 0);
    runs_->setVisible(count >= 2);
    if (count >= 2) {
        int position = 1;
        // Positions count from 1 with the live run first. With a live run and three others,
        // showing runs()[1] gives 1 + 1 + 1 = 3 of 4; without the live run it is 2 of 3. Runs are
        // matched by address, so shown() must point into the history's own storage.
        if (!card_->history().live() || card_->history().shown() != &*card_->history().live()) {
            for (std::size_t i = 0; i < card_->history().runs().size(); ++i)
                if (&card_->history().runs()[i] == run)
                    position = static_cast<int>(i) + 1 + (card_->history().live() ? 1 : 0);
        }
        runs_->setText(ShellCardTexts::runsMenuLabel(position, count));
    }
    diff_->setVisible(card_->history().previous() != nullptr);
    // Without the blocker, setChecked would emit toggled and write the value straight back into
    // the history.
    const QSignalBlocker quiet(diff_);
    diff_->setChecked(card_->history().diffing());
}

void ShellRunHeader::tick() {
    const ShellRun* run = card_ ? card_->history().shown() : nullptr;
    if (!run) return;
    const ShellStatus& status = run->status;
    // A recorded duration wins over the clock. A run that has ended without one gets an empty
    // label, which is then hidden so it takes no room in the row.
    if (status.durationMs) {
        duration_->setText(ShellCardTexts::durationText(*status.durationMs));
    } else if (status.isRunning()) {
        // Taken from the start time on each call instead of adding up ticks, so late ticks cause
        // no drift.
        const std::int64_t elapsed = QDateTime::currentMSecsSinceEpoch() - status.startedAt.millisSinceEpoch;
        duration_->setText(ShellCardTexts::durationText(elapsed));
    } else {
        duration_->clear();
    }
    duration_->setVisible(!duration_->text().isEmpty());
}

void ShellRunHeader::showRunsMenu() {
    if (!card_) return;
    runsMenu_->clear();
    const ShellRun* shown = card_->history().shown();
    auto add = [&](const ShellRun& run) {
        QString title = ShellCardTexts::runsMenuItem(ShellCardTexts::startTime(run.status.startedAt), run.status);
        // Menu titles treat & as the mark of a shortcut letter, so "a & b" must be passed as "a &&
        // b" to read right.
        QAction* action = runsMenu_->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setCheckable(true);
        action->setChecked(&run == shown);
        // The menu stays open while events go on, so the action keeps a copy of the id and a weak
        // card pointer, not the run's address, which may no longer be valid when it is picked.
        const Uuid id = run.status.id;
        QPointer<ShellCardModel> card = card_;
        connect(action, &QAction::triggered, this, [card, id] {
            if (card) card->history().setShownID(id);
        });
    };
    // The live run goes first, in the order refresh() uses to number the runs.
    if (card_->history().live()) add(*card_->history().live());
    for (const ShellRun& run : card_->history().runs()) add(run);
    runsMenu_->popup(runs_->mapToGlobal(QPoint(0, runs_->height())));
}

QString ShellRunHeader::statusText() const { return word_->text(); }
QString ShellRunHeader::durationText() const { return duration_->text(); }
// isVisibleTo asks whether the button would show if the header did, so the label can be read
// before the header is on screen.
QString ShellRunHeader::runsLabel() const { return runs_->isVisibleTo(this) ? runs_->text() : QString(); }

void ShellRunHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The label colours are fixed in style sheets and do not follow a new palette by themselves.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void ShellRunHeader::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::color(PaletteRole::Line, this));
}

}  // namespace tolvan::ui
