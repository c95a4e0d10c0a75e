/*
 * Parses inline Markdown and shows it as rich text in a label. The constructor keeps the unmarked
 * text in plain_ and gives the label the result of richText(), which walks the parsed spans and
 * escapes each piece before wrapping it in tags.
 */
#include "TolvanUI/views/readers/MarkdownText.h"

#include <QApplication>

#include "TolvanUI/models/readers/MarkdownInline.h"
#include "TolvanUI/views/design/EditorFont.h"

namespace tolvan::ui {

MarkdownText::MarkdownText(const QString& source, double size, QWidget* parent, const MarkdownLinks* links)
    : QLabel(parent) {
    plain_ = MarkdownInline::parse(source, links).text;
    setTextFormat(Qt::RichText);
    setText(richText(source, links));
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this on, the label would open links itself and not emit linkActivated, which
    // setOpenLink relies on.
    setOpenExternalLinks(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = QApplication::font();
    font.setPointSizeF(EditorFont::pointSize(size));
    setFont(font);
}

// Each call adds a connection and does not replace the one before, so call it once per label.
void MarkdownText::setOpenLink(OpenLink open) {
    connect(this, &QLabel::linkActivated, this, [open = std::move(open)](const QString& link) {
        if (open) open(QUrl(link));
    });
}

QString MarkdownText::richText(const QString& source, const MarkdownLinks* links) {
    const MarkdownInline parsed = MarkdownInline::parse(source, links);
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap;\">");
    qsizetype at = 0;
    // Adds the unmarked text between the last span and `end`. Spans must come in text order
    // without overlap, since `at` only follows them.
    const auto plainUpTo = [&](qsizetype end) {
        if (end > at) html += parsed.text.mid(at, end - at).toHtmlEscaped();
        at = end;
    };
    for (const MarkdownSpan& span : parsed.spans) {
        plainUpTo(span.start);
        QString open;
        QString close;
        if (!span.link.isEmpty()) {
            open += QStringLiteral("<a href=\"%1\">").arg(span.link.toHtmlEscaped());
            // Closing tags are put in front, so they close in reverse order of opening: link then
            // bold ends bold then link.
            close.prepend(QStringLiteral("</a>"));
        }
        if (span.strong) {
            open += QStringLiteral("<b>");
            close.prepend(QStringLiteral("</b>"));
        }
        if (span.emphasis) {
            open += QStringLiteral("<i>");
            close.prepend(QStringLiteral("</i>"));
        }
        if (span.strike) {
            open += QStringLiteral("<s>");
            close.prepend(QStringLiteral("</s>"));
        }
        if (span.code) {
            open += QStringLiteral("<code>");
            close.prepend(QStringLiteral("</code>"));
        }
        html += open + parsed.text.mid(span.start, span.length).toHtmlEscaped() + close;
        at = span.start + span.length;
    }
    plainUpTo(parsed.text.size());
    html += QStringLiteral("</span>");
    return html;
}

}  // namespace tolvan::ui
