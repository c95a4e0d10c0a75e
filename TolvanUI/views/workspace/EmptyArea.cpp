/*
 * Shows the page that stands in for the cards while none is open, and swaps it when the model or
 * the palette changes. Model signals and palette changes lead to scheduleRefresh, whose later call
 * to refresh reads a new WelcomePlan and compares it with the one on show. When they differ, or
 * the look changed, the old page is dropped and buildWelcome or buildEmpty makes a new one from
 * plan_. The builders read only the stored plan for their texts and choices, so plan_ has to be
 * set before they run. Buttons change no page themselves: they emit a signal, call the model or
 * set a workspace flag.
 */
#include "TolvanUI/views/workspace/EmptyArea.h"

#include <utility>

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/FolderAdds.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/workspace/CardClosing.h"
#include "TolvanUI/models/scope/workspace/CardReopener.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"
#include "TolvanUI/models/scope/workspace/OpenWorkspaceState.h"
#include "TolvanUI/views/design/marks/BrandMark.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/workspace/DeckSymbols.h"

namespace tolvan::ui {
namespace {

// Only size and weight are replaced; the family and the rest come from the widget. The size is in
// pixels, like the fixed sizes and margins of these pages.
QFont emptyFont(const QWidget* widget, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The parent must not be null, as the font and the role's colour are read from it. Without a role
// the label keeps its inherited text colour. With one, the colour is fixed in the label's own
// palette, which is why a palette change has to rebuild the page.
QLabel* emptyLabel(const QString& text, QWidget* parent, int pixels, QFont::Weight weight = QFont::Normal,
                   std::optional<PaletteRole> color = std::nullopt) {
    auto* label = new QLabel(text, parent);
    // A QLabel otherwise guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(emptyFont(parent, pixels, weight));
    if (color) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Palette::color(*color, parent));
        label->setPalette(pal);
    }
    return label;
}

// A rounded surface with a hairline border, behind the welcome's content.
class WelcomeCardFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half pixel inset keeps the whole 1 px border inside the widget: at a width of 100
        // the path runs from 0.5 to 99.5 and its stroke covers 0 to 100.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
        p.fillPath(shape, Palette::color(PaletteRole::Surface, this));
        p.setPen(QPen(Palette::color(PaletteRole::Line, this), 1));
        p.drawPath(shape);
    }
};

// The numbered or ticked circle in front of a setup step.
class StepBadge : public QWidget {
public:
    StepBadge(int number, bool done, QWidget* parent) : QWidget(parent), number_(number), done_(done) {
        setFixedSize(20, 20);
        // The circle is only painted, so this name is what tells a screen reader the step's number
        // or that it is done.
        setAccessibleName(done ? QStringLiteral("Done") : QStringLiteral("Step %1").arg(number));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (done_) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::color(PaletteRole::Green, this));
            p.drawEllipse(box);
            // The 20 px badge leaves a 19 px circle, and 4 px off each side gives the tick an 11
            // px box. The return below keeps the number from being drawn over it.
            DeckSymbols::paint(p, box.adjusted(4, 4, -4, -4), QStringLiteral("checkmark"), Qt::white);
            return;
        }
        p.setPen(QPen(Palette::color(PaletteRole::Line, this), 1));
        p.setBrush(Palette::color(PaletteRole::Panel, this));
        p.drawEllipse(box);
        p.setFont(emptyFont(this, 11, QFont::DemiBold));
        p.setPen(Palette::color(PaletteRole::Secondary, this));
        p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }

private:
    int number_;
    bool done_;
};

// Works in two passes: the first builds the rows and finds the widest key, the second gives that
// width to every key label. Keys of 40, 90 and 55 px all become 90 px wide; if the widest were 50,
// all would be 64.
void addKeyRows(QVBoxLayout* column, const std::vector<KeyRow>& rows, QWidget* parent) {
    // One key column for the whole list, at least 64 px wide, so the texts line up.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(column->spacing());
    int keyWidth = 64;
    std::vector<QLabel*> keys;
    for (const KeyRow& row : rows) {
        QLabel* key = emptyLabel(row.key, parent, 12);
        QFont mono = key->font();
        mono.setFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono")});
        key->setFont(mono);
        // Measured after the monospaced font is set, since the width in the label's first font
        // would be a different one.
        keyWidth = std::max(keyWidth, key->sizeHint().width());
        // The key is appended at the end of the loop body, so the count so far is this row's
        // index.
        const int at = static_cast<int>(keys.size());
        grid->addWidget(key, at, 0);
        grid->addWidget(emptyLabel(row.text, parent, 12, QFont::Normal, PaletteRole::Secondary), at, 1);
        keys.push_back(key);
    }
    for (QLabel* key : keys) key->setFixedWidth(keyWidth);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
}

}  // namespace

// Any of the four model signals may change the plan, and all take the same delayed path. The first
// refresh is called directly, so a page exists as soon as the constructor returns.
EmptyArea::EmptyArea(const WorkspaceAreas& areas, SystemActions* actions, QWidget* parent)
    : QWidget(parent), areas_(areas), actions_(actions) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&areas_.scope, &ProjectScope::scopeChanged, this, &EmptyArea::scheduleRefresh);
    connect(&areas_.scope, &ProjectScope::projectsChanged, this, &EmptyArea::scheduleRefresh);
    connect(&areas_.sync, &OpenWorkspaceState::workspaceStateChanged, this, &EmptyArea::scheduleRefresh);
    connect(&areas_.workspace.closing(), &CardClosing::closedChanged, this, &EmptyArea::scheduleRefresh);
    refresh();
}

void EmptyArea::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Colours are read when the texts are built.
    if (event->type() == QEvent::PaletteChange) {
        // The plan holds no colours and would compare equal after a palette change. This flag
        // makes the scheduled refresh a forced one, which also clears it.
        lookChanged_ = true;
        scheduleRefresh();
    }
}

void EmptyArea::scheduleRefresh() { refreshOnce_.request(); }

// Builds when there is no page yet, when forced, or when the new plan differs from the shown one;
// otherwise the widgets stay untouched, and with them scroll position and keyboard focus.
void EmptyArea::refresh(bool force) {
    const WelcomePlan plan = WelcomePlan::of(areas_.scope, areas_.sync.savedState(), areas_.workspace);
    // Saves and checks announce the model often; the page stays while it reads the same.
    if (shown_ && !force && plan == plan_) return;
    plan_ = plan;
    showsWelcome_ = plan_.showsWelcome();
    // The old page lives until control is back in the event loop, so a click handler of one of its
    // buttons can still finish.
    if (shown_) shown_->deleteLater();
    shown_ = showsWelcome_ ? buildWelcome() : buildEmpty();
    layout_->addWidget(shown_);
}

// Lays out one column between two equal stretches, which centre it vertically. The two buttons are
// there only if the plan offers them.
QWidget* EmptyArea::buildEmpty() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("emptyWorkspace"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(10);
    column->addStretch(1);
    auto* mark = new BrandMark(false, page);
    mark->setFixedSize(34, 34);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(emptyLabel(QStringLiteral("Empty Workspace"), page, 14, QFont::DemiBold), 0, Qt::AlignHCenter);
    QLabel* hint = emptyLabel(plan_.emptyHint(), page, 12, QFont::Normal, PaletteRole::Secondary);
    hint->setObjectName(QStringLiteral("emptyHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    // Added without an alignment flag so the label gets the full column width to wrap in; its own
    // alignment centres the lines.
    column->addWidget(hint);
    if (plan_.offersNewSQLCard()) {
        column->addSpacing(4);
        auto* sql =
            new BarButton(QStringLiteral("New SQL Card"), KeyText::command("card.newSQL"), false, std::nullopt, page);
        sql->setObjectName(QStringLiteral("newSQLCard"));
        connect(sql, &QAbstractButton::clicked, this, &EmptyArea::newSQLCardRequested);
        column->addWidget(sql, 0, Qt::AlignHCenter);
    }
    // The optional title decides both whether the button exists and what it says.
    if (const auto reopen = plan_.reopenTitle()) {
        auto* button = new BarButton(*reopen, KeyText::command("card.reopen"), false, std::nullopt, page);
        button->setObjectName(QStringLiteral("reopenClosed"));
        // The handler holds the areas weakly and does nothing once they are gone.
        const WeakAreas<WorkspaceAreas> weak(areas_);
        connect(button, &QAbstractButton::clicked, this, [weak] {
            if (weak) auto task = weak->reopener.reopenClosedCard();
        });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

QWidget* EmptyArea::buildWelcome() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("welcome"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget grows with the viewport, so its stretches can centre the content; when the
    // content is taller than the viewport, it scrolls instead.
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->addStretch(1);
    auto* mark = new BrandMark(false, inner);
    mark->setFixedSize(30, 30);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    QWidget* card = plan_.showsWhatNext() ? buildWhatNext(inner) : buildSteps(inner);
    // At most 560 px, which leaves 520 px for the content of the steps card after its 20 px
    // margins on both sides.
    card->setMaximumWidth(520 + 40);
    // Centred without an alignment flag, so wrapped lines get their height.
    auto* centred = new QHBoxLayout;
    // The factors 1, 100 and 1 give a narrow window's width almost wholly to the card: of 352 px
    // it gets about 345. In a column of 1000 px the card stops at its 560 px maximum and each side
    // takes 220.
    centred->addStretch(1);
    centred->addWidget(card, 100);
    centred->addStretch(1);
    column->addLayout(centred);
    column->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

QWidget* EmptyArea::buildWhatNext(QWidget* parent) {
    auto* card = new WelcomeCardFrame(parent);
    card->setObjectName(QStringLiteral("whatNext"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    column->addWidget(emptyLabel(plan_.whatNextTitle(), card, 15, QFont::DemiBold));
    auto* keys = new QVBoxLayout;
    keys->setSpacing(4);
    addKeyRows(keys, plan_.nextKeys(), card);
    column->addLayout(keys);
    // Offered only while the plan lists no connection. The click just sets a flag on the
    // workspace; this page opens nothing itself.
    if (plan_.connections.isEmpty()) {
        auto* add = new QPushButton(QStringLiteral("Add a Connection for SQL Cards and Tables…"), card);
        add->setObjectName(QStringLiteral("addConnection"));
        add->setFlat(true);
        add->setFont(emptyFont(card, 12));
        QPalette pal = add->palette();
        pal.setColor(QPalette::ButtonText, Palette::color(PaletteRole::Accent, card));
        add->setPalette(pal);
        DeckWorkspace* workspace = &areas_.workspace;
        connect(add, &QAbstractButton::clicked, this, [workspace] { workspace->setAsksForConnection(true); });
        column->addWidget(add, 0, Qt::AlignLeft);
    }
    return card;
}

// Builds a heading, then one row per step of badge, text and optional button, and last the daily
// keys. An empty detail or button text leaves that widget out of the row.
QWidget* EmptyArea::buildSteps(QWidget* parent) {
    auto* card = new WelcomeCardFrame(parent);
    card->setObjectName(QStringLiteral("setupSteps"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    auto* head = new QVBoxLayout;
    head->setSpacing(6);
    head->addWidget(emptyLabel(plan_.setupTitle(), card, 17, QFont::DemiBold));
    QLabel* about =
        emptyLabel(QStringLiteral("A project is a window with its repos, folders and connections. The cards "
                                  "you open are its workspace, kept as you work."),
                   card, 12, QFont::Normal, PaletteRole::Secondary);
    about->setWordWrap(true);
    head->addWidget(about);
    column->addLayout(head);
    const WeakAreas<WorkspaceAreas> weak(areas_);
    SystemActions* actions = actions_;
    DeckWorkspace* workspace = &areas_.workspace;
    for (const WelcomeStep& step : plan_.steps()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        // Aligned to the top so the badge stays beside the title when the detail wraps over
        // several lines.
        row->addWidget(new StepBadge(step.number, step.done, card), 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(3);
        text->addWidget(emptyLabel(step.title, card, 13, QFont::DemiBold));
        if (!step.detail.isEmpty()) {
            QLabel* detail = emptyLabel(step.detail, card, 12, QFont::Normal, PaletteRole::Secondary);
            detail->setWordWrap(true);
            text->addWidget(detail);
        }
        row->addLayout(text, 1);
        row->addSpacing(8);
        if (!step.button.isEmpty()) {
            auto* button = new BarButton(step.button, std::nullopt, step.prominent, std::nullopt, card);
            button->setObjectName(step.number == 1 ? QStringLiteral("addFolder") : QStringLiteral("addConnection"));
            // The step number selects the action: 1 chooses a folder, any other number asks for a
            // connection. Renumbering the plan's steps therefore changes what their buttons do.
            if (step.number == 1)
                connect(button, &QAbstractButton::clicked, this, [weak, actions] {
                    // Both are checked at click time: the areas may have gone since the page was
                    // built, and the actions pointer may be null.
                    if (!weak || !actions) return;
                    // The project list goes with the window model, so the adding is there while it runs.
                    auto add = [adding = &weak->folderAdding](std::string path,
                                                              std::function<void(const std::string&)> added) {
                        // The folder adding reports a whole member while the chooser's callback
                        // takes only a name, so this adapter passes the name on.
                        std::function<void(const AddedMember&)> completion = [added](const AddedMember& member) {
                            added(member.name);
                        };
                        return adding->addFolder(std::move(path), std::nullopt, AddOrigin::Window,
                                                 std::move(completion));
                    };
                    auto task = WelcomePlan::chooseFolder(weak->projects, add, *actions);
                });
            else
                connect(button, &QAbstractButton::clicked, this,
                        [workspace] { workspace->setAsksForConnection(true); });
            row->addWidget(button, 0, Qt::AlignTop);
        }
        column->addLayout(row);
    }
    auto* keys = new QVBoxLayout;
    // The 30 px are the 20 px badge plus the row's 10 px spacing, so the keys start in line with
    // the step texts.
    keys->setContentsMargins(30, 0, 0, 0);
    keys->setSpacing(4);
    addKeyRows(keys, plan_.dailyKeys(), card);
    column->addLayout(keys);
    return card;
}

}  // namespace tolvan::ui
