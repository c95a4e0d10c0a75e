#pragma once
// Three numbered lines of code in the chosen editor font, coloured as the
// syntax highlighter colours them, with the glyphs that are easy to confuse
// on the middle line. Follows the light and dark looks. GUI thread only.

#include <QWidget>

#include "TolvanUI/models/theme/EditorFontChoices.h"

class QLabel;

namespace tolvan::ui {

class FontSample : public QWidget {
    Q_OBJECT
public:
    explicit FontSample(const EditorFontChoices& spec, QWidget* parent = nullptr);

    void setSpec(const EditorFontChoices& spec);
    const EditorFontChoices& spec() const { return spec_; }
    // The code lines as plain text, one per line.
    QString codeText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    EditorFontChoices spec_;
    QLabel* numbers_ = nullptr;
    QLabel* code_ = nullptr;
};

}  // namespace tolvan::ui
