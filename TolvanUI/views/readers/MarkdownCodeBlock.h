#pragma once
// One fenced code block of the Markdown reader: on the code background,
// the command header of a block that runs as commands (Copy, and Run unless
// the reader has none), then the code, unwrapped, scrolling sideways, in the editor font
// with syntax colours. GUI thread only.

#include <functional>
#include <optional>

#include <QFrame>

#include "TolvanCore/text/MarkdownBlock.h"
#include "TolvanUI/models/readers/MarkdownReaderPlan.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"

class QPlainTextEdit;
class QToolButton;
class QLabel;

namespace tolvan::ui {

class SyntaxPainter;
class SystemActions;

class MarkdownCodeBlock : public QFrame {
    Q_OBJECT
public:
    using Run = std::function<void(const QString&)>;

    MarkdownCodeBlock(const MarkdownBlock& block, const Run& run, const std::optional<QString>& runOff,
                      const EditorFontChoices& font, SystemActions& system, QWidget* parent = nullptr);

    const std::optional<MarkdownCommandHeader>& header() const { return header_; }
    QToolButton* copyButton() const { return copy_; }
    QToolButton* runButton() const { return run_; }
    QLabel* offNote() const { return offNote_; }
    QPlainTextEdit* code() const { return code_; }
    SyntaxPainter* painter() const { return painter_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildHeader(const Run& run, SystemActions& system);

    std::optional<MarkdownCommandHeader> header_;
    QToolButton* copy_ = nullptr;
    QToolButton* run_ = nullptr;
    QLabel* offNote_ = nullptr;
    QPlainTextEdit* code_ = nullptr;
    SyntaxPainter* painter_ = nullptr;
};

}  // namespace tolvan::ui
