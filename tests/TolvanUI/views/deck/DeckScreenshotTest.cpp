// Screenshots of the card deck for a person to look at: the stack with cards
// of several kinds, the switcher open over it, a prompt sheet and the parts
// gallery, in the light and the dark look. No test compares them.

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/cards/CardText.h"
#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/views/deck/CardSwitcherPanel.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/buttons/PickRow.h"
#include "TolvanUI/views/design/fields/PartForm.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/design/marks/Pill.h"
#include "TolvanUI/views/design/progress/HeaderRule.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"
#include "tests/TolvanUI/views/deck/DeckFixture.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"

namespace tolvan::ui {
namespace {

// A plain card frame with a header line, standing in for the workspace's card view.
class ShotCard : public QWidget {
public:
    // The body decides what goes below the header: an editor with an error box for SQL, an editor
    // with gutter runs for a file, a label for a note, and empty space for other kinds. The views
    // are filled here once and do not follow later changes of the card.
    ShotCard(WorkspaceCard& card, QWidget* parent) : QWidget(parent), kind_(card.model().kind()) {
        auto* layout = new QVBoxLayout(this);
        // The top margin keeps the children clear of the painted header: 32 pixels of text, a
        // one-pixel rule below it and one pixel of air make 34. The one-pixel margins elsewhere
        // leave the frame's outline visible.
        layout->setContentsMargins(1, 34, 1, 1);
        title_ = card.model().title();
        // Held in a local for the whole constructor, because as() gives pointers into it and they
        // are used in the branches below.
        const CardBody body = card.model().body();
        if (const auto* sql = body.as<CardBody::Sql>()) {
            auto* editor = new CodeEditor(this);
            editor->setCodeText(QString::fromStdString(sql->query));
            layout->addWidget(editor, 1);
            APIError error("syntax_error", "syntax error at or near \"form\"");
            // Counted from 1, this is the "f" of "form" in the query of shotCards(): "select"
            // takes 1 to 6, the star is 8 and the word starts at 10. Changing that query means
            // changing this number too.
            error.position = 10;
            error.sqlstate = "42601";
            error.hint = "Check the statement near the keyword.";
            layout->addWidget(new ErrorBox(error, QString::fromStdString(sql->query), this));
        } else if (const auto* file = body.as<CardBody::File>()) {
            auto* editor = new CodeEditor(this);
            editor->setWraps(false);
            // Fixed source text; nothing is read from disk, and the card's path is used only as
            // the title further down.
            editor->setCodeText(
                QStringLiteral("#include <vector>\n\nint main() {\n    std::vector<int> xs{1, 2, 3};\n"
                               "    for (auto x : xs) if (x != 2 && x >= 1) return x;\n"
                               "    return 0; // -> done\n}\n"));
            GutterRuns runs;
            runs.lines[3] = QStringLiteral("make run");
            editor->setGutterRuns(runs);
            layout->addWidget(editor, 1);
            title_ = QString::fromStdString(file->path);
        } else if (const auto* note = body.as<CardBody::Note>()) {
            auto* text = new QLabel(QString::fromStdString(note->text), this);
            // A QLabel otherwise guesses whether its text is rich text, and a note with something
            // like markup in it would be drawn as such.
            text->setTextFormat(Qt::PlainText);
            text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            text->setContentsMargins(12, 4, 12, 8);
            layout->addWidget(text, 1);
        } else {
            // The log card ends up here and shows just its header; the stretch fills the rest.
            layout->addStretch(1);
        }
    }

protected:
    // The look is asked for on every paint and not kept from the constructor, so the same card
    // follows a palette change between two screenshots without being rebuilt.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool dark = PartTone::isDark(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(PartTone::color(PartTone::Panel, dark));
        painter.setPen(QPen(PartTone::color(PartTone::Hairline, dark), 1));
        // A one-pixel pen is centred on its path. Moving the path in by half a pixel puts the line
        // on whole pixels, so it stays sharp under antialiasing and is not cut off at the widget's
        // edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        painter.setPen(PartTone::kind(kind_, dark));
        painter.setFont(PartPaint::font(10, QFont::Bold));
        painter.drawText(QRect(12, 0, 60, 32), Qt::AlignVCenter, kindName());
        painter.setPen(PartTone::color(PartTone::Text, dark));
        painter.setFont(PartPaint::font(12, QFont::DemiBold));
        // Starts at 60 and is 72 narrower than the card, which leaves 12 pixels free on the right,
        // the same as the kind's word has on the left.
        painter.drawText(QRect(60, 0, width() - 72, 32), Qt::AlignVCenter, title_);
        painter.fillRect(QRectF(1, 32, width() - 2, 1), PartTone::color(PartTone::Hairline, dark));
    }

private:
    // The kind's badge word, as its registration names it.
    QString kindName() const { return QString::fromLatin1(cardKindRow(kind_).word); }
    CardKind kind_;
    QString title_;
};

// The stack's cards as the switcher lists them.
class StackDeck final : public SwitcherHost {
public:
    // Keeps a reference and no copy, so the input has to outlive this deck. The test declares the
    // input first for that reason.
    explicit StackDeck(const StackInput& input) : input_(input) {}
    // The rows are built anew on every call, in stack order. Positions count from 1, and the first
    // card is the one marked as current.
    std::vector<SwitcherCard> recentCards() const override {
        std::vector<SwitcherCard> out;
        for (std::size_t i = 0; i < input_.cards.size(); ++i) {
            const auto& card = *input_.cards[i];
            SwitcherCard row;
            row.id = card.id();
            row.kind = card.model().kind();
            row.title = card.model().title();
            row.flagged = card.flagged();
            row.position = static_cast<int>(i) + 1;
            row.current = i == 0;
            out.push_back(row);
        }
        return out;
    }
    // Focusing and closing do nothing, so whatever the switcher asks for, the stack behind it
    // stays the same in the pictures.
    void focusCard(const Uuid&) override {}
    void closeCards(const std::vector<Uuid>&) override {}
    bool closeQuestionPending() const override { return false; }
    bool hasCards() const override { return true; }

private:
    const StackInput& input_;
};

StackInput shotCards() {
    StackInput input;
    CardBody sql;
    sql.value =
        CardBody::Sql{"local-pg", "select * form users\nwhere created_at > now() - interval '1 day'", std::nullopt};
    CardBody file;
    file.value = CardBody::File{"root", "src/main.cpp", std::nullopt};
    CardBody note;
    note.value = CardBody::Note{"Release checklist\n- run the migrations\n- tag v2.4"};
    CardBody log;
    log.value = CardBody::Log{"repo", "main", std::nullopt, std::nullopt};
    // The order here has to match the heights below: the note gets 120, the SQL card 300, the file
    // 260 and the log 200. The flag goes to index 2, which is the file card.
    for (CardBody body : {note, sql, file, log}) input.cards.push_back(testing::storedCard(body));
    input.cards[2]->setFlagged(true);
    input.heights = {120, 300, 260, 200};
    input.width = 640;
    return input;
}

TEST(DeckScreenshots, StackSwitcherSheetAndParts) {
    QWidget window;
    window.resize(720, 760);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The factory names its parent, so the stack's side of the widget tree owns each card view it
    // makes.
    auto* stack =
        new CardStack([](WorkspaceCard& card, QWidget* parent) { return new ShotCard(card, parent); }, &window);
    layout->addWidget(stack);
    const StackInput input = shotCards();
    window.show();
    // Given after the window is shown. The loop below then works off the stack's pending warm-up,
    // so the first picture is not taken with card views still to be made.
    stack->setInput(input);
    while (stack->warmUpPending()) stack->warmUpNow();
    // Passed to every save call below as the way to let waiting events, such as repaints after a
    // change of look, run through.
    const auto settle = [] { QCoreApplication::processEvents(); };
    testing::saveShellScreenshots(window, QStringLiteral("deck"), QStringLiteral("stack"), settle);

    StackDeck deck(input);
    CardSwitcher switcher(deck);
    WindowPanels panels;
    auto* layer = new FloatingPanelLayer(panels, &window);
    CardSwitcherPanel* panel = CardSwitcherPanel::install(*layer, panels, switcher);
    // Opens the switcher over the stack; the key press after it goes to the panel itself, and the
    // check makes sure the panel is still up before it is photographed.
    switcher.step(1);
    QTest::keyClick(panel, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(panel->isVisible());
    testing::saveShellScreenshots(window, QStringLiteral("deck"), QStringLiteral("switcher"), settle);
    switcher.close();

    // The sheet reads and writes this string through lambdas that capture it by reference, so it
    // is declared before the sheet and outlives it.
    QString name = QStringLiteral("Billing");
    PartPromptSheet sheet(
        {QStringLiteral("New Project"), QStringLiteral("Name"),
         QStringLiteral("Then pick its repos, folders and connections."), QStringLiteral("Create"), true},
        [&] { return name; }, [&](const QString& t) { name = t; }, [] {});
    sheet.show();
    testing::saveShellScreenshots(sheet, QStringLiteral("deck"), QStringLiteral("sheet"), settle);

    // The parts below are made without a parent. Adding them to the gallery's layouts gives them
    // one, so the gallery deletes them all when it goes out of scope. A part that is never added
    // to a layout would be left without an owner.
    QWidget gallery;
    auto* grid = new QVBoxLayout(&gallery);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new PartButton(QStringLiteral("Save"), PartButton::Look::Primary));
    buttons->addWidget(new PartButton(QStringLiteral("Cancel"), PartButton::Look::Neutral));
    auto* disabled = new PartButton(QStringLiteral("Disabled"), PartButton::Look::Neutral);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addWidget(new PartButton(QStringLiteral("12 rows"), PartButton::Look::Quiet));
    buttons->addWidget(new Pill(QStringLiteral("READ ONLY"), PartTone::color(PartTone::Warning, false), false));
    buttons->addWidget(new Pill(QStringLiteral("PROD"), PartTone::color(PartTone::Error, false), true));
    buttons->addWidget(new KeyCap(QStringLiteral("Ctrl+E")));
    buttons->addStretch(1);
    // The row's buttons get their parent here, when the row joins a layout that belongs to the
    // gallery; until then the row stands alone.
    grid->addLayout(buttons);
    std::vector<PartSwitcher::Option> options(3);
    options[0] = {QStringLiteral("data"), QStringLiteral("Data"), {}, 0, {}, {}};
    options[1] = {QStringLiteral("plan"), QStringLiteral("Plan"), {}, 3, {}, {}};
    options[2] = {QStringLiteral("log"), QStringLiteral("Log"), {}, 0, {}, PartTone::color(PartTone::Accent, false)};
    auto* switcherPart = new PartSwitcher(options, false);
    // The selection goes by the option's key, "plan", and not by its label "Plan".
    switcherPart->setSelection(QStringLiteral("plan"));
    grid->addWidget(switcherPart);
    grid->addWidget(new ButtonGroup({{QStringLiteral("Prev"), {}, false, {}}, {QStringLiteral("Next"), {}, true, {}}}));
    auto* rule = new HeaderRule;
    // Set to loading so the pictures show the rule at work and not only at rest.
    rule->setLoading(true);
    grid->addWidget(rule);
    auto* form = new PartForm;
    auto* toggle = new PartSwitch;
    toggle->setChecked(true);
    auto* picker = new PartPicker(QStringLiteral("Font"), std::nullopt,
                                  {{QStringLiteral("JetBrains Mono"), QStringLiteral("SF Mono")}},
                                  [](const QVariant& v) { return v.toString(); });
    picker->setSelection(QStringLiteral("JetBrains Mono"));
    form->addSection(QStringLiteral("Editor"),
                     {PartForm::row(QStringLiteral("Wrap long lines"), toggle), picker,
                      PartForm::row(QStringLiteral("Size"), new QLabel(QStringLiteral("13")))},
                     QStringLiteral("The font of every code and data view."));
    // Without a minimum the layout could squeeze the form to fit the rows around it into the
    // gallery's height of 480.
    form->setMinimumHeight(220);
    grid->addWidget(form);
    auto* pick = new PickRow(QStringLiteral("local-pg"), QStringLiteral("3 tables"));
    pick->setChecked(true);
    grid->addWidget(pick);
    // A row without a detail text beside one that has it, and unchecked beside checked, so both
    // forms are in the same picture.
    grid->addWidget(new PickRow(QStringLiteral("staging-mysql"), std::nullopt));
    gallery.resize(640, 480);
    gallery.show();
    // Taken last, when each part has its final state and the gallery is on screen at its set size.
    testing::saveShellScreenshots(gallery, QStringLiteral("deck"), QStringLiteral("parts"), settle);
}

}  // namespace
}  // namespace tolvan::ui
