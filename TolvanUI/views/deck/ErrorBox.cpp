/*
 * Builds one label per part of an error and remembers each with its tone, so the colours can be
 * applied again when the palette changes. Labels are added top to bottom, and that order is also
 * what lines() reports. The location label is special: its text is markup rebuilt from stored
 * properties, while the others keep plain text and change only their palette.
 */
#include "TolvanUI/views/deck/ErrorBox.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "TolvanUI/models/cards/ErrorLocation.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

ErrorBox::ErrorBox(const APIError& error, const std::optional<QString>& sql, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);

    QLabel* headline =
        addLine(QStringLiteral("\u26A0  ") + QString::fromStdString(error.sentence()), 12, false, PartTone::Error);
    // Replaces the normal weight that addLine gave the label.
    headline->setFont(PartPaint::font(12, QFont::Medium));
    if (const auto where = ErrorLocation::locate(sql, error.position)) {
        // One line: the place in muted text, the excerpt in the error colour, monospaced.
        auto* line = new QLabel(this);
        line->setTextFormat(Qt::RichText);
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The plain wording is kept for lines(). The excerpt is appended after the arg() calls, so
        // a percent sign in the statement is not read as a placeholder.
        line->setProperty("location",
                          QStringLiteral("Line %1, column %2: ").arg(where->line).arg(where->column) + where->excerpt);
        layout->addWidget(line);
        // A tone of -1 marks the location label, which holds two colours and so cannot be toned
        // through its palette. It gets its visible text in applyTones().
        labels_.emplace_back(line, -1);
        line->setProperty("excerpt", where->excerpt);
        line->setProperty("place", QStringLiteral("Line %1, column %2: ").arg(where->line).arg(where->column));
    }
    if (error.detail) addLine(QString::fromStdString(*error.detail), 11, false, PartTone::Muted);
    if (error.hint) addLine(QStringLiteral("Hint: ") + QString::fromStdString(*error.hint), 11, false, PartTone::Muted);
    if (error.sqlstate) addLine(QString::fromStdString(*error.sqlstate), 10, true, PartTone::Muted);
    layout->addStretch(1);  // the lines keep to the top
    applyTones();
}

// Appends below the lines added so far and records the tone without applying it; the constructor
// calls applyTones() once all labels exist.
QLabel* ErrorBox::addLine(const QString& text, double size, bool mono, int tone) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(PartPaint::font(size, QFont::Normal, mono));
    static_cast<QVBoxLayout*>(layout())->addWidget(label);
    labels_.emplace_back(label, tone);
    return label;
}

void ErrorBox::applyTones() {
    const bool dark = PartTone::isDark(this);
    for (auto& [label, tone] : labels_) {
        if (tone < 0) {
            const QString mono = PartPaint::font(11, QFont::Normal, true).family();
            // The first arg() fills %1 to %3, the next %4, the last %5 and %6. The excerpt goes in
            // last, so a `%1` inside the statement stays as typed. It is escaped before its
            // newlines become breaks, otherwise the break tags would be escaped too.
            label->setText(QStringLiteral("<span style=\"color:%1; font-size:%4pt\">%2</span>"
                                          "<span style=\"color:%3; font-family:'%5'; font-size:%4pt\">%6</span>")
                               .arg(PartTone::color(PartTone::Muted, dark).name(),
                                    label->property("place").toString().toHtmlEscaped(),
                                    PartTone::color(PartTone::Error, dark).name())
                               .arg(PartPaint::font(11).pointSizeF())
                               .arg(mono, label->property("excerpt").toString().toHtmlEscaped().replace(
                                              QLatin1Char('\n'), QStringLiteral("<br>"))));
            continue;
        }
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, PartTone::color(static_cast<PartTone::Role>(tone), dark));
        label->setPalette(p);
    }
}

void ErrorBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTones();
}

// The location label's text() would return its markup, so its line comes from the property
// instead.
QStringList ErrorBox::lines() const {
    QStringList out;
    for (const auto& [label, tone] : labels_)
        out << (tone < 0 ? label->property("location").toString() : label->text());
    return out;
}

}  // namespace tolvan::ui
