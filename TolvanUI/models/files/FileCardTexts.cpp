/*
 * Turns the state of a file card into the short strings shown with it, keeping nothing between
 * calls. The status line joins the size, pixel size, date and kind with middle dots, leaving out
 * what is not known or does not apply. The kind comes from the path's extension first and from the
 * card's language otherwise. The disk bar words one message at three lengths, depending on whether
 * the card's disk follower holds a change.
 */
#include "TolvanUI/models/files/FileCardTexts.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include "TolvanUI/models/files/FileCardModel.h"

namespace tolvan::ui {

QString FileCardTexts::byteCount(std::int64_t bytes) {
    if (bytes == 0) return QStringLiteral("Zero bytes");
    if (bytes == 1) return QStringLiteral("1 byte");
    // Exact up to 999; from 1000 on the locale formats it with one decimal, so 4100 reads as 4.1
    // kB in English.
    if (bytes < 1000) return QStringLiteral("%1 bytes").arg(bytes);
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString FileCardTexts::languageName(SyntaxLanguage language) {
    const std::string_view title = syntaxLanguageTitle(language);
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// The extension is tried before the language, so an .svg file says SVG whatever rules colour its
// text.
QString FileCardTexts::kindName(SyntaxLanguage language, const std::string& path) {
    const QString extension = FileCardPicture::extensionOf(path);
    if (extension == QLatin1String("md") || extension == QLatin1String("markdown")) return QStringLiteral("Markdown");
    if (extension == QLatin1String("svg")) return QStringLiteral("SVG");
    if (extension == QLatin1String("xml")) return QStringLiteral("XML");
    return languageName(language);
}

QString FileCardTexts::status(const FileCardModel& file, std::optional<std::pair<int, int>> pixels) {
    const auto& content = file.content();
    // With no content and no read under way, as after a failed first read, the line is empty.
    if (!content) return file.loading() ? QStringLiteral("Reading…") : QString();
    QStringList parts{byteCount(content->size)};
    // Pixels are given only for a file without text; an SVG read as text shows its kind instead.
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
    // A kept change puts its count in all three lengths: with 2 conflicts the shortest is just "2
    // conflicts".
    if (const auto& change = file.disk().diskChange()) {
        const QString count = conflicts(change->result.conflictCount);
        return {QStringLiteral("Changed on disk while you were editing · ") + count,
                QStringLiteral("Changed on disk · ") + count, count};
    }
    return {QStringLiteral("Changed on disk since you opened it, not saved"),
            QStringLiteral("Changed on disk, not saved"), QStringLiteral("On disk")};
}

}  // namespace tolvan::ui
