// The card deck's speed on the offscreen platform: a workspace of 200 cards
// opens and paints its first screen, the stack scrolls one screen at a time
// (median frame), and the switcher filters 500 cards per keystroke.
// Goals: first screen < 300 ms, frame < 16 ms, filter < 5 ms.

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/views/deck/CardStack.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "bench/support/BenchSummary.h"

namespace {

using namespace tolvan;
using namespace tolvan::ui;

// Measures the card stack and the switcher's filter on made-up cards, then turns the figures into
// one summary line in main. makeCards feeds both stack benchmarks, the stack calls editorCard for
// a card's widget, and paintFrame draws the window into an image. The opening benchmark builds a
// new window and stack in each iteration, while the scrolling one keeps a single stack. main reads
// the figures back by benchmark and counter name, so a renamed benchmark or counter must be
// renamed there too.
StackInput makeCards(int count) {
    StackInput input;
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        CardBody body;
        if (i % 3 == 0) body.value = CardBody::Note{"note " + std::to_string(i)};
        else if (i % 3 == 1) body.value = CardBody::Sql{"pg", "select * from table_" + std::to_string(i), std::nullopt};
        else body.value = CardBody::File{"root", "src/file_" + std::to_string(i) + ".cpp", std::nullopt};
        input.cards.push_back(std::make_shared<WorkspaceCard>(Uuid::random(), std::make_unique<StoredCardModel>(body),
                                                              std::nullopt, Timestamp{}, false, std::nullopt));
        input.heights.push_back(std::uniform_int_distribution<int>(200, 480)(random));
    }
    input.width = 1160;
    return input;
}

// A card as heavy as a real one: an editor holding a few hundred lines.
QWidget* editorCard(WorkspaceCard&, QWidget* parent) {
    // Built on the first call and kept, so later cards pay for filling their editor but not for
    // putting the text together.
    static const QString text = [] {
        QString lines;
        // arg replaces both %1 marks: i = 7 gives "select column_7 from some_table where id = 7;".
        for (int i = 0; i < 300; ++i)
            lines += QStringLiteral("select column_%1 from some_table where id = %1;\n").arg(i);
        return lines;
    }();
    // The stack's parent owns the frame, and the frame owns the layout and editor, so deleting the
    // frame frees the whole card.
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 33, 1, 1);
    auto* editor = new CodeEditor(frame);
    editor->setCodeText(text);
    layout->addWidget(editor);
    return frame;
}

void paintFrame(QWidget& window, QImage& canvas) {
    // render paints the window and its children within this call, without waiting for a paint
    // event, and the painter ends on the canvas before the caller goes on.
    QPainter painter(&canvas);
    window.render(&painter);
}

void BM_OpenFirstScreen(benchmark::State& state) {
    const StackInput input = makeCards(200);
    // Allocated once outside the loop, at the window's size, so the timing holds no image
    // allocation.
    QImage canvas(1200, 860, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QWidget window;
        window.resize(1200, 860);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* stack = new CardStack(editorCard, &window);
        layout->addWidget(stack);
        window.show();
        // The cards come after show(), when the layout has already given the stack its size.
        stack->setInput(input);
        paintFrame(window, canvas);
        benchmark::DoNotOptimize(canvas.bits());
    }
}
BENCHMARK(BM_OpenFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ScrollOneScreen(benchmark::State& state) {
    const StackInput input = makeCards(200);
    QWidget window;
    window.resize(1200, 860);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new CardStack(editorCard, &window);
    layout->addWidget(stack);
    window.show();
    stack->setInput(input);
    while (stack->warmUpPending()) stack->warmUpNow();  // an idle window has built every host
    QImage canvas(1200, 860, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = stack->verticalScrollBar();
    std::vector<double> frames;
    for (auto _ : state) {
        // Each frame gets its own timer because the library reports a mean over the iterations,
        // and the median needs the single values.
        QElapsedTimer timer;
        timer.start();
        // A step past the end goes back to the top: with a page of 860 and a maximum of 2000 the
        // positions run 860, 1720, 0.
        const int next = bar->value() + stack->viewport()->height();
        bar->setValue(next > bar->maximum() ? 0 : next);
        paintFrame(window, canvas);
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    // With 200 sorted frames this takes index 100, the upper of the two middle values. Without
    // frames it reports 0.
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
}
BENCHMARK(BM_ScrollOneScreen)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SwitcherFilter500(benchmark::State& state) {
    std::vector<SwitcherCard> recent;
    // The fixed seed gives the same titles on each run, four words and the card's number, such as
    // "users log day app 17". The ids still differ.
    std::mt19937 random(11);
    const char* words[] = {"users", "orders", "by", "day", "log", "main", "feature", "src", "app", "test", "query"};
    for (int i = 0; i < 500; ++i) {
        SwitcherCard card;
        card.id = Uuid::random();
        QString title;
        for (int w = 0; w < 4; ++w) title += QString::fromUtf8(words[random() % std::size(words)]) + u' ';
        card.title = title + QString::number(i);
        recent.push_back(card);
    }
    const QString typed = QStringLiteral("usrdy1");
    std::size_t listed = 0;
    for (auto _ : state) {
        // One keystroke after another: each filters the whole list again.
        for (qsizetype n = 1; n <= typed.size(); ++n) listed += CardSwitcher::filter(recent, typed.left(n)).size();
    }
    benchmark::DoNotOptimize(listed);
    // An inverted rate is seconds per keystroke, which main multiplies by 1000. For example, 100
    // iterations of 6 keystrokes in 0.06 s give 0.0001 here and 0.1 ms in the summary.
    state.counters["keystroke_ms"] = benchmark::Counter(static_cast<double>(state.iterations() * typed.size()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SwitcherFilter500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // platform already set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        const double open = tolvan::bench::millisOf(runs, "BM_OpenFirstScreen");
        const double frame = tolvan::bench::counterOf(runs, "BM_ScrollOneScreen", "median_ms");
        const double keystroke = tolvan::bench::counterOf(runs, "BM_SwitcherFilter500", "keystroke_ms") * 1000.0;
        std::string line = "first screen ms " + std::to_string(open) + " (200 cards), scroll median frame ms " +
                           std::to_string(frame) + ", switcher keystroke ms " + std::to_string(keystroke) +
                           " (500 cards)";
        using tolvan::bench::noGoal;
        return tolvan::bench::withGoals(line, {noGoal("first_screen_ms", open), noGoal("scroll_median_frame_ms", frame),
                                               noGoal("switcher_keystroke_ms", keystroke)});
    });
}
