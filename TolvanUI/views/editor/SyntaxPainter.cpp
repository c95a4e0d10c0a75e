#include "TolvanUI/views/editor/SyntaxPainter.h"

#include <algorithm>

#include <QTextDocument>

#include "TolvanUI/models/theme/SyntaxRoles.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

SyntaxPainter::SyntaxPainter(QObject* parent) : QSyntaxHighlighter(parent) {
    states_.push_back(Highlighter::State{});
    ids_.emplace(Highlighter::State{}, 0);
}

SyntaxPainter::~SyntaxPainter() {
    // The base class clears the colours as it lets go of the document; that
    // edit must not reach this half-destroyed painter.
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
}

void SyntaxPainter::paint(QTextDocument* document, SyntaxLanguage language, const Highlighter::Identifiers& identifiers,
                          SQLDialect dialect, qsizetype limit) {
    bool repaint = false;
    if (watched_ != document) {
        if (watched_) disconnect(watched_, nullptr, this, nullptr);
        // Leaving a document clears what was painted on it.
        if (this->document()) setDocument(nullptr);
        watched_ = document;
        // Connected before the highlighter attaches, so an edit's length
        // check runs ahead of the highlighter's own pass over it.
        if (document) connect(document, &QTextDocument::contentsChange, this, &SyntaxPainter::followLength);
        repaint = true;
    }
    if (language != highlighter_.language || identifiers != highlighter_.identifiers ||
        dialect != highlighter_.dialect) {
        highlighter_ = Highlighter(language, identifiers, dialect);
        repaint = true;
    }
    if (limit != limit_) {
        limit_ = limit;
        repaint = true;
    }
    if (!repaint || !document) return;
    plain_ = wantsPlain();
    applyPlain();
}

void SyntaxPainter::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    if (document() && !plain_) rehighlight();
}

void SyntaxPainter::setFillLength(qsizetype length) {
    fillLength_ = length;
    if (watched_) followLength();
}

bool SyntaxPainter::wantsPlain() const {
    return highlighter_.language == SyntaxLanguage::Plain || !watched_ ||
           std::max<qsizetype>(watched_->characterCount() - 1, fillLength_) > limit_;
}

void SyntaxPainter::applyPlain() {
    if (!watched_) return;
    if (!plain_) {
        if (document() != watched_) setDocument(watched_);
        rehighlight();
        return;
    }
    if (!document()) return;  // never coloured: nothing to clear
    setDocument(nullptr);     // clears every block's colours
    watched_->markContentsDirty(0, watched_->characterCount());
}

void SyntaxPainter::followLength() {
    if (wantsPlain() == plain_) return;
    plain_ = !plain_;
    applyPlain();
}

int SyntaxPainter::stateId(const Highlighter::State& state) {
    const auto [it, added] = ids_.try_emplace(state, static_cast<int>(states_.size()));
    if (added) states_.push_back(state);
    return it->second;
}

void SyntaxPainter::highlightBlock(const QString& text) {
    ++paintedBlocks_;
    if (plain_) return;  // no formats: the block shows the text colour
    const int previous = previousBlockState();
    highlighter_.state = states_[previous > 0 && previous < static_cast<int>(states_.size()) ? previous : 0];
    highlighter_.tokens(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
        tokens_);
    for (const SyntaxToken& token : tokens_) {
        if (token.length <= 0) continue;
        setFormat(token.start, token.length, Palette::color(syntaxRole(token.kind), dark_));
    }
    setCurrentBlockState(stateId(highlighter_.state));
}

}  // namespace tolvan::ui
