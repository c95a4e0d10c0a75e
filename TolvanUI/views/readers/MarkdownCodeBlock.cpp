/*
 * Builds the view of one fenced block. The constructor first asks MarkdownReaderPlan for a command
 * header; when there is one, buildHeader puts the button bar into the column, and the read-only
 * code editor follows below it. Text goes into the editor before the syntax painter colours its
 * document, and the height is worked out last from the number of lines. The grey panel behind both
 * is drawn by paintEvent, so the editor itself stays transparent.
 */
#include "TolvanUI/views/readers/MarkdownCodeBlock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/editor/SyntaxPainter.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

QToolButton* codeBlockButton(const QString& text, const QString& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setToolButtonStyle(IconSet::hasSymbol(symbol) ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    QFont font = button->font();
    font.setPointSizeF(EditorFont::pointSize(11));
    button->setFont(font);
    return button;
}

// Colours the icon and the label alike. The colour is resolved here and stored in the button, so a
// later change of look reaches it only when the button is built again.
void codeBlockTint(QToolButton* button, const QString& symbol, PaletteRole role) {
    const QColor color = Palette::color(role, button);
    if (IconSet::hasSymbol(symbol)) button->setIcon(IconSet::icon(symbol, color, 11));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
}

}  // namespace

// The header is settled in the initialiser list, from the block, whether `run` holds a function,
// and `runOff`. Without a header, copy_, run_ and offNote_ stay null, so their getters may return
// null.
MarkdownCodeBlock::MarkdownCodeBlock(const MarkdownBlock& block, const Run& run, const std::optional<QString>& runOff,
                                     const EditorFontChoices& font, SystemActions& system, QWidget* parent)
    : QFrame(parent), header_(MarkdownReaderPlan::commandHeader(block, static_cast<bool>(run), runOff)) {
    setObjectName(QStringLiteral("markdownCode"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (header_) buildHeader(run, system);

    code_ = new QPlainTextEdit(this);
    code_->setObjectName(QStringLiteral("markdownCodeText"));
    code_->setReadOnly(true);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    code_->setLineWrapMode(QPlainTextEdit::NoWrap);
    code_->setFrameShape(QFrame::NoFrame);
    // The fixed height set below already fits every line, so this bar has nothing to scroll.
    code_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    code_->viewport()->setAutoFillBackground(false);
    QPalette palette = code_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Palette::color(PaletteRole::Ink, this));
    code_->setPalette(palette);
    code_->setFont(EditorFont::font(font));
    code_->document()->setDocumentMargin(12);
    // One trailing line end is the fence's, not a line of code.
    QString text = QString::fromStdString(block.text);
    // Only one line end goes: "a\n\n" becomes "a\n", which still counts as two lines in the height
    // below.
    if (text.endsWith(u'\n')) text.chop(1);
    code_->setPlainText(text);
    painter_ = new SyntaxPainter(code_);
    painter_->setDark(Palette::isDark(this));
    painter_->paint(code_->document(), MarkdownReaderPlan::codeLanguage(block.language, text.size()), {}, SQLDialect{},
                    MarkdownReaderPlan::kColourLimit);
    // As tall as its lines, plus room for the sideways scroll bar.
    const int lines = code_->document()->blockCount();
    // Lines never wrap, so blocks equal visible lines. The 24 is the document margin of 12 above
    // and below: 3 lines at a spacing of 16 give 48 + 24 + 2 = 74.
    const int height = lines * code_->fontMetrics().lineSpacing() + 24 + 2;
    // The scroll bar's height is reserved whether or not a line is wide enough to need it, so the
    // bar does not cover the last line.
    code_->setFixedHeight(height + code_->horizontalScrollBar()->sizeHint().height());
    column->addWidget(code_);
}

// Reads header_ without a test, so it may run only when a header exists. It needs the
// constructor's column layout in place, and must run before the code is added for the bar to sit
// on top.
void MarkdownCodeBlock::buildHeader(const Run& run, SystemActions& system) {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 0);
    row->setSpacing(8);
    auto* symbol = new QLabel(bar);
    if (IconSet::hasSymbol(QStringLiteral("terminal")))
        symbol->setPixmap(
            IconSet::icon(QStringLiteral("terminal"), Palette::color(PaletteRole::Slate, this), 10).pixmap(10, 10));
    row->addWidget(symbol);
    if (!header_->offNote.isEmpty()) {
        offNote_ = new QLabel(header_->offNote, bar);
        offNote_->setObjectName(QStringLiteral("runOffNote"));
        offNote_->setToolTip(header_->offToolTip.toHtmlEscaped());
        QFont font = offNote_->font();
        font.setPointSizeF(EditorFont::pointSize(11));
        offNote_->setFont(font);
        QPalette palette = offNote_->palette();
        palette.setColor(QPalette::WindowText, Palette::color(PaletteRole::Muted, this));
        offNote_->setPalette(palette);
        row->addWidget(offNote_);
    }
    row->addStretch(1);
    // Both buttons capture this copy by value, so their handlers do not read header_ when clicked.
    const QString command = header_->command;
    copy_ = codeBlockButton(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), bar);
    copy_->setObjectName(QStringLiteral("copyCommand"));
    copy_->setToolTip(QString::fromUtf8(MarkdownReaderPlan::kCopyToolTip));
    codeBlockTint(copy_, QStringLiteral("doc.on.doc"), PaletteRole::Muted);
    // `system` is captured by reference and must outlive this block; the connection itself ends
    // with the block.
    connect(copy_, &QToolButton::clicked, this, [&system, command] { system.copyText(command); });
    row->addWidget(copy_);
    if (header_->showsRun) {
        run_ = codeBlockButton(QStringLiteral("Run"), QStringLiteral("play.fill"), bar);
        run_->setObjectName(QStringLiteral("runCommand"));
        QFont font = run_->font();
        font.setWeight(QFont::Medium);
        run_->setFont(font);
        run_->setEnabled(header_->runEnabled);
        // Escaping comes before the line breaks go in; the other way round the break tags would be
        // escaped and shown as text.
        run_->setToolTip(header_->runToolTip.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        codeBlockTint(run_, QStringLiteral("play.fill"), header_->runEnabled ? PaletteRole::Slate : PaletteRole::Muted);
        // `run` is captured by copy, as the constructor's reference need not last until a click.
        // An empty function would throw when called, so it is tested first.
        connect(run_, &QToolButton::clicked, this, [run, command] {
            // Checked again where the command leaves the reader.
            if (run && !MarkdownReaderPlan::runRefusal(command)) run(command);
        });
        row->addWidget(run_);
    }
    layout()->addWidget(bar);
}

void MarkdownCodeBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(shape, Palette::color(PaletteRole::Panel, this));
}

}  // namespace tolvan::ui
