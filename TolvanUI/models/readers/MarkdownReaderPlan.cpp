/*
 * Works out how Markdown blocks are presented, from the block data alone. commandHeader() asks
 * runRefusal() whether Run may be enabled, and codeLanguage() builds on highlightExtension(). The
 * table functions accept rows and alignments of uneven length, so a caller can ask for each column
 * below tableColumns() in any row.
 */
#include "TolvanUI/models/readers/MarkdownReaderPlan.h"

#include <algorithm>

#include "TolvanCore/tasks/ShellBlock.h"

namespace tolvan::ui {
namespace {

bool readerRefusedUnit(char32_t u) {
    // Tested first, because both lie below 0x20 and would be refused by the next line.
    if (u == U'\n' || u == U'\t') return false;
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) return true;
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

}  // namespace

std::optional<MarkdownCommandHeader> MarkdownReaderPlan::commandHeader(const MarkdownBlock& block, bool hasRun,
                                                                       const std::optional<QString>& runOff) {
    if (block.kind != MarkdownBlock::Kind::Code || !ShellBlock::isShell(block.language)) return std::nullopt;
    const auto command = ShellBlock::command(block.text, block.language);
    if (!command) return std::nullopt;
    MarkdownCommandHeader header;
    header.command = QString::fromStdString(*command);
    header.showsRun = hasRun;
    // The reason Run is off goes before a refusal of the command itself. In both cases runEnabled
    // keeps its default of false, while the command stays filled in for copying.
    if (runOff) {
        header.offNote = QString::fromUtf8(kRunOffNote);
        header.offToolTip = *runOff;
        header.runToolTip = *runOff;
        return header;
    }
    if (const auto refused = runRefusal(header.command)) {
        header.runToolTip = *refused;
        return header;
    }
    header.runEnabled = hasRun;
    header.runToolTip = QString::fromUtf8(kRunToolTip) + u'\n' + header.command;
    return header;
}

std::optional<QString> MarkdownReaderPlan::runRefusal(const QString& command) {
    for (const char32_t u : command.toUcs4())
        if (readerRefusedUnit(u)) return QString::fromUtf8(kRefusedText);
    return std::nullopt;
}

QString MarkdownReaderPlan::highlightExtension(const std::optional<std::string>& language) {
    if (!language) return {};
    const QString lower = QString::fromStdString(*language).toLower();
    const std::optional<std::string_view> alias = codeFenceExtension(lower.toStdString());
    // The length is passed along because a string_view need not end in NUL.
    return alias ? QString::fromUtf8(alias->data(), static_cast<qsizetype>(alias->size())) : lower;
}

SyntaxLanguage MarkdownReaderPlan::codeLanguage(const std::optional<std::string>& language, qsizetype codeUnits) {
    const QString extension = highlightExtension(language);
    // Code of exactly kColourLimit units is still coloured.
    if (extension.isEmpty() || codeUnits > kColourLimit) return SyntaxLanguage::Plain;
    // The lookup takes a file name, so the extension is put on a made-up one: "py" becomes "x.py".
    return syntaxLanguageForFileName((QStringLiteral("x.") + extension).toStdString());
}

QString MarkdownReaderPlan::listMarker(const MarkdownListItem& item) {
    // Tested before the number, so a numbered task item gets no marker text either.
    if (item.task) return {};
    if (item.number) return QString::number(*item.number) + u'.';
    return item.indent == 0 ? QStringLiteral("\u2022") : QStringLiteral("\u25E6");
}

MarkdownHeadingLook MarkdownReaderPlan::headingLook(int level) {
    MarkdownHeadingLook look;
    // Levels from 4 up share the smallest size; 5 and deeper differ from 4 only in being muted.
    switch (level) {
        case 1: look.size = 23.625; break;
        case 2: look.size = 18.9; break;
        case 3: look.size = 15.93; break;
        default: look.size = 13.5; break;
    }
    look.bold = level <= 2;
    look.muted = level >= 5;
    look.rule = level <= 2;
    look.spaceAbove = level <= 2 ? 8 : 4;
    return look;
}

std::size_t MarkdownReaderPlan::tableColumns(const MarkdownBlock& table) {
    std::size_t columns = table.header.size();
    // A row may be wider than the header: a header of 2 cells and a row of 3 give 3 columns.
    for (const auto& row : table.rows) columns = std::max(columns, row.size());
    return columns;
}

MarkdownAlignment MarkdownReaderPlan::columnAlignment(const MarkdownBlock& table, std::size_t column) {
    return column < table.alignments.size() ? table.alignments[column] : MarkdownAlignment::Auto;
}

QString MarkdownReaderPlan::cell(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? QString::fromStdString(row[column]) : QString();
}

}  // namespace tolvan::ui
