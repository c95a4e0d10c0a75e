/*
 * Builds the editor font sample as rich text in two labels side by side, line numbers on the left
 * and coloured SQL on the right. The constructor and setSpec both end in rebuild, which writes the
 * font and the current palette's colours into the labels; a palette change runs it again. codeText
 * joins the same runs without any colour.
 */
#include "TolvanUI/views/settings/FontSample.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

struct FontSampleRun {
    const char* text;
    // Empty means plain code, which rebuild draws in the Ink colour.
    std::optional<PaletteRole> tone;
};

// Built once, on the first call, and shared by every sample. rebuild counts its line numbers to a
// fixed 3, so a line added or removed here needs the same change there.
const std::vector<std::vector<FontSampleRun>>& fontSampleLines() {
    // SQL, the language of every query card, coloured as the SQL editor
    // colours it; the comment shows the glyphs that are told apart.
    static const std::vector<std::vector<FontSampleRun>> lines = {
        {{"select ", PaletteRole::SyntaxKeyword},
         {"name, ", std::nullopt},
         {"sum", PaletteRole::SyntaxFunction},
         {"(price) ", std::nullopt},
         {"as ", PaletteRole::SyntaxKeyword},
         {"total", std::nullopt}},
        {{"-- 0O 1lI {} [] -> != ==", PaletteRole::SyntaxComment}},
        {{"where ", PaletteRole::SyntaxKeyword},
         {"kind = ", std::nullopt},
         {"'it''s'", PaletteRole::SyntaxString},
         {" and ", PaletteRole::SyntaxKeyword},
         {"price > ", std::nullopt},
         {"0.99", PaletteRole::SyntaxNumber}},
    };
    return lines;
}

QString fontSampleHex(const QColor& color) { return color.name(QColor::HexRgb); }

}  // namespace

FontSample::FontSample(const EditorFontChoices& spec, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fontSample"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    numbers_ = new QLabel;
    numbers_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    numbers_->setTextFormat(Qt::RichText);
    code_ = new QLabel;
    code_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    code_->setTextFormat(Qt::RichText);
    layout->addWidget(numbers_, 0, Qt::AlignTop);
    layout->addWidget(code_, 1, Qt::AlignTop);
    // Comes last because rebuild writes to both labels.
    setSpec(spec);
}

void FontSample::setSpec(const EditorFontChoices& spec) {
    spec_ = EditorFontChoices::normalised(spec.family, spec.size);
    rebuild();
}

QString FontSample::codeText() const {
    QStringList lines;
    for (const auto& line : fontSampleLines()) {
        QString text;
        for (const FontSampleRun& run : line) text += QString::fromUtf8(run.text);
        lines << text;
    }
    return lines.join(u'\n');
}

// The colours are stored as hex values in the labels' HTML, so a new palette reaches them only
// through a rebuild.
void FontSample::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) rebuild();
}

void FontSample::rebuild() {
    const QFont font = EditorFont::font(spec_);
    numbers_->setFont(font);
    code_->setFont(font);
    const QString lineStyle = QStringLiteral("<div style=\"white-space:pre; margin-bottom:2px\">");
    QString numbers;
    for (int i = 1; i <= 3; ++i)
        numbers += lineStyle + QStringLiteral("<span style=\"color:%1\">%2</span></div>")
                                   .arg(fontSampleHex(Palette::color(PaletteRole::Muted, this)))
                                   .arg(i);
    numbers_->setText(numbers);
    const QString ink = fontSampleHex(Palette::color(PaletteRole::Ink, this));
    QString code;
    for (const auto& line : fontSampleLines()) {
        code += lineStyle;
        for (const FontSampleRun& run : line) {
            const QString color = run.tone ? fontSampleHex(Palette::color(*run.tone, this)) : ink;
            // Escaping keeps the sample's own signs from being read as HTML: "price > " goes in as
            // "price &gt; ".
            code += QStringLiteral("<span style=\"color:%1\">%2</span>")
                        .arg(color, QString::fromUtf8(run.text).toHtmlEscaped());
        }
        code += QStringLiteral("</div>");
    }
    code_->setText(code);
    setAccessibleName(QStringLiteral("A sample of ") + spec_.family + QStringLiteral(" at ") +
                      QString::number(static_cast<int>(spec_.size)) + QStringLiteral(" points"));
}

}  // namespace tolvan::ui
