#pragma once
// The reading view of a Markdown file: its text as one scrolling column of
// blocks (headings, paragraphs, lists with task boxes, quotes, code with a
// command header for blocks that run as commands, tables, raw HTML as
// source, rules), at most 720 wide and centred. Text is selectable; links go
// to `open`; a command block's Copy puts its command on the clipboard and
// Run hands it to `run` (absent: no Run; `runOff`: Run shown disabled, with
// the reason).
// It keeps no state: every new text builds the column again, and so does a
// new look, since each block takes its colours when it is built. GUI thread
// only.

#include <functional>
#include <optional>

#include <QScrollArea>
#include <QUrl>

#include "TolvanUI/models/readers/MarkdownInline.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"

namespace tolvan {
struct MarkdownBlock;
}

namespace tolvan::ui {

class SystemActions;

class MarkdownReader : public QScrollArea {
    Q_OBJECT
public:
    using OpenLink = std::function<void(const QUrl&)>;
    using Run = std::function<void(const QString&)>;

    struct Fields {
        QString text;
        OpenLink open;
        Run run;                        // empty: no Run button
        std::optional<QString> runOff;  // why Run is off, when it is
        EditorFontChoices editorFont = EditorFontChoices::normalised({}, 0);
    };

    explicit MarkdownReader(SystemActions& system, QWidget* parent = nullptr);

    // Builds the column for these fields.
    void show(Fields fields);
    const Fields& fields() const { return fields_; }
    // The column's block views, in order.
    QList<QWidget*> blocks() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Builds the column again in the look the reader shows now, where it was.
    void relook();
    QWidget* blockView(const MarkdownBlock& block, QWidget* parent);
    QWidget* listView(const MarkdownBlock& block, QWidget* parent);
    QWidget* quoteView(const MarkdownBlock& block, QWidget* parent);
    QWidget* tableView(const MarkdownBlock& block, QWidget* parent);
    QWidget* prose(const QString& text, double size, QWidget* parent);

    SystemActions& system_;
    Fields fields_;
    MarkdownLinks links_;  // the shown text's link definitions
    QWidget* column_ = nullptr;
    CoalescedCall relookOnce_{this, [this] { relook(); }};
};

}  // namespace tolvan::ui
