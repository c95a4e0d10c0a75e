/*
 * Turns commands, run states, counts and times into the strings the card shows. Results depend on
 * the arguments and, in places, on the user's locale or the host name; the device name and the
 * time limit rows are built on first use and then kept. trimmed() is the base of title() and also
 * of the model's confirmation keys, and runsMenuItem() is put together from statusWord() and
 * title(), so a change to one of these reaches further than its own callers.
 */
#include "TolvanUI/models/shellcard/ShellCardTexts.h"

#include <chrono>
#include <cstdio>

#include <QDateTime>
#include <QLocale>
#include <QSysInfo>
#include <QTextBoundaryFinder>

#include "TolvanCore/text/UnicodeText.h"
#include "TolvanUI/models/runtime/RelativeTime.h"

namespace tolvan::ui {
namespace {

// title() passes single UTF-16 units. Each break listed fits in one unit and none is a surrogate,
// so half of a pair cannot be mistaken for a break.
bool shellCardTextsIsBreak(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string ShellCardTexts::trimmed(const std::string& command) {
    return std::string(trimWhitespaceAndLineEnds(command));
}

QString ShellCardTexts::title(const std::string& command) {
    const QString text = QString::fromStdString(trimmed(command));
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (shellCardTextsIsBreak(c.unicode())) {
            // Empty pieces are dropped, so CR LF and blank lines add nothing: "a", CR, LF, LF, "b"
            // gives the two pieces "a" and "b".
            if (!piece.isEmpty()) pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty()) pieces.append(piece);
    if (pieces.isEmpty()) return QStringLiteral("Shell");
    const QString& first = pieces.front();
    // Counted in graphemes, so a cut cannot split an accented letter or an emoji made of several
    // code units. A line of 60 ends with count at 60 and stays whole; a 61st stops the loop, and
    // the text is cut at the position noted after the 60th.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, first);
    int count = 0;
    qsizetype cutAt = first.size();
    while (graphemes.toNextBoundary() >= 0) {
        ++count;
        if (count == kTitleLimit) cutAt = graphemes.position();
        if (count > kTitleLimit) break;
    }
    // A second piece also brings the ellipsis, even when the first is shown in full: "make a"
    // followed by "make b" reads "$ make a …".
    const bool cut = pieces.size() > 1 || count > kTitleLimit;
    QString out = QStringLiteral("$ ") + (count > kTitleLimit ? first.left(cutAt) : first);
    if (cut) out += QStringLiteral(" \u2026");
    return out;
}

QString ShellCardTexts::cutLinesText(std::int64_t cutLines) {
    return QStringLiteral("\u2026 ") + QString::number(cutLines) + QStringLiteral(" lines cut \u2026");
}

QString ShellCardTexts::outputText(const ShellOutput& output) {
    QStringList lines;
    for (const ShellLine& line : output.head) lines.append(QString::fromStdString(line.text));
    if (output.cutLines > 0) lines.append(cutLinesText(output.cutLines));
    for (const ShellLine& line : output.tail()) lines.append(QString::fromStdString(line.text));
    return lines.join(QLatin1Char('\n'));
}

QString ShellCardTexts::cutNote(std::int64_t cutLines, std::int64_t cutBytes) {
    // The SI format counts in steps of 1000, so 2300000 bytes reads 2.3 MB where the locale uses a
    // decimal point. The 32 and 128 below are fixed in the wording and do not follow from the
    // arguments.
    const QString size = QLocale().formattedDataSize(cutBytes, 1, QLocale::DataSizeSIFormat);
    return QStringLiteral("\u2026 ") + QString::number(cutLines) + QStringLiteral(" lines (") + size +
           QStringLiteral(") cut, the first ") + QString::number(32) + QStringLiteral(" KB and the last ") +
           QString::number(128) + QStringLiteral(" KB are kept \u2026");
}

std::optional<QString> ShellCardTexts::comparedNote(std::int64_t newerCut, std::int64_t olderCut) {
    if (newerCut <= 0 && olderCut <= 0) return std::nullopt;
    const QLocale locale;
    // Gives "1 line" for 1 and, in an English locale, "15,640 lines" for 15640.
    const auto lines = [&locale](std::int64_t n) {
        return locale.toString(static_cast<qint64>(n)) + (n == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"));
    };
    QString cut;
    if (newerCut > 0 && olderCut > 0)
        cut = lines(newerCut) + QStringLiteral(" cut from this run and ") +
              locale.toString(static_cast<qint64>(olderCut)) + QStringLiteral(" from the run before are");
    else if (newerCut > 0)
        cut = lines(newerCut) + QStringLiteral(" cut from this run ") +
              (newerCut == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    else
        cut = lines(olderCut) + QStringLiteral(" cut from the run before ") +
              (olderCut == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    // The verb chosen above is completed by "not" here: with 1 and 0 the middle reads "1 line cut
    // from this run is not".
    return QStringLiteral("\u2026 Only the kept lines are compared: ") + cut + QStringLiteral(" not \u2026");
}

QString ShellCardTexts::editNote(const std::optional<ShellEdit>& edit, Clock::WallTime now) {
    if (!edit) return QString::fromUtf8(kNoEditNote);
    const Clock::WallTime at{std::chrono::milliseconds(edit->at.millisSinceEpoch)};
    return QStringLiteral("Changed on ") + QString::fromStdString(edit->device) + QLatin1Char(' ') +
           RelativeTime::phrase(at, now) + QLatin1Char('.');
}

QString ShellCardTexts::durationText(std::int64_t ms) {
    if (ms <= 999) return QString::number(ms) + QStringLiteral(" ms");
    if (ms < 60000) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f s", static_cast<double>(ms) / 1000.0);
        return QString::fromLatin1(buffer);
    }
    // Seconds are cut, not rounded: 125900 ms gives 125900 / 60000 = 2 min and 125 % 60 = 5 s.
    return QString::number(ms / 60000) + QStringLiteral(" min ") + QString::number((ms / 1000) % 60) +
           QStringLiteral(" s");
}

ShellCardTexts::Tone ShellCardTexts::tone(const ShellStatus& status) {
    if (status.isRunning()) return Tone::Running;
    return status.succeeded() ? Tone::Good : Tone::Bad;
}

QString ShellCardTexts::statusWord(const ShellStatus& status) {
    if (status.isRunning()) return QStringLiteral("Running");
    QString summary = QString::fromStdString(status.summary());
    // An empty summary has no first letter to index, so it is returned as it is.
    if (!summary.isEmpty()) summary[0] = summary[0].toUpper();
    return summary;
}

QString ShellCardTexts::startTime(const Timestamp& at) {
    // The locale's short time, given seconds where it has none: its long
    // time would add the time zone.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        // After the minutes, with the mark that comes before them ("H.mm").
        const qsizetype last = format.lastIndexOf(QLatin1Char('m'));
        // Walks back to the first m of the minutes to find the mark before them. In "h:mm AP" last
        // is 3 and first becomes 2, so the mark is ":" and ":ss" goes in at 4, giving "h:mm:ss
        // AP"; "H.mm" becomes "H.mm.ss". Minutes at the very start have no mark before them and
        // get ":".
        qsizetype first = last;
        while (first > 0 && format[first - 1] == QLatin1Char('m')) --first;
        // Without minutes there is no place for the seconds, so the long format is used whole.
        if (last < 0) format = locale.timeFormat(QLocale::LongFormat);
        else
            format.insert(last + 1,
                          (first > 0 ? QString(format[first - 1]) : QStringLiteral(":")) + QStringLiteral("ss"));
    }
    // fromMSecsSinceEpoch() converts to local time, so the run reads as this computer's clock
    // would have shown it.
    return locale.toString(QDateTime::fromMSecsSinceEpoch(at.millisSinceEpoch).time(), format);
}

QString ShellCardTexts::runsMenuLabel(int position, int count) {
    return QStringLiteral("Run ") + QString::number(position) + QStringLiteral(" of ") + QString::number(count);
}

QString ShellCardTexts::runsMenuItem(const QString& startTime, const ShellStatus& status) {
    return startTime + QStringLiteral("  ") + statusWord(status) + QStringLiteral("  ") + title(status.command);
}

const std::string& ShellCardTexts::deviceName() {
    // The lambda runs on the first call only, and C++ makes that safe between threads. A host
    // renamed later keeps its old name in edit stamps until the program restarts.
    static const std::string name = [] {
        const QString host = QSysInfo::machineHostName().trimmed();
        return host.isEmpty() ? std::string("a computer") : host.toStdString();
    }();
    return name;
}

QString ShellCardTexts::thisPlace(bool ownBox) {
    return ownBox ? QStringLiteral("This Computer") : QStringLiteral("This Box");
}

const std::vector<ShellCardTexts::TimeoutChoice>& ShellCardTexts::timeoutChoices() {
    // The 10 min row stands for no chosen limit, so its label has to agree with the default the
    // box applies.
    static const std::vector<TimeoutChoice> choices = {
        {60, "1 min"}, {300, "5 min"}, {std::nullopt, "10 min"}, {1800, "30 min"}, {3600, "1 hour"},
    };
    return choices;
}

QString ShellCardTexts::timeoutTip(const std::optional<std::int64_t>& timeout) {
    // Two empty optionals compare equal, so an unset limit finds the 10 min row. 45 matches no row
    // and reads "Stopped after 45 s."; the fallback of 0 is not reached while the table has a row
    // without a number.
    for (const TimeoutChoice& choice : timeoutChoices())
        if (choice.seconds == timeout)
            return QStringLiteral("Stopped after ") + QString::fromUtf8(choice.label) + QLatin1Char('.');
    return QStringLiteral("Stopped after ") + QString::number(timeout.value_or(0)) + QStringLiteral(" s.");
}

}  // namespace tolvan::ui
