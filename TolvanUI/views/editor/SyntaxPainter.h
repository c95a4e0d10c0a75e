#pragma once
// The syntax colouring of one text document for one language: the
// line-state highlighter runs block by block, each block keeping the
// highlighter's state at its end (interned as the block state), so an edit
// re-colours from its block only until a block ends in the state it ended
// in before. Blocks whose colours did not change are not written. A text
// longer than the limit stays in the plain text colour until it is short
// enough again; while plain (that, or the plain language) the highlighter
// lets go of the document, so neither opening nor typing passes over its
// lines, and only the length is followed. Colours are the palette's syntax
// colours for the light or dark look. GUI thread only.

#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QPointer>
#include <QSyntaxHighlighter>

#include "TolvanCore/highlight/Highlighter.h"
#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan::ui {

class SyntaxPainter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SyntaxPainter(QObject* parent = nullptr);
    ~SyntaxPainter() override;

    // Brings the document's colours up to date for these inputs: a new
    // document, language, identifier set, dialect or limit re-colours the
    // whole text; the same inputs again do nothing.
    void paint(QTextDocument* document, SyntaxLanguage language, const Highlighter::Identifiers& identifiers,
               SQLDialect dialect, qsizetype limit);
    // The length the document is growing to while its text is filled in
    // (0 when none): the limit holds for it, so the colours do not come and
    // go as the parts arrive.
    void setFillLength(qsizetype length);
    // The look the colours are chosen for; a change re-colours.
    void setDark(bool dark);

    SyntaxLanguage language() const { return highlighter_.language; }
    qsizetype limit() const { return limit_; }
    // The whole text stands in the plain colour (plain language, or too long).
    bool isPlain() const { return plain_; }
    // Blocks highlighted so far; a test's window on how far an edit reached.
    qint64 paintedBlocks() const { return paintedBlocks_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    int stateId(const Highlighter::State& state);
    void followLength();
    bool wantsPlain() const;
    // Attaches the highlighter and colours everything, or lets go of the
    // document and clears its colours, as `plain_` says.
    void applyPlain();

    Highlighter highlighter_{SyntaxLanguage::Plain};
    std::vector<Highlighter::State> states_;
    std::unordered_map<Highlighter::State, int> ids_;
    std::vector<SyntaxToken> tokens_;
    qsizetype limit_ = std::numeric_limits<qsizetype>::max();
    qsizetype fillLength_ = 0;
    bool plain_ = false;
    bool dark_ = false;
    QPointer<QTextDocument> watched_;  // followed for its length, coloured or not
    qint64 paintedBlocks_ = 0;
};

}  // namespace tolvan::ui
