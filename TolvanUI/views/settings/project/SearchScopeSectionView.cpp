/*
 * Draws the search scope of one folder root and turns clicks and typed patterns into changes of
 * it. Data goes round in one direction: a control calls searchScopeChange(), which hands the
 * change to the window's SearchScopeControls, and their searchScopesChanged signal brings
 * rebuild(), which draws everything above the add row anew from the report kept for the root.
 * Nothing here alters the shown rows directly, so they follow the report and not the click. The
 * add row is built once and is only shown or hidden.
 */
#include "TolvanUI/views/settings/project/SearchScopeSectionView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "TolvanCore/files/SearchScope.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/files/FileTreeControls.h"
#include "TolvanUI/models/scope/files/SearchScopeControls.h"
#include "TolvanUI/models/settings/project/SearchScopeRows.h"
#include "TolvanUI/views/design/LayoutClear.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/design/marks/Pill.h"
#include "TolvanUI/views/server/HostPalette.h"

namespace tolvan::ui {

namespace {

// Plain text is forced because these labels also show patterns and folder paths: left to detect
// the format, QLabel would render a name that looks like markup as rich text.
QLabel* searchScopeLine(const QString& text, int pixels, HostPalette::Tone tone, bool mono = false) {
    QLabel* label = HostPalette::label(text, pixels, tone, false, QFont::Normal);
    label->setTextFormat(Qt::PlainText);
    if (mono) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system font replaces the one the label was made with, so the pixel size has to be
        // set again.
        font.setPixelSize(pixels);
        label->setFont(font);
    }
    return label;
}

QWidget* searchScopeTwoLines(QLabel* first, QLabel* second) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(first);
    column->addWidget(second);
    return block;
}

// Starts the change and returns without waiting for its result. The controls are held through a
// QPointer, so a task that begins after they are destroyed does nothing; the root id and the
// change are captured by value because the row they came from may be deleted by a rebuild.
void searchScopeChange(SearchScopeControls& window, const std::string& root, SearchScopeRows::Change change) {
    TaskHandle<>::start([scopes = QPointer<SearchScopeControls>(&window), root,
                         change = std::move(change)](CancelToken) -> QCoro::Task<> {
        if (scopes) co_await scopes->updateSearchScope(root, change);
    });
}

}  // namespace

SearchScopeSectionView::SearchScopeSectionView(SearchScopeControls& scopes, FileRoot root, QWidget* parent)
    : QWidget(parent), scopes_(scopes), root_(std::move(root)) {
    setObjectName(QStringLiteral("searchScope:") + QString::fromStdString(root_.id));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The rebuilt rows get a holder of their own, so clearing content_ leaves the add field alone
    // and a half-typed pattern outlives a rebuild.
    auto* holder = new QWidget;
    content_ = new QVBoxLayout(holder);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(8);
    column->addWidget(holder);

    addRow_ = new QWidget;
    auto* row = new QHBoxLayout(addRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    adding_ = new QLineEdit;
    adding_->setObjectName(QStringLiteral("scopeAdd"));
    adding_->setPlaceholderText(QString::fromLatin1(SearchScopeRows::kAddPrompt));
    adding_->setAccessibleName(QStringLiteral("Exclude"));
    exclude_ = new QPushButton(QStringLiteral("Exclude"));
    exclude_->setObjectName(QStringLiteral("scopeExclude"));
    // The field starts empty and textChanged does not fire for that, so the first state is set by
    // hand.
    exclude_->setEnabled(false);
    row->addWidget(adding_, 1);
    row->addWidget(exclude_);
    column->addWidget(addRow_);
    connect(adding_, &QLineEdit::textChanged, this, [this](const QString& text) {
        exclude_->setEnabled(!SearchScope::normalizedPattern(text.toStdString()).empty());
    });
    // Return arrives here even while the button is disabled, which is why addTyped() checks for an
    // empty pattern itself.
    connect(adding_, &QLineEdit::returnPressed, this, &SearchScopeSectionView::addTyped);
    connect(exclude_, &QPushButton::clicked, this, &SearchScopeSectionView::addTyped);

    // Connected before the load starts, so the change it signals is not missed; the rebuild() in
    // between fills the section at once with the kept report or a status line.
    connect(&scopes_, &SearchScopeControls::searchScopesChanged, this, &SearchScopeSectionView::rebuild);
    rebuild();
    TaskHandle<>::start(
        [scopes = QPointer<SearchScopeControls>(&scopes_), id = root_.id](CancelToken) -> QCoro::Task<> {
            if (scopes) co_await scopes->loadSearchScope(id);
        });
}

void SearchScopeSectionView::addTyped() {
    const std::string pattern = SearchScope::normalizedPattern(adding_->text().toStdString());
    if (pattern.empty()) return;
    // Clearing the field also disables the button through textChanged, so a second Return finds
    // nothing to send. The pattern was read out beforehand.
    adding_->clear();
    searchScopeChange(scopes_, root_.id, SearchScopeRows::exclude(pattern));
}

void SearchScopeSectionView::rebuild() {
    clearLayout(content_);
    const SearchScopeControls& scopes = scopes_;
    const std::optional<SearchScopeInfo> info = scopes.searchScopeInfo(root_.id);
    // Patterns can be typed only once there is a report; until then just the status line shows.
    addRow_->setVisible(info.has_value());
    if (!info) {
        // A box without scope routes says so instead of loading for ever.
        const bool unsupported = scopes.unsupported(root_.id);
        QLabel* line = searchScopeLine(
            QString::fromLatin1(unsupported ? SearchScopeRows::kUnsupportedText : SearchScopeRows::kLoadingText), 12,
            HostPalette::Tone::Secondary);
        line->setObjectName(QStringLiteral("scopeStatus"));
        content_->addWidget(line);
        return;
    }
    const bool dark = HostPalette::isDark(this);
    if (root_.isRepo) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(searchScopeTwoLines(searchScopeLine(QString::fromLatin1(SearchScopeRows::kGitignoredTitle),
                                                              12, HostPalette::Tone::Primary),
                                              searchScopeLine(QString::fromLatin1(SearchScopeRows::kGitignoredCaption),
                                                              11, HostPalette::Tone::Secondary)),
                          1);
        auto* toggle = new PartSwitch;
        toggle->setObjectName(QStringLiteral("scopeGitignored"));
        // Anything but true shows as off. The state is set before toggled is connected: the other
        // way round, drawing the stored value could send it back as a change, and the rebuild
        // after that would do so again.
        toggle->setChecked(info->scope.gitignored == true);
        layout->addWidget(toggle, 0, Qt::AlignVCenter);
        connect(toggle, &PartSwitch::toggled, this,
                [this](bool on) { searchScopeChange(scopes_, root_.id, SearchScopeRows::setGitignored(on)); });
        content_->addWidget(row);
    }
    if (const auto figures = SearchScopeRows::figures(*info)) {
        if (info->capped == true) {
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            layout->addWidget(new Pill(QStringLiteral("Cut off"), HostPalette::warning(dark), false), 0,
                              Qt::AlignVCenter);
            layout->addWidget(
                searchScopeTwoLines(searchScopeLine(SearchScopeRows::cappedLine(), 13, HostPalette::Tone::Primary),
                                    searchScopeLine(*figures + QStringLiteral(". Exclude a heavy folder below."), 11,
                                                    HostPalette::Tone::Secondary)),
                1);
            content_->addWidget(row);
        } else {
            QLabel* line = searchScopeLine(*figures, 11, HostPalette::Tone::Secondary);
            line->setObjectName(QStringLiteral("scopeFigures"));
            content_->addWidget(line);
        }
    }
    // Adds one row with a pattern, a detail and a button that sends the given change. The pattern
    // also goes into the button's object name, which tells the rows' buttons apart.
    const auto addButtonRow = [this](const QString& first, const QString& second, const QString& verb,
                                     SearchScopeRows::Change change) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(searchScopeTwoLines(searchScopeLine(first, 12, HostPalette::Tone::Primary, true),
                                              searchScopeLine(second, 11, HostPalette::Tone::Secondary)),
                          1);
        auto* button = new PartButton(verb, PartButton::Look::Quiet);
        button->setObjectName(QStringLiteral("scopeRow:") + first);
        layout->addWidget(button, 0, Qt::AlignVCenter);
        // The button keeps its own change and passes on a copy at each click, so it does not
        // depend on the report the row was drawn from.
        connect(button, &QAbstractButton::clicked, this,
                [this, change = std::move(change)] { searchScopeChange(scopes_, root_.id, change); });
        content_->addWidget(row);
    };
    if (info->heaviest)
        for (const auto& folder : *info->heaviest) {
            // The same anchored pattern is shown and sent, so the user reads exactly what the
            // button will exclude.
            const std::string anchored = SearchScope::anchoredPattern(folder.path);
            addButtonRow(QString::fromStdString(anchored), SearchScopeRows::fileCount(folder.files),
                         QStringLiteral("Exclude"), SearchScopeRows::exclude(anchored));
        }
    // These follow the heavy folders and bring their own verb and change: three heavy folders and
    // two rows here give five button rows, the first three with "Exclude".
    for (const SearchScopeRows::Row& row : SearchScopeRows::rows(*info))
        addButtonRow(row.pattern, row.detail, row.verb, row.change);
}

}  // namespace tolvan::ui
