/*
 * Shows what the box holds in memory and on disk, with the controls that change it.
 * StorageSettings holds the report, the notes, the fold state and the pending clear question; the
 * pane only draws them. A change in it or in the project list reaches storageChanged, which
 * compares a snapshot with the last one drawn and has rebuild make a whole new form when they
 * differ. Controls never edit the form: they call storage_, directly or through startAction, and
 * the next change redraws. Showing and hiding the pane starts and stops the model.
 */
#include "TolvanUI/views/settings/StorageSettingsPane.h"

#include <set>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/settings/StorageSettings.h"
#include "TolvanUI/models/settings/StorageTexts.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/progress/MiniSpinner.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/settings/MemoryBar.h"
#include "TolvanUI/views/settings/NoWindowView.h"
#include "TolvanUI/views/settings/SettingsForm.h"
#include "TolvanUI/views/settings/StorageRootRows.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// An unset rule travels through the picker as an invalid QVariant, which keeps it apart from zero:
// 0 becomes a valid QVariant and comes back as 0, while nullopt comes back as nullopt.
// storagePaneRuleOf is the way back, so the two must change together.
QVariant storagePaneRuleValue(const std::optional<std::int64_t>& value) {
    return value ? QVariant(static_cast<qlonglong>(*value)) : QVariant();
}

std::optional<std::int64_t> storagePaneRuleOf(const QVariant& value) {
    if (!value.isValid()) return std::nullopt;
    return value.toLongLong();
}

// Used for both the bar and the dots, so a part has the same colour in each. Rest leaves the
// switch and gets the faint muted colour below it.
QColor storagePanePartColor(MemoryPart::Kind kind, const QWidget* widget) {
    switch (kind) {
        case MemoryPart::Kind::Indexes: return Palette::kindColor(CardKind::File, Palette::isDark(widget));
        case MemoryPart::Kind::Results: return Palette::kindColor(CardKind::Table, Palette::isDark(widget));
        case MemoryPart::Kind::Rest: break;
    }
    return Palette::withOpacity(Palette::color(PaletteRole::Muted, widget), 0.35);
}

// The value is pushed to the right edge by the stretch. The row takes over left through its
// layout.
QWidget* storagePaneValueRow(QWidget* left, const QString& value) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(left);
    line->addStretch(1);
    QLabel* text = HostPalette::label(value, 13, HostPalette::Tone::Secondary, false, QFont::Normal);
    text->setObjectName(QStringLiteral("value"));
    line->addWidget(text);
    return row;
}

// Without areas the model is still created, just with no window, so showEvent and hideEvent can
// use storage_ without a check.
std::optional<StorageSettings::Window> storagePaneWindow(const std::optional<SettingsAreas>& areas) {
    if (!areas) return std::nullopt;
    return StorageSettings::Window{areas->calls, areas->clock, areas->scope};
}

}  // namespace

// What the form shows now; the form is rebuilt only when this changes.
struct StorageSettingsPane::Shown {
    // The whole report is part of the comparison, so a single changed byte count is enough for a
    // rebuild.
    std::optional<StorageReport> report;
    std::optional<QString> problem;
    bool busy = false;
    std::optional<QString> memoryNote;
    std::optional<QString> diskNote;
    std::set<QString> expanded;
    std::vector<Project> projects;
    // A new field joins the comparison by itself, but storageChanged and rebuild both fill Shown
    // by position, so each must be given the value in the same place.
    bool operator==(const Shown&) const = default;
};

// projects_ and storage_ are set from areas_, which has to be initialised before them. With no
// window the pane is only a message: nothing is connected and no form is built. Otherwise the
// first form is built here, before the pane is shown, and it has a spinner until a report or a
// problem arrives.
StorageSettingsPane::StorageSettingsPane(std::optional<SettingsAreas> areas, QWidget* parent)
    : QWidget(parent),
      areas_(std::move(areas)),
      projects_(areas_ ? &areas_->scope : nullptr),
      storage_(std::make_unique<StorageSettings>(storagePaneWindow(areas_))) {
    setObjectName(QStringLiteral("storagePane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!areas_) {
        layout->addWidget(new NoWindowView(QStringLiteral("Open a project window. The box is asked through it.")));
        return;
    }
    connect(storage_.get(), &StorageSettings::changed, this, &StorageSettingsPane::storageChanged);
    connect(projects_, &ProjectScope::projectsChanged, this, &StorageSettingsPane::storageChanged);
    // The window closed under the pane: nothing is asked any more.
    connect(projects_, &QObject::destroyed, this, [this] {
        storage_->stop();
        if (form_) form_->hide();
        // The class name is needed because the constructor's local variable layout hides the
        // function.
        QWidget::layout()->addWidget(
            new NoWindowView(QStringLiteral("Open a project window. The box is asked through it.")));
    });
    rebuild();
}

// Defined here because Shown is complete only in this file, and deleting the snapshot needs the
// complete type.
StorageSettingsPane::~StorageSettingsPane() = default;

void StorageSettingsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Pairs with the stop in hideEvent, so a pane behind another tab or in a closed window does
    // not keep asking the box.
    storage_->start();
}

void StorageSettingsPane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    storage_->stop();
}

// Runs one StorageSettings coroutine as a task of its own. The task holds a QPointer instead of
// the pane, so if the model has gone by the time the body runs, the action is not called. action
// is kept by value, and callers capture what they need by value too, since the form they were
// clicked in may be replaced while the task runs.
template <class Action>
void StorageSettingsPane::startAction(Action action) {
    // The action outlives the pane's build: it runs to its end on its own.
    QPointer<StorageSettings> storage(storage_.get());
    TaskHandle<>::start([storage, action](CancelToken) -> QCoro::Task<> {
        if (storage) co_await action(*storage);
    });
}

// The single entry for every change, from the model, the project list or the retry timer. It may
// be called at any time and as often as wanted, since it does nothing when the picture is the
// same.
void StorageSettingsPane::storageChanged() {
    // Comes before the comparison because the clear question is not part of Shown: a change that
    // only sets clearing() would otherwise return below without asking. The clearDialog_ test
    // keeps later changes from opening a second dialog over the first.
    if (storage_->clearing() && !clearDialog_) showClearDialog();
    if (!projects_) return;
    Shown now{storage_->report(),   storage_->problem(),  storage_->busy(),     storage_->memoryNote(),
              storage_->diskNote(), storage_->expanded(), projects_->projects()};
    if (shown_ && *shown_ == now) return;
    // The footprint moves with every fetch; a rebuild under an open menu (a
    // root's actions, a rule picker) would close it under the pointer, so it
    // waits until the menu has gone.
    if (QApplication::activePopupWidget()) {
        // One timer at a time is enough. Five changes under an open menu start one retry, which
        // reads the state afresh and so draws only the latest. If a menu is still open then, the
        // call arms the timer again.
        if (!rebuildWaiting_) {
            rebuildWaiting_ = true;
            QTimer::singleShot(kPopupRetry, this, [this] {
                rebuildWaiting_ = false;
                storageChanged();
            });
        }
        return;
    }
    // The snapshot is taken anew inside rebuild, so the first build from the constructor records
    // one as well.
    rebuild();
}

void StorageSettingsPane::rebuild() {
    // Read before the old form is replaced; the first build has none and uses 0.
    const int scrolled = form_ ? form_->verticalScrollBar()->value() : 0;
    shown_ = std::make_unique<Shown>(Shown{storage_->report(), storage_->problem(), storage_->busy(),
                                           storage_->memoryNote(), storage_->diskNote(), storage_->expanded(),
                                           projects_ ? projects_->projects() : std::vector<Project>{}});
    auto* form = new SettingsForm;
    form->setObjectName(QStringLiteral("storageForm"));
    // A report wins over everything else. Without one, a problem is shown as text, and with
    // neither the spinner stands for a first answer still awaited.
    if (const auto& report = storage_->report()) {
        buildMemory(*form, *report);
        buildDisk(*form, *report);
        buildProjects(*form, *report);
        buildLanguages(*form, *report);
        buildRules(*form, *report);
    } else {
        SettingsForm::Section* waiting = form->addSection(QString());
        if (const auto& problem = storage_->problem()) {
            QLabel* text = HostPalette::label(*problem, 13, HostPalette::Tone::Secondary, true, QFont::Normal);
            text->setObjectName(QStringLiteral("problem"));
            waiting->addWide(text);
        } else {
            auto* box = new QWidget;
            auto* line = new QHBoxLayout(box);
            line->setContentsMargins(0, 0, 0, 0);
            line->addStretch(1);
            auto* spinner = new MiniSpinner(nullptr, 16);
            spinner->setObjectName(QStringLiteral("loading"));
            line->addWidget(spinner);
            line->addStretch(1);
            waiting->addWide(box);
        }
    }
    form->finish();
    if (form_) {
        // replaceWidget returns the old form's layout item, which the caller owns. The form itself
        // is not deleted with it.
        delete layout()->replaceWidget(form_, form);
        // Hidden at once, as the old form lives until the event loop deletes it and would stay
        // visible beside the new one. It cannot be deleted here: a header or button inside it may
        // be the sender of the signal that led to this rebuild.
        form_->hide();
        form_->deleteLater();
    } else {
        layout()->addWidget(form);
    }
    form_ = form;
    form_->verticalScrollBar()->setValue(scrolled);
}

// The title row gets the spinner and the button, then come the process total with its bar, one row
// for each part and the footer.
void StorageSettingsPane::buildMemory(SettingsForm& form, const StorageReport& report) {
    SettingsForm::Section* section = form.addSection(QStringLiteral("Memory"));
    if (storage_->busy()) {
        auto* spinner = new MiniSpinner(nullptr, 12);
        spinner->setObjectName(QStringLiteral("busy"));
        section->addHeaderWidget(spinner);
    }
    auto* free = new QPushButton(QStringLiteral("Free Memory"));
    free->setObjectName(QStringLiteral("freeMemory"));
    // Set once for each build. busy is part of Shown, so a change of it brings a new form with the
    // button in the right state.
    free->setEnabled(!storage_->busy());
    free->setToolTip(
        QStringLiteral("Lets go of what no open project uses, and of every grammar and parser no parse "
                       "needs now. They load again when used. The open cards' query results stay."));
    connect(free, &QPushButton::clicked, this,
            [this] { startAction([](StorageSettings& s) { return s.freeMemory(); }); });
    section->addHeaderWidget(free);

    const std::vector<MemoryPart> parts = StorageTexts::memoryParts(report);
    // The bar needs the process total as its full width. When the box gives none, both the total
    // and the bar are left out and the part rows still appear.
    if (report.processBytes) {
        section->addRow(QString::fromStdString(report.processName),
                        HostPalette::label(StorageTexts::bytesText(*report.processBytes), 13,
                                           HostPalette::Tone::Secondary, false, QFont::Normal));
        std::vector<MemoryBar::Part> bar;
        for (const MemoryPart& part : parts) bar.push_back({part.bytes, storagePanePartColor(part.kind, this)});
        section->addWide(new MemoryBar(std::move(bar), *report.processBytes));
    }
    for (const MemoryPart& part : parts) {
        auto* left = new QWidget;
        auto* line = new QHBoxLayout(left);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* dot = new QLabel;
        QPixmap circle(14, 14);
        circle.fill(Qt::transparent);
        {
            QPainter painter(&circle);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(storagePanePartColor(part.kind, this));
            painter.drawEllipse(QRectF(0, 0, 14, 14));
        }
        // Makes the 14 pixel circle 7 units wide, sharp on dense screens. It is set after
        // painting, because a ratio of 2 would double the painter's coordinates and cut the circle
        // off at the pixmap's edge.
        circle.setDevicePixelRatio(2);
        dot->setPixmap(circle);
        line->addWidget(dot);
        line->addWidget(HostPalette::label(part.label, 13, HostPalette::Tone::Primary, false, QFont::Normal));
        QWidget* row = storagePaneValueRow(left, part.value);
        row->setObjectName(QStringLiteral("part:") + part.label);
        section->addWide(row);
    }
    // The note in the model, when there is one, takes the place of the standing explanation. It is
    // part of Shown, so it appears with the next rebuild.
    QLabel* footer = section->setFooter(storage_->memoryNote().value_or(
        QStringLiteral("Free Memory drops what no open project uses. It loads again when needed.")));
    footer->setObjectName(QStringLiteral("memoryFooter"));
}

void StorageSettingsPane::buildDisk(SettingsForm& form, const StorageReport& report) {
    SettingsForm::Section* section = form.addSection(QStringLiteral("Disk"));
    auto* clean = new QPushButton(QStringLiteral("Clean Up Disk"));
    clean->setObjectName(QStringLiteral("cleanDisk"));
    // Follows the same busy flag as Free Memory, so while the model is busy neither button can
    // start another action.
    clean->setEnabled(!storage_->busy());
    clean->setToolTip(
        QStringLiteral("Deletes the caches of roots that are gone (a removed worktree or folder) and of "
                       "those unused past the rule below. A language pack is removed in Languages."));
    connect(clean, &QPushButton::clicked, this,
            [this] { startAction([](StorageSettings& s) { return s.cleanDisk(); }); });
    section->addHeaderWidget(clean);
    // Both totals are worked out from the report being drawn, so they agree with the rows further
    // down the form.
    section->addRow(QStringLiteral("Symbol caches"),
                    HostPalette::label(StorageTexts::bytesText(report.cacheBytes()), 13, HostPalette::Tone::Secondary,
                                       false, QFont::Normal));
    section->addRow(QStringLiteral("Language packs"),
                    HostPalette::label(StorageTexts::bytesText(report.packBytes()), 13, HostPalette::Tone::Secondary,
                                       false, QFont::Normal));
    QLabel* footer = section->setFooter(storage_->diskNote().value_or(
        QStringLiteral("Clean Up Disk deletes the caches of gone roots and of those unused past the rule below.")));
    footer->setObjectName(QStringLiteral("diskFooter"));
}

void StorageSettingsPane::buildProjects(SettingsForm& form, const StorageReport& report) {
    SettingsForm::Section* section = form.addSection(QStringLiteral("Projects"));
    section->setFooter(QStringLiteral("An open project's indexes stay in memory."));
    if (!projects_) return;
    // Read once, so the rows of one build measure ages against the same moment.
    const Clock::WallTime now = areas_->clock.wallNow();
    for (const StorageGroup& group : StorageTexts::projectGroups(report, projects_->projects())) {
        // The fold state is kept in the model under the group's title, not in the header, so it
        // survives the rebuilds that replace each header. A title that changes starts folded
        // unless the new one is in the set.
        const bool open = storage_->expanded().contains(group.title);
        auto* header = new StorageGroupHeader(group, open);
        // The title is copied, since group ends with this pass of the loop while the connection
        // lives as long as the header.
        connect(header, &StorageGroupHeader::toggled, this,
                [this, title = group.title] { storage_->toggleExpanded(title); });
        section->addWide(header);
        if (!open) continue;
        for (const IndexUsage& usage : group.roots) {
            StorageRootRow::Actions actions;
            // Each callback carries its own copy of the root's usage, so a newer report cannot
            // change which root an open menu acts on.
            actions.freeMemory = [this, usage] {
                startAction([usage](StorageSettings& s) { return s.unloadRoot(usage); });
            };
            actions.rebuild = [this, usage] {
                startAction([usage](StorageSettings& s) { return s.rebuildRoot(usage); });
            };
            // Clear does not start at once like the other two. It only sets the question in the
            // model; storageChanged then opens the dialog, and the Clear button there starts the
            // work.
            actions.clear = [this, usage] { storage_->askToClear(usage); };
            section->addWide(new StorageRootRow(usage, now, std::move(actions)));
        }
    }
}

// Each pack has its name with a memory line under it, and its own bytes on the right. The memory
// text is looked up in the whole report by pack id, because the pack's entry alone is not enough
// for it.
void StorageSettingsPane::buildLanguages(SettingsForm& form, const StorageReport& report) {
    SettingsForm::Section* section = form.addSection(QStringLiteral("Languages"));
    if (report.packs.empty()) {
        section->addWide(HostPalette::label(QStringLiteral("No language packs on this box."), 13,
                                            HostPalette::Tone::Secondary, false, QFont::Normal));
    }
    for (const PackStorage& pack : report.packs) {
        auto* left = new QWidget;
        auto* lines = new QVBoxLayout(left);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(HostPalette::label(QString::fromStdString(pack.name), 13, HostPalette::Tone::Primary, false,
                                            QFont::Normal));
        QLabel* memory = HostPalette::label(StorageTexts::packMemory(report, pack.id), 11, HostPalette::Tone::Secondary,
                                            false, QFont::Normal);
        memory->setObjectName(QStringLiteral("memory"));
        lines->addWidget(memory);
        QWidget* row = storagePaneValueRow(left, StorageTexts::bytesText(pack.bytes));
        row->setObjectName(QStringLiteral("pack:") + QString::fromStdString(pack.id));
        section->addWide(row);
    }
    section->setFooter(QStringLiteral("A grammar leaves memory after 10 min unused. Each parser holds ≈ 1 MB."));
}

void StorageSettingsPane::buildRules(SettingsForm& form, const StorageReport& report) {
    SettingsForm::Section* section = form.addSection(QStringLiteral("Rules"));
    // The picker takes a list of groups; the choices form a single one. An unset choice goes in as
    // an invalid QVariant and gets its label through storagePaneRuleOf.
    const auto choices = [](const std::vector<std::optional<std::int64_t>>& values) {
        std::vector<QVariant> group;
        for (const auto& value : values) group.push_back(storagePaneRuleValue(value));
        return std::vector<std::vector<QVariant>>{group};
    };
    auto* minutes = new PartPicker(QStringLiteral("Keep Closed Projects in Memory"), std::nullopt,
                                   choices(StorageTexts::closedProjectChoices()),
                                   [](const QVariant& v) { return StorageTexts::minutesLabel(storagePaneRuleOf(v)); });
    minutes->setObjectName(QStringLiteral("closedProjectMinutes"));
    // Selected before the connection below is made, so showing the stored rule cannot send it back
    // to the box as a new choice.
    minutes->setSelection(storagePaneRuleValue(report.rules.closedProjectMinutes));
    auto* days = new PartPicker(QStringLiteral("Delete Caches Unused For"), std::nullopt,
                                choices(StorageTexts::cacheDayChoices()),
                                [](const QVariant& v) { return StorageTexts::daysLabel(storagePaneRuleOf(v)); });
    days->setObjectName(QStringLiteral("cacheDays"));
    days->setSelection(storagePaneRuleValue(report.rules.cacheDays));
    // The other rule is sent as the report held it when the pickers were built.
    const StorageRules held = report.rules;
    connect(minutes, &PartPicker::selectionChanged, this, [this, held](const QVariant& value) {
        // saveRules takes both rules together. With 30 minutes and 14 days held, picking 60
        // minutes sends {60, 14}. The order matters: both fields are filled by position from the
        // same type, so a swap would still compile.
        StorageRules rules{storagePaneRuleOf(value), held.cacheDays};
        startAction([rules](StorageSettings& s) { return s.saveRules(rules); });
    });
    connect(days, &PartPicker::selectionChanged, this, [this, held](const QVariant& value) {
        StorageRules rules{held.closedProjectMinutes, storagePaneRuleOf(value)};
        startAction([rules](StorageSettings& s) { return s.saveRules(rules); });
    });
    section->addWide(minutes);
    section->addWide(days);
    section->setFooter(QStringLiteral("For this box: every device sees the same rules."));
}

// Needs clearing() to be set, which storageChanged has checked. The usage is copied, because the
// question in the model may end or change while the dialog is open.
void StorageSettingsPane::showClearDialog() {
    const IndexUsage usage = *storage_->clearing();
    auto* dialog = new QMessageBox(this);
    dialog->setObjectName(QStringLiteral("clearDialog"));
    dialog->setIcon(QMessageBox::Warning);
    // A root's name goes into the text, and plain text shows characters such as < and & as they
    // are.
    dialog->setTextFormat(Qt::PlainText);
    dialog->setWindowTitle(StorageTexts::clearTitle(usage));
    dialog->setText(StorageTexts::clearTitle(usage));
    dialog->setInformativeText(StorageTexts::clearMessage(usage, KeyText::command("go.search")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* clear = dialog->addButton(QStringLiteral("Clear"), QMessageBox::DestructiveRole);
    clear->setObjectName(QStringLiteral("clear"));
    QPushButton* cancel = dialog->addButton(QMessageBox::Cancel);
    // Enter picks Cancel, so deleting an index takes a deliberate choice.
    dialog->setDefaultButton(cancel);
    // The root comes from the captured copy, so it does not matter whether the finished handler
    // below has already ended the question.
    connect(clear, &QPushButton::clicked, this,
            [this, usage] { startAction([usage](StorageSettings& s) { return s.clearIndex(usage); }); });
    // Closing it any way ends the question.
    connect(dialog, &QDialog::finished, this, [this] { storage_->dismissClear(); });
    clearDialog_ = dialog;
    // open() returns at once and the answer arrives through the connections above, so
    // storageChanged can go on to compare and rebuild behind the dialog.
    dialog->open();
}

}  // namespace tolvan::ui
