#pragma once
// Prose of the Markdown reader as a selectable, wrapping label: the inline
// marks become bold, italic, struck-through, code and link runs of rich
// text built from escaped pieces only, so no text of the file is ever read
// as markup. Activating a link reports its address as written. GUI thread.

#include <functional>

#include <QLabel>
#include <QUrl>

#include "TolvanUI/models/readers/MarkdownInline.h"

namespace tolvan::ui {

class MarkdownText : public QLabel {
    Q_OBJECT
public:
    using OpenLink = std::function<void(const QUrl&)>;

    // `links`: the definitions of the whole text, for its reference links.
    MarkdownText(const QString& source, double size, QWidget* parent = nullptr, const MarkdownLinks* links = nullptr);

    // The rich text shown for `source`: escaped text in marked runs.
    static QString richText(const QString& source, const MarkdownLinks* links = nullptr);
    // What a reader selects and copies: the text without its marks.
    const QString& plain() const { return plain_; }
    void setOpenLink(OpenLink open);

private:
    QString plain_;
};

}  // namespace tolvan::ui
