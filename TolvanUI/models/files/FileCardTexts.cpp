#include "TolvanUI/models/files/FileCardTexts.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include "TolvanUI/models/files/FileCardModel.h"

namespace tolvan::ui {

QString FileCardTexts::byteCount(std::int64_t bytes) {
    if (bytes == 0) return QStringLiteral("Zero bytes");
    if (bytes == 1) return QStringLiteral("1 byte");
    if (bytes < 1000) return QStringLiteral("%1 bytes").arg(bytes);
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString FileCardTexts::languageName(SyntaxLanguage language) {
    switch (language) {
        case SyntaxLanguage::Sql: return QStringLiteral("SQL");
        case SyntaxLanguage::Php: return QStringLiteral("PHP");
        case SyntaxLanguage::Script: return QStringLiteral("JS / TS");
        case SyntaxLanguage::Vue: return QStringLiteral("Vue");
        case SyntaxLanguage::Json: return QStringLiteral("JSON");
        case SyntaxLanguage::Yaml: return QStringLiteral("YAML");
        case SyntaxLanguage::Css: return QStringLiteral("CSS");
        case SyntaxLanguage::Html: return QStringLiteral("HTML");
        case SyntaxLanguage::Swift: return QStringLiteral("Swift");
        case SyntaxLanguage::Python: return QStringLiteral("Python");
        case SyntaxLanguage::Shell: return QStringLiteral("Shell");
        case SyntaxLanguage::Java: return QStringLiteral("Java");
        case SyntaxLanguage::Kotlin: return QStringLiteral("Kotlin");
        case SyntaxLanguage::C: return QStringLiteral("C");
        case SyntaxLanguage::Cpp: return QStringLiteral("C++");
        case SyntaxLanguage::Csharp: return QStringLiteral("C#");
        case SyntaxLanguage::Go: return QStringLiteral("Go");
        case SyntaxLanguage::Rust: return QStringLiteral("Rust");
        case SyntaxLanguage::Scala: return QStringLiteral("Scala");
        case SyntaxLanguage::Ruby: return QStringLiteral("Ruby");
        case SyntaxLanguage::Lua: return QStringLiteral("Lua");
        case SyntaxLanguage::Elixir: return QStringLiteral("Elixir");
        case SyntaxLanguage::Zig: return QStringLiteral("Zig");
        case SyntaxLanguage::Dart: return QStringLiteral("Dart");
        case SyntaxLanguage::Plain: return QStringLiteral("Text");
    }
    return QStringLiteral("Text");
}

QString FileCardTexts::kindName(SyntaxLanguage language, const std::string& path) {
    const QString extension = FileCardPicture::extensionOf(path);
    if (extension == QLatin1String("md") || extension == QLatin1String("markdown")) return QStringLiteral("Markdown");
    if (extension == QLatin1String("svg")) return QStringLiteral("SVG");
    if (extension == QLatin1String("xml")) return QStringLiteral("XML");
    return languageName(language);
}

QString FileCardTexts::status(const FileCardModel& file, std::optional<std::pair<int, int>> pixels) {
    const auto& content = file.content();
    if (!content) return file.loading() ? QStringLiteral("Reading…") : QString();
    QStringList parts{byteCount(content->size)};
    if (!content->text && pixels) parts << QStringLiteral("%1 × %2").arg(pixels->first).arg(pixels->second);
    if (content->modified) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(content->modified->millisSinceEpoch).toLocalTime();
        parts << QStringLiteral("Modified ") + QLocale().toString(at.date(), QStringLiteral("MMM d, yyyy")) +
                     QStringLiteral(" at ") + QLocale().toString(at.time(), QLocale::ShortFormat);
    }
    if (content->text) parts << kindName(file.language(), file.path());
    return parts.join(QStringLiteral(" · "));
}

QString FileCardTexts::highlightNote() {
    return QStringLiteral(" · highlighting off · >%1 chars").arg(QLatin1String(kLimitText));
}

QString FileCardTexts::highlightHelp() {
    return QStringLiteral(
               "Syntax highlighting is off above %1 characters so the file opens fast. "
               "Highlight Anyway turns it on for this card.")
        .arg(QLatin1String(kLimitText));
}

QString FileCardTexts::conflicts(std::size_t count) {
    if (count == 1) return QStringLiteral("1 conflict");
    return QStringLiteral("%1 conflicts").arg(count);
}

std::array<QString, 3> FileCardTexts::diskBar(const FileCardModel& file) {
    if (const auto& change = file.disk().diskChange()) {
        const QString count = conflicts(change->result.conflictCount);
        return {QStringLiteral("Changed on disk while you were editing · ") + count,
                QStringLiteral("Changed on disk · ") + count, count};
    }
    return {QStringLiteral("Changed on disk since you opened it, not saved"),
            QStringLiteral("Changed on disk, not saved"), QStringLiteral("On disk")};
}

}  // namespace tolvan::ui
