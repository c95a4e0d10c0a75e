/*
 * Builds the row of widgets once, then keeps it in step with the card model: signals for the
 * range, summary, status, selection and staging permissions all lead to refresh, which rewrites
 * texts, visibility and the rollback shortcut. Input travels the other way: the handlers of
 * fields, buttons and menu entries write to the model's range, patch, blame or staging, start a
 * load where the comparison changed, and leave the redraw to those signals. The text of the two
 * range fields stands apart: refresh does not touch it, so a half-typed ref survives model changes
 * until commitRange reads it or resetRange overwrites it.
 */
#include "TolvanUI/views/diff/DiffCardHeader.h"

#include <QAction>
#include <QActionGroup>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/diff/DiffRange.h"
#include "TolvanUI/models/runtime/RefText.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/GitLink.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/commands/CommandKeys.h"
#include "TolvanUI/views/design/fields/FieldText.h"
#include "TolvanUI/views/diff/DiffCardHeaderTexts.h"
#include "TolvanUI/views/diff/DiffCardViewSymbols.h"

namespace tolvan::ui {
namespace {

// What stands in the header's row for a range field: the field itself, or
// the ref field that holds it.
QWidget* diffCardHeaderBox(QLineEdit* field, QWidget* header) {
    // A ref field may wrap its line edit in a container, and hiding the line edit alone would
    // leave that container standing in the row. Just the direct parent is looked at, so a field
    // from parts_.refField must sit right in the header or one level below it.
    QWidget* holder = field->parentWidget();
    return holder && holder != header ? holder : field;
}

// One id serves both the key text in the button's help and the live shortcut, so the two cannot
// drift apart.
constexpr const char* kDiffCardHeaderRollback = "changes.rollback";

QString diffCardHeaderText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The model is kept by reference and must outlive the header; window and parts are copied. Every
// widget has to exist before the closing refresh, which uses them without null checks,
// statusCounts_ excepted.
DiffCardHeader::DiffCardHeader(DiffCardModel& diff, const DiffCardViewWindow& window, const DiffCardViewParts& parts,
                               QWidget* parent)
    : QWidget(parent), diff_(diff), window_(window), parts_(parts), tones_(this) {
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    const QFont mono = PartPaint::font(11.5, QFont::Normal, true);
    // Plain text keeps a label from reading its content as markup, and tones_ remembers each label
    // with its role so that a palette change can colour it again.
    const auto label = [&](PaletteRole role) {
        auto* made = new QLabel(this);
        made->setTextFormat(Qt::PlainText);
        made->setFont(mono);
        tones_.add(made, role);
        return made;
    };

    title_ = label(PaletteRole::Secondary);
    title_->setText(DiffCardHeaderTexts::workingTreeTitle());
    row->addWidget(title_);
    // Head stands left of base, so the row reads head, then the arrow or "vs", then base. The
    // layout gets the box around each field, not the bare line edit, or a ref field would be torn
    // out of its container.
    head_ = makeField(true);
    row->addWidget(diffCardHeaderBox(head_, this), 1);
    mergeBase_ = new QPushButton(this);
    mergeBase_->setFlat(true);
    mergeBase_->setFont(PartPaint::font(13, QFont::Bold, true));
    mergeBase_->setCursor(Qt::PointingHandCursor);
    mergeBase_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; }"));
    tones_.add(mergeBase_, PaletteRole::Orange, QPalette::ButtonText);
    connect(mergeBase_, &QPushButton::clicked, this, &DiffCardHeader::toggleMergeBase);
    row->addWidget(mergeBase_);
    base_ = makeField(false);
    row->addWidget(diffCardHeaderBox(base_, this), 1);
    swap_ = new DiffCardViewIconButton(QStringLiteral("arrow.left.arrow.right"), QStringLiteral("Swap"), this);
    connect(swap_, &IconButton::clicked, this, &DiffCardHeader::swapRange);
    row->addWidget(swap_);

    files_ = label(PaletteRole::Secondary);
    row->addWidget(files_);
    additions_ = label(PaletteRole::Green);
    row->addWidget(additions_);
    deletions_ = label(PaletteRole::Red);
    row->addWidget(deletions_);
    commits_ = label(PaletteRole::Secondary);
    row->addWidget(commits_);
    // Both an empty factory and one that returns null leave statusCounts_ null, which refresh
    // checks for.
    statusCounts_ = parts_.statusCounts ? parts_.statusCounts(diff_, this) : nullptr;
    if (statusCounts_) row->addWidget(statusCounts_);
    row->addSpacing(6);
    // On a working-tree card the range fields are hidden, and this stretch then keeps the actions
    // at the right edge.
    row->addStretch(1);

    tabs_ = PartSwitcher::segmented({{0, QStringLiteral("Files")}, {1, QStringLiteral("Commits")}}, this);
    // The switcher hands back the 0 or 1 given above; a value other than 1 counts as Files.
    connect(tabs_, &PartSwitcher::picked, this,
            [this](const QVariant& value) { setTab(value.toInt() == 1 ? Tab::Commits : Tab::Files); });
    row->addWidget(tabs_);
    rollback_ = new DiffCardViewIconButton(QStringLiteral("arrow.uturn.backward"), QString(), this);
    rollback_->setAccessibleName(QStringLiteral("Rollback"));
    connect(rollback_, &IconButton::clicked, this, &DiffCardHeader::rollbackSelected);
    row->addWidget(rollback_);
    more_ = new DiffCardViewIconButton(QStringLiteral("ellipsis"), QString(), this);
    moreMenu_ = new QMenu(this);
    // Checks and enabled states are read from the model while the menu fills, so the old entries
    // are cleared on each click instead of being kept up to date.
    connect(more_, &IconButton::clicked, this, [this] {
        moreMenu_->clear();
        fillMoreMenu(*moreMenu_);
        // Not exec(): the window runs no nested event loop for a menu.
        moreMenu_->popup(more_->mapToGlobal(QPoint(0, more_->height())));
    });
    row->addWidget(more_);

    // The rollback key stays with the window and acts only while it is set:
    // on the active card, with no panel open that takes the keys.
    rollbackKey_ = new QAction(this);
    // A window shortcut fires wherever the focus is in the window. Qt triggers neither of two
    // actions that claim the same key, so cards side by side must not hold it together; refresh
    // hands it out by rollbackKeyLive, and the handler asks again in case the state moved since
    // the last refresh.
    rollbackKey_->setShortcutContext(Qt::WindowShortcut);
    addAction(rollbackKey_);
    connect(rollbackKey_, &QAction::triggered, this, [this] {
        if (rollbackKeyLive()) rollbackSelected();
    });

    // The selection matters here because the rollback button names the selected file and is
    // disabled without one.
    for (auto signal : {&DiffCardModel::rangeChanged, &DiffCardModel::summaryChanged, &DiffCardModel::statusChanged,
                        &DiffCardModel::selectionChanged})
        connect(&diff_, signal, this, &DiffCardHeader::refresh);
    connect(&diff_.staging(), &DiffStaging::permissionsChanged, this, &DiffCardHeader::refresh);
    // Both calls are needed for the first display, since refresh leaves the fields' text alone.
    resetRange();
    refresh();
}

// Asks the parts for a ref field first and falls back to a plain line edit. Either way the result
// must be a QLineEdit, since Return and the text of both fields are handled the same from here on.
QLineEdit* DiffCardHeader::makeField(bool head) {
    QPointer<DiffCardHeader> self(this);
    // The ref field receives this callback and may call it at a later time, so it holds the header
    // weakly. A missing refs hook, or refs not known yet for the repository, gives an empty list.
    DiffCardViewParts::Refs refs = [self]() -> std::vector<GitRef> {
        if (!self || !self->window_.refs) return {};
        return self->window_.refs(self->diff_.repoID()).value_or(std::vector<GitRef>{});
    };
    QLineEdit* field = parts_.refField ? parts_.refField(diff_, head, std::move(refs), this) : nullptr;
    if (!field) {
        // A plain field until the ref field is placed: the window's refs as
        // completions, Return confirms.
        field = new QLineEdit(this);
        field->setFont(PartPaint::font(11.5, QFont::Normal, true));
        field->setPlaceholderText(head ? QStringLiteral("Head") : QStringLiteral("Base"));
        field->setMaximumWidth(200);
        // Model and completer are children of the field and go with it.
        auto* suggestions = new QStringListModel(field);
        auto* completer = new QCompleter(suggestions, field);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        field->setCompleter(completer);
        // The names are gathered on each typed change, so refs that arrive after the field was
        // made still turn up. The two labels for uncommitted states lead the list and are offered
        // even without refs.
        connect(field, &QLineEdit::textEdited, this, [this, suggestions] {
            QStringList names{QStringLiteral("working tree"), QStringLiteral("staged")};
            if (const auto refs = window_.refs(diff_.repoID()))
                for (const GitRef& ref : *refs) names << diffCardHeaderText(ref.name);
            suggestions->setStringList(names);
        });
    }
    connect(field, &QLineEdit::returnPressed, this, &DiffCardHeader::commitRange);
    FieldText::showStartWhenLeft(*field);
    return field;
}

// tab_ is stored before the switcher is set, so should the switcher report the pick again, the
// first test ends it. DiffCardView listens to tabChanged to swap the page below.
void DiffCardHeader::setTab(Tab tab) {
    if (tab_ == tab) return;
    tab_ = tab;
    tabs_->setSelection(tab == Tab::Commits ? 1 : 0);
    Q_EMIT tabChanged();
}

// The range's from is the base and its to is the head: with from main and to feature, the left
// field shows the label of feature and the right one that of main.
void DiffCardHeader::resetRange() {
    FieldText::show(*base_, RefText::label(diffCardHeaderText(diff_.range().from())));
    FieldText::show(*head_, RefText::label(diffCardHeaderText(diff_.range().to())));
}

// Return in either field commits both, so an edit left in the other one counts too. An empty side
// stops the commit and leaves the text as typed.
void DiffCardHeader::commitRange() {
    const std::string from = RefText::normalizedRef(base_->text()).toStdString();
    const std::string to = RefText::normalizedRef(head_->text()).toStdString();
    if (from.empty() || to.empty()) return;
    // The fields show labels, so both sides are compared after normalizedRef; an unchanged range
    // starts no load.
    if (from == diff_.range().from() && to == diff_.range().to()) return;
    // Both ends are set before the one load, which must not see a new base with an old head.
    diff_.range().setFrom(from);
    diff_.range().setTo(to);
    auto loading = diff_.load();
}

// Swaps what the fields show, not what the model holds, so unconfirmed edits change sides as well.
// With base main and head feature, commitRange then reads from feature to main. If one field is
// empty the texts still swap, but nothing loads.
void DiffCardHeader::swapRange() {
    const QString from = base_->text();
    FieldText::show(*base_, head_->text());
    FieldText::show(*head_, from);
    commitRange();
}

void DiffCardHeader::toggleMergeBase() {
    diff_.range().setMergeBase(!diff_.range().mergeBase());
    auto loading = diff_.load();
}

// Shared by the button and the shortcut; without a selection it does nothing.
void DiffCardHeader::rollbackSelected() {
    if (diff_.selectedPath()) diff_.staging().rollback({*diff_.selectedPath()}, std::nullopt);
}

// The hook is set by DiffCardView::installHooks; until then the call has no effect.
void DiffCardHeader::openLog() {
    if (diff_.open()) diff_.open()(GitLink::log());
}

// Loads the range the model holds; text typed but not confirmed is not read.
void DiffCardHeader::reload() { auto loading = diff_.load(); }

void DiffCardHeader::toggleAllHunks() {
    if (diff_.selectedPath()) diff_.patch().toggleAllHunks(*diff_.selectedPath());
}

// Gives the last part of the selected path, or nothing when no file is selected or the file is
// conflicted; refresh disables the button on nothing. For "src/ui/a.c" the last slash is at 6 and
// the rest from 7 is "a.c"; "a.c" has no slash and is returned whole.
std::optional<std::string> DiffCardHeader::rollbackName() const {
    const auto& path = diff_.selectedPath();
    if (!path || diff_.staging().stageState(*path) == StageState::Conflicted) return std::nullopt;
    const auto slash = path->rfind('/');
    return slash == std::string::npos ? *path : path->substr(slash + 1);
}

// Refuses blame for the index as head, for deleted and untracked files, before a summary exists,
// and for a selected path the summary does not list.
bool DiffCardHeader::blameAllowed() const {
    const auto& path = diff_.selectedPath();
    if (!path || !diff_.result().summary() || diff_.range().to() == DiffRange::kIndex) return false;
    for (const GitFileChange& file : diff_.result().summary()->files)
        if (file.path == *path) return file.status != GitFileChange::Status::Deleted && !file.untracked;
    return false;
}

bool DiffCardHeader::rollbackKeyLive() const {
    if (!diff_.range().isWorkingTree() || !diff_.staging().canDiscard() || !window_.isActive(diff_)) return false;
    return !window_.panelOpen(this);
}

// Appends to the menu given, so the caller clears it first. The entries hold the header weakly and
// act on the model as it is when they are chosen, while checks and enabled states are those of the
// moment of filling.
void DiffCardHeader::fillMoreMenu(QMenu& menu) {
    QPointer<DiffCardHeader> self(this);
    const bool workingTree = diff_.range().isWorkingTree();
    menu.addSection(QStringLiteral("Layout"));
    // An action group is exclusive by default, so checking one layout unchecks the other.
    auto* layouts = new QActionGroup(&menu);
    for (const auto& [layout, title] : {std::pair{PatchLayout::Unified, QStringLiteral("Unified")},
                                        std::pair{PatchLayout::Split, QStringLiteral("Split")}}) {
        QAction* choice = menu.addAction(title);
        choice->setCheckable(true);
        choice->setChecked(diff_.patch().layout() == layout);
        choice->setEnabled(tab_ != Tab::Commits);
        layouts->addAction(choice);
        // Connected to triggered, which setChecked does not emit, so filling the menu never writes
        // the layout back to the model.
        connect(choice, &QAction::triggered, this, [self, layout] {
            if (self) self->diff_.patch().setLayout(layout);
        });
    }
    menu.addSeparator();
    QAction* blame = menu.addAction(QStringLiteral("Blame"));
    blame->setCheckable(true);
    blame->setChecked(diff_.blame().on());
    blame->setEnabled(blameAllowed());
    connect(blame, &QAction::triggered, this, [self] {
        if (self) self->diff_.blame().toggle();
    });
    // Alt+click on a hunk header does this too; the menu is its way without a mouse.
    QAction* collapse = menu.addAction(DiffCardHeaderTexts::collapseAllTitle());
    const auto& path = diff_.selectedPath();
    // No selection and a diff not loaded yet both end up as the end iterator, so the next line has
    // one test for the two. A loaded diff without hunks disables the entry too.
    const auto loaded = path ? diff_.files().diffs().find(*path) : diff_.files().diffs().end();
    collapse->setEnabled(loaded != diff_.files().diffs().end() && !loaded->second.hunks.empty() && tab_ == Tab::Files);
    connect(collapse, &QAction::triggered, this, [self] {
        if (self) self->toggleAllHunks();
    });
    QAction* log = menu.addAction(DiffCardHeaderTexts::logTitle(diff_.range().to(), workingTree));
    connect(log, &QAction::triggered, this, [self] {
        if (self) self->openLog();
    });
    menu.addSeparator();
    QAction* reload = menu.addAction(DiffCardHeaderTexts::reloadTitle(diff_.range().to()));
    connect(reload, &QAction::triggered, this, [self] {
        if (self) self->reload();
    });
    // The separator is added only together with the entry, so the menu does not end in a bare
    // line.
    if (workingTree && diff_.staging().canDiscard() && parts_.rollbackAllItem) {
        menu.addSeparator();
        parts_.rollbackAllItem(menu, diff_);
    }
}

void DiffCardHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) tones_.apply();
}

// Rewrites the whole row from the current state and can be called at any time after construction,
// in any order with the signals.
void DiffCardHeader::refresh() {
    const bool workingTree = diff_.range().isWorkingTree();
    title_->setVisible(workingTree);
    // Qt guesses whether a tooltip is rich text, so the text is escaped to keep a checkout name
    // from being read as markup.
    title_->setToolTip(DiffCardHeaderTexts::workingTreeHelp(diff_.repoID()).toHtmlEscaped());
    for (QWidget* ranged : {diffCardHeaderBox(head_, this), static_cast<QWidget*>(mergeBase_),
                            diffCardHeaderBox(base_, this), static_cast<QWidget*>(swap_)})
        ranged->setVisible(!workingTree);
    mergeBase_->setText(DiffCardHeaderTexts::mergeBaseLabel(diff_.range().mergeBase()));
    mergeBase_->setToolTip(DiffCardHeaderTexts::mergeBaseHelp(diff_.range().mergeBase()).toHtmlEscaped());

    const auto& summary = diff_.result().summary();
    // Without a summary the counts are hidden rather than shown as zero.
    for (QLabel* count : {files_, additions_, deletions_}) count->setVisible(summary.has_value());
    bool showsCommits = false;
    if (summary) {
        files_->setText(DiffCardHeaderTexts::files(static_cast<std::int64_t>(summary->files.size())));
        additions_->setText(DiffCardHeaderTexts::additions(summary->additions()));
        deletions_->setText(DiffCardHeaderTexts::deletions(summary->deletions()));
        const auto commits = static_cast<std::int64_t>(summary->commits.size());
        showsCommits = DiffCardHeaderTexts::showsCommits(diff_.result().commitsLoaded(), diff_.result().commitsKept(),
                                                         diff_.range().to(), commits);
        if (showsCommits) commits_->setText(DiffCardHeaderTexts::commits(commits));
    }
    commits_->setVisible(showsCommits);
    if (statusCounts_) statusCounts_->setVisible(diff_.status().has_value());

    tabs_->setVisible(!workingTree);
    tabs_->setSelection(tab_ == Tab::Commits ? 1 : 0);
    // Decides both the button's visibility and whether the More help speaks of Rollback All.
    const bool rollbackAll = workingTree && diff_.staging().canDiscard();
    rollback_->setVisible(rollbackAll);
    const std::optional<std::string> name = rollbackName();
    rollback_->setEnabled(name.has_value());
    rollback_->setHelp(DiffCardHeaderTexts::rollbackHelp(name, KeyText::command(kDiffCardHeaderRollback)));
    more_->setHelp(DiffCardHeaderTexts::moreHelp(rollbackAll));
    more_->setAccessibleName(QStringLiteral("More"));

    // An empty list takes the key away, which frees it for another card. DiffCardView also calls
    // refresh from the window's watch, for changes the model does not signal.
    rollbackKey_->setShortcuts(rollbackKeyLive() ? commandKeySequences(kDiffCardHeaderRollback)
                                                 : QList<QKeySequence>());
}

}  // namespace tolvan::ui
