/*
 * Turns Markdown text into a column of widgets inside a scroll area. show() stores the fields,
 * parses the text into blocks and link definitions, and lets blockView choose a widget for each
 * block; the list, quote and table builders make their text through prose(), which reads the
 * stored link handler and definitions. Those must therefore be set before the first block is
 * built. A palette change asks for relook(), which runs show() again with the same fields and puts
 * the scroll position back.
 */
#include "TolvanUI/views/readers/MarkdownReader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "TolvanCore/text/MarkdownBlock.h"
#include "TolvanUI/models/readers/MarkdownReaderPlan.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/readers/MarkdownCodeBlock.h"
#include "TolvanUI/views/readers/MarkdownText.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Size of paragraphs, list items and quotes. It passes through EditorFont::pointSize before it
// reaches a font.
constexpr double kReaderTextSize = 13.5;
constexpr int kReaderWidth = 720;

// Sets both text roles, so the colour holds whichever of the two a widget draws with. The resolved
// colour is stored in the widget's palette, which is why a new look needs a new column.
void readerColour(QWidget* widget, PaletteRole role) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Palette::color(role, widget));
    palette.setColor(QPalette::Text, Palette::color(role, widget));
    widget->setPalette(palette);
}

// A filled rectangle: rules, the quote bar, table dividers.
class ReaderFill final : public QWidget {
public:
    ReaderFill(PaletteRole role, QWidget* parent) : QWidget(parent), role_(role) {}

protected:
    // The role is kept instead of a colour and looked up at each paint, so a repaint is enough to
    // show a new look.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Palette::color(role_, this)); }

private:
    PaletteRole role_;
};

// A table's frame: a one-pixel border in the look's line colour, read when
// painted so a change of look reaches it (a plain box frame would draw in the
// text colour, bright white in the dark look).
class ReaderTableFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Palette::color(PaletteRole::Line, this));
        // An outline drawn with a one-pixel pen reaches one pixel past its rectangle to the right
        // and below. For a 100 by 40 widget, 99 by 39 covers pixels 0 to 99 and 0 to 39, so the
        // far edges are not clipped.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QWidget* readerRule(QWidget* parent) {
    auto* rule = new ReaderFill(PaletteRole::Line, parent);
    rule->setFixedHeight(1);
    return rule;
}

// The column: at most 720 wide, centred, padded 28 and 22.
class ReaderColumn final : public QWidget {
public:
    explicit ReaderColumn(QWidget* parent) : QWidget(parent) {
        auto* outer = new QHBoxLayout(this);
        outer->setContentsMargins(28, 22, 28, 22);
        outer->addStretch(1);
        inner_ = new QWidget(this);
        inner_->setMaximumWidth(kReaderWidth);
        stack_ = new QVBoxLayout(inner_);
        stack_->setContentsMargins(0, 0, 0, 0);
        stack_->setSpacing(14);
        // The weight of 100 against 1 on each side gives the text nearly all the width until it
        // reaches its maximum; the side stretches then share the rest. In a view 1000 wide, 944
        // remain inside the margins, and the 224 beyond 720 leave about 112 on each side.
        outer->addWidget(inner_, 100);
        outer->addStretch(1);
    }
    QWidget* inner() const { return inner_; }
    QVBoxLayout* stack() const { return stack_; }

private:
    QWidget* inner_ = nullptr;
    QVBoxLayout* stack_ = nullptr;
};

}  // namespace

MarkdownReader::MarkdownReader(SystemActions& system, QWidget* parent) : QScrollArea(parent), system_(system) {
    setObjectName(QStringLiteral("markdownReader"));
    // The column takes the viewport's width, so its prose wraps to fit; this is what lets the
    // reader do without a sideways scroll bar.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

// Replaces the whole column, so widgets returned earlier by blocks() must not be used after this
// call.
void MarkdownReader::show(Fields fields) {
    fields_ = std::move(fields);
    auto* column = new ReaderColumn(this);
    std::vector<MarkdownLinkDefinition> definitions;
    const std::vector<MarkdownBlock> blocks = MarkdownBlock::parse(fields_.text.toStdString(), &definitions);
    // The definitions of the whole text are ready before any block is built, so a paragraph can
    // use a link defined further down.
    links_ = MarkdownInline::links(definitions);
    for (const MarkdownBlock& block : blocks) column->stack()->addWidget(blockView(block, column->inner()));
    // Takes up spare height, so a short text stays at the top instead of spreading its blocks
    // apart.
    column->stack()->addStretch(1);
    setWidget(column);  // deletes the previous column
    column_ = column;
}

// Before the first show() there is no column and nothing to rebuild. The blocks set palettes on
// their own widgets and not on the reader, so a rebuild does not set off another one here.
void MarkdownReader::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && column_) relookOnce_.request();
}

void MarkdownReader::relook() {
    // Read before show(), because putting a new widget into the scroll area moves its bars back to
    // the start.
    const int scrolled = verticalScrollBar()->value();
    // show() moves its argument into fields_, so it gets a copy and not the member it is about to
    // overwrite.
    show(Fields(fields_));
    // The new column's height is known once its layout ran.
    QCoreApplication::sendPostedEvents(column_, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    // setValue clamps to the bar's current range, so it comes after both layout passes. A position
    // of 900 would be cut down while the range still ended at 0. If the new column is shorter, the
    // view ends at its bottom.
    verticalScrollBar()->setValue(scrolled);
}

QList<QWidget*> MarkdownReader::blocks() const {
    QList<QWidget*> out;
    if (!column_) return out;
    // The cast holds because show() is the only place that sets column_, and it sets a
    // ReaderColumn.
    auto* stack = static_cast<ReaderColumn*>(column_)->stack();
    // The closing stretch is a layout item without a widget, so it is left out of the result.
    for (int i = 0; i < stack->count(); ++i)
        if (QWidget* w = stack->itemAt(i)->widget()) out.append(w);
    return out;
}

// Takes the link handler from fields_ as it stands now. The text starts in the ink colour;
// headings and quotes recolour the returned label afterwards.
QWidget* MarkdownReader::prose(const QString& text, double size, QWidget* parent) {
    auto* label = new MarkdownText(text, size, parent, &links_);
    label->setOpenLink(fields_.open);
    readerColour(label, PaletteRole::Ink);
    return label;
}

// Makes one widget, a child of `parent`, for any block; the caller puts it into a layout.
QWidget* MarkdownReader::blockView(const MarkdownBlock& block, QWidget* parent) {
    using K = MarkdownBlock::Kind;
    switch (block.kind) {
        case K::Heading: {
            const MarkdownHeadingLook look = MarkdownReaderPlan::headingLook(block.level);
            auto* box = new QWidget(parent);
            box->setObjectName(QStringLiteral("markdownHeading%1").arg(block.level));
            auto* stack = new QVBoxLayout(box);
            stack->setContentsMargins(0, look.spaceAbove, 0, 0);
            stack->setSpacing(6);
            auto* text = prose(QString::fromStdString(block.text), look.size, box);
            QFont font = text->font();
            font.setWeight(look.bold ? QFont::Bold : QFont::DemiBold);
            text->setFont(font);
            readerColour(text, look.muted ? PaletteRole::Muted : PaletteRole::Ink);
            stack->addWidget(text);
            if (look.rule) stack->addWidget(readerRule(box));
            return box;
        }
        case K::Paragraph: return prose(QString::fromStdString(block.text), kReaderTextSize, parent);
        case K::List: return listView(block, parent);
        case K::Quote: return quoteView(block, parent);
        case K::Code:
            return new MarkdownCodeBlock(block, fields_.run, fields_.runOff, fields_.editorFont, system_, parent);
        case K::Table: return tableView(block, parent);
        case K::Html: {
            auto* source = new QLabel(QString::fromStdString(block.text), parent);
            source->setObjectName(QStringLiteral("markdownHtml"));
            // A label left to detect its format could render the HTML; plain text shows the tags
            // as written.
            source->setTextFormat(Qt::PlainText);
            source->setTextInteractionFlags(Qt::TextSelectableByMouse);
            source->setWordWrap(true);
            QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setPointSizeF(EditorFont::pointSize(11.5));
            source->setFont(font);
            readerColour(source, PaletteRole::Muted);
            return source;
        }
        case K::Rule: {
            auto* box = new QWidget(parent);
            box->setObjectName(QStringLiteral("markdownRule"));
            auto* stack = new QVBoxLayout(box);
            stack->setContentsMargins(0, 4, 0, 4);
            stack->addWidget(readerRule(box));
            return box;
        }
    }
    // Reached only by a kind the switch does not name; the caller still gets a widget it can add.
    return new QWidget(parent);
}

QWidget* MarkdownReader::listView(const MarkdownBlock& block, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("markdownList"));
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    for (const MarkdownListItem& item : block.items) {
        auto* row = new QHBoxLayout;
        // Nesting is shown by the left margin alone: an indent of 2 starts the row at 44 pixels.
        row->setContentsMargins(22 * item.indent, 0, 0, 0);
        row->setSpacing(8);
        auto* marker = new QLabel(box);
        // A shared least width with right alignment lines up the text of items with narrow
        // markers; a wider marker pushes its own text further in.
        marker->setMinimumWidth(14);
        marker->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // A task box takes the place of the bullet or number, so a numbered task item shows no
        // number.
        if (item.task) {
            const bool done = *item.task == MarkdownTask::Done;
            const QString symbol = done ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
            marker->setObjectName(done ? QStringLiteral("taskDone") : QStringLiteral("taskOpen"));
            const QColor colour = Palette::color(done ? PaletteRole::Green : PaletteRole::Muted, box);
            // Without the icon a ballot box character stands in, so the state of the task can
            // still be read.
            if (IconSet::hasSymbol(symbol)) marker->setPixmap(IconSet::icon(symbol, colour, 13).pixmap(13, 13));
            else marker->setText(done ? QStringLiteral("\u2611") : QStringLiteral("\u2610"));
            readerColour(marker, done ? PaletteRole::Green : PaletteRole::Muted);
        } else {
            marker->setText(MarkdownReaderPlan::listMarker(item));
            // Numbers use the fixed-width font, in which all digits are equally wide; bullets keep
            // the label's font.
            QFont font = item.number ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : marker->font();
            font.setPointSizeF(EditorFont::pointSize(kReaderTextSize));
            marker->setFont(font);
            readerColour(marker, PaletteRole::Muted);
        }
        row->addWidget(marker, 0, Qt::AlignTop);
        row->addWidget(prose(QString::fromStdString(item.text), kReaderTextSize, box), 1);
        stack->addLayout(row);
    }
    return box;
}

QWidget* MarkdownReader::quoteView(const MarkdownBlock& block, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("markdownQuote"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(11);
    auto* bar = new ReaderFill(PaletteRole::StrongFill, box);
    bar->setFixedWidth(3);
    row->addWidget(bar);
    auto* stack = new QVBoxLayout;
    stack->setSpacing(8);
    // Paragraphs are parted by an empty line: "a\n\nb\nc" gives two labels, "a" and "b\nc". An
    // empty quote gives one empty label, since split returns one empty piece.
    for (const QString& paragraph : QString::fromStdString(block.text).split(QStringLiteral("\n\n"))) {
        auto* text = prose(paragraph, kReaderTextSize, box);
        readerColour(text, PaletteRole::Muted);
        stack->addWidget(text);
    }
    row->addLayout(stack, 1);
    return box;
}

QWidget* MarkdownReader::tableView(const MarkdownBlock& block, QWidget* parent) {
    auto* box = new ReaderTableFrame(parent);
    box->setObjectName(QStringLiteral("markdownTable"));
    auto* grid = new QGridLayout(box);
    // Child widgets paint over their parent, so one pixel is left free on each side for the
    // frame's border.
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);
    const std::size_t columns = MarkdownReaderPlan::tableColumns(block);
    const auto cell = [&](const QString& text, int row, std::size_t column, bool header) {
        // prose() returns a plain QWidget pointer but makes a MarkdownText, so the cast holds; it
        // is needed for the label's alignment.
        auto* label = static_cast<MarkdownText*>(prose(text, 13, box));
        label->setObjectName(header ? QStringLiteral("tableHeaderCell") : QStringLiteral("tableCell"));
        label->setContentsMargins(10, 6, 10, 6);
        QFont font = label->font();
        font.setWeight(header ? QFont::DemiBold : QFont::Normal);
        label->setFont(font);
        switch (MarkdownReaderPlan::columnAlignment(block, column)) {
            case MarkdownAlignment::Center: label->setAlignment(Qt::AlignHCenter | Qt::AlignTop); break;
            case MarkdownAlignment::Trailing: label->setAlignment(Qt::AlignRight | Qt::AlignTop); break;
            default: label->setAlignment(Qt::AlignLeft | Qt::AlignTop); break;
        }
        if (header) {
            // A label does not fill its background by default, so without this the panel colour
            // set below would not show.
            label->setAutoFillBackground(true);
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, Palette::color(PaletteRole::Panel, box));
            label->setPalette(palette);
        }
        grid->addWidget(label, row, static_cast<int>(column));
    };
    for (std::size_t c = 0; c < columns; ++c) cell(MarkdownReaderPlan::cell(block.header, c), 0, c, true);
    int row = 1;
    for (const auto& cells : block.rows) {
        // Each data row takes two grid rows, a rule across all columns and then its cells. The
        // header is row 0, the first data row has its rule in 1 and cells in 2, the second in 3
        // and 4.
        grid->addWidget(readerRule(box), row++, 0, 1, static_cast<int>(columns));
        for (std::size_t c = 0; c < columns; ++c) cell(MarkdownReaderPlan::cell(cells, c), row, c, false);
        ++row;
    }
    return box;
}

}  // namespace tolvan::ui
