/*
 * Picks a symbol name from a card's kind or from a file's name. A file card with a path goes
 * through the file rules; other cards, and a file card without a path, take the symbol of their
 * kind's row. The file rules reduce the path to a lower-case last component, split off an
 * extension, and return at the first test that matches, so the order of the tests decides names
 * that fit several.
 */
#include "TolvanUI/models/cards/CardSymbols.h"

#include <initializer_list>

#include "TolvanCore/files/FileExtensions.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {
namespace {

// Compares exactly, so the extension must already be in lower case, as fileSymbolName makes it.
bool extensionIn(const QString& extension, std::initializer_list<const char*> list) {
    for (const char* item : list)
        if (extension == QLatin1String(item)) return true;
    return false;
}

}  // namespace

QString CardSymbols::cardSymbolName(CardKind kind, const std::optional<QString>& filePath) {
    if (kind == CardKind::File && filePath) return fileSymbolName(*filePath);
    return QString::fromUtf8(cardKindRow(kind).symbol);
}

QString CardSymbols::fileSymbolName(const QString& path) {
    // Trailing slashes go first, or "src/app/" would leave an empty name instead of "app". A lone
    // "/" stays and ends as "doc".
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/')) trimmed.chop(1);
    const QString name = trimmed.mid(trimmed.lastIndexOf(u'/') + 1).toLower();
    // A leading "." starts no extension (".gitignore" has none), and a final
    // "." leaves an empty one, which counts as none.
    const qsizetype dot = name.lastIndexOf(u'.');
    const std::optional<QString> extension =
        dot > 0 && dot + 1 < name.size() ? std::optional<QString>(name.mid(dot + 1)) : std::nullopt;
    const QString ext = extension.value_or(QString());
    const QString gear = QStringLiteral("gearshape");

    // These tests look at the whole name, since ".env" has no extension and ".env.local" has
    // "local".
    if (name.startsWith(QLatin1String(".env")) || name.endsWith(QLatin1String(".lock")) ||
        (extension && extensionIn(ext, {"toml", "ini", "conf", "cfg", "plist", "editorconfig"})))
        return gear;
    if (name == QLatin1String("dockerfile") || name == QLatin1String("makefile")) return gear;
    // Dot files without an extension count as settings; this must precede the plain "doc" below.
    if (!extension && name.startsWith(u'.')) return gear;
    if (!extension) return QStringLiteral("doc");
    // An SVG is text, but it shows as the picture it draws.
    if (FileExtensions::isPicture(ext.toStdString()) || ext == QLatin1String("svg")) return QStringLiteral("photo");
    if (extensionIn(ext, {"md", "markdown", "txt", "rst", "adoc"})) return QStringLiteral("doc.plaintext");
    if (extensionIn(ext, {"json", "yaml", "yml", "csv", "tsv", "xml", "sql", "neon"}))
        return QStringLiteral("tablecells");
    // Asked after the fixed lists, so a listed extension keeps its symbol even if it also counts
    // as source code.
    if (showsAsSourceCode(ext.toStdString())) return QStringLiteral("curlybraces");
    return QStringLiteral("doc");
}

}  // namespace tolvan::ui
