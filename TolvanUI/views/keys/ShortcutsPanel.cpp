/*
 * Shows the commands with their keys in a form and lets the user change them through the model.
 * Clicks, filter text and recorded chords go into the model; its changed signal comes back to
 * scheduleRebuild, which sets the recorder at once and asks for a rebuild of the whole form later.
 * The widgets in the form are thrown away each time, so what must survive a rebuild belongs in the
 * model, in the filter field above the form, or in the scroll position that rebuild carries over.
 */
#include "TolvanUI/views/keys/ShortcutsPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/keys/ShortcutSheetModel.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/design/fields/PartForm.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/keys/KeyChip.h"
#include "TolvanUI/views/keys/KeyRecorder.h"
#include "TolvanUI/views/theme/IconButton.h"

namespace tolvan::ui {
namespace {

// Holds a row's command id, written by commandRow and read back by eventFilter to find which
// command the pointer is over.
constexpr const char* kShortcutsPanelCommandProperty = "shortcutCommand";

QLabel* shortcutsPanelLine(const QString& text, PartTone::Role tone, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // In line with the row's title above it.
    label->setContentsMargins(9, 0, 9, 0);
    label->setFont(PartPaint::font(11));
    PartTone::setTone(label, tone);
    return label;
}

}  // namespace

ShortcutsPanel::ShortcutsPanel(bool embedded, KeymapStore* store, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<ShortcutSheetModel>(store ? *store : KeymapStore::shared())) {
    setObjectName(QStringLiteral("shortcutsPanel"));
    QPointer<ShortcutsPanel> self(this);
    recorder_ = new KeyRecorder(
        [self](const KeyChord& chord) {
            if (self) self->model_->take(chord);
        },
        this);

    bodyLayout_ = new QVBoxLayout(this);
    bodyLayout_->setContentsMargins(0, embedded ? 12 : 0, 0, 0);
    bodyLayout_->setSpacing(12);
    // The filter sits outside the form, so a rebuild leaves its text, cursor and focus alone while
    // the user types.
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(embedded ? 16 : 20, 0, embedded ? 16 : 20, 0);
    filter_ = new PartField(bar);
    barLayout->addWidget(filter_);
    filter_->setObjectName(QStringLiteral("shortcutFilter"));
    filter_->setPlaceholderText(QStringLiteral("Filter by a command or a key"));
    filter_->setAccessibleName(QStringLiteral("Filter"));
    filter_->setClearButtonEnabled(true);
    bodyLayout_->addWidget(bar);
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) { model_->setSearch(text); });
    connect(model_.get(), &ShortcutSheetModel::changed, this, &ShortcutsPanel::scheduleRebuild);
    rebuild();
}

ShortcutsPanel::~ShortcutsPanel() {
    // Done in the body, while the recorder and model still exist: a change that stopRecording
    // reports would reach scheduleRebuild, which uses both.
    recorder_->setActive(false);
    model_->stopRecording();
}

void ShortcutsPanel::hideEvent(QHideEvent* event) {
    // A panel put away mid-recording leaves the keys to the program.
    model_->stopRecording();
    QWidget::hideEvent(event);
}

void ShortcutsPanel::scheduleRebuild() {
    // The recorder switches now, so once a recording starts the next key press is caught even
    // before the new rows are up.
    recorder_->setActive(model_->recording().has_value());
    // Later, not now: the chip whose click changed the model is still in
    // its own click handler.
    rebuildOnce_.request();
}

QWidget* ShortcutsPanel::keymapRow() {
    std::vector<QVariant> presets;
    for (KeymapPreset preset : kKeymapPresets) presets.emplace_back(static_cast<int>(preset));
    auto* picker = new PartPicker(QStringLiteral("Keymap"), std::nullopt, {presets}, [](const QVariant& value) {
        return QString::fromUtf8(keymapPresetTitle(static_cast<KeymapPreset>(value.toInt())).data());
    });
    picker->setObjectName(QStringLiteral("keymapPicker"));
    picker->setToolTip(QStringLiteral("Your changes stay when the keymap changes."));
    // Selected before the signal is connected, so showing the current preset does not choose it
    // again.
    picker->setSelection(static_cast<int>(model_->store().keymap().preset));
    connect(picker, &PartPicker::selectionChanged, this,
            [this](const QVariant& value) { model_->choosePreset(static_cast<KeymapPreset>(value.toInt())); });
    return picker;
}

QWidget* ShortcutsPanel::commandRow(const KeyCommand& command) {
    // A copy, as the click handlers below can run long after the reference to the command has
    // ended.
    const std::string id = command.id;
    // A recording with an index replaces that key; one without adds a key. With two keys and index
    // 1 the second chip is active; with no index both stay idle and a "Type a key…" chip follows
    // them.
    const auto& recording = model_->recording();
    const bool recordingThis = recording && recording->id == id;

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("commandRow"));
    row->setProperty(kShortcutsPanelCommandProperty, QString::fromStdString(id));
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);

    auto* keys = new QWidget;
    auto* keysLayout = new QHBoxLayout(keys);
    keysLayout->setContentsMargins(0, 0, 0, 0);
    keysLayout->setSpacing(6);
    if (model_->store().keymap().isChanged(id)) {
        auto* back =
            new IconButton(QStringLiteral("arrow.turn.up.left"), QStringLiteral("Go back to the keymap's keys."), keys);
        back->setObjectName(QStringLiteral("goBack"));
        connect(back, &QAbstractButton::clicked, this, [this, id] { model_->goBack(id); });
        keysLayout->addWidget(back);
    }
    // The second argument stands for the pointer being over the row. Asking with true decides
    // whether the button is made at all, asking with false whether it shows before the pointer
    // arrives; eventFilter switches it from then on.
    if (model_->offersAdd(id, true)) {
        auto* add = new IconButton(QStringLiteral("plus"), QStringLiteral("Add a second key."), keys);
        add->setObjectName(QStringLiteral("addKey"));
        add->setVisible(model_->offersAdd(id, false));
        connect(add, &QAbstractButton::clicked, this, [this, id] { model_->addKey(id); });
        keysLayout->addWidget(add);
    }
    const auto chords = model_->store().chords(id);
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const bool active = recordingThis && recording->index == i;
        auto* chip = new KeyChip(KeyText::chord(chords[i]), active, keys);
        connect(chip, &QAbstractButton::clicked, this, [this, id, i] { model_->recordKey(id, i); });
        keysLayout->addWidget(chip);
    }
    if (recordingThis && !recording->index) {
        auto* typing = new KeyChip(QStringLiteral("Type a key…"), true, keys);
        connect(typing, &QAbstractButton::clicked, this, [this] { model_->stopRecording(); });
        keysLayout->addWidget(typing);
    }
    QString title = QString::fromStdString(command.title);
    if (command.scope == KeyScope::Editor) title += QStringLiteral("\nIn an editor");
    if (command.scope == KeyScope::Card) title += QStringLiteral("\nIn its card");
    outer->addWidget(PartForm::row(title, keys));
    if (recordingThis) outer->addWidget(shortcutsPanelLine(model_->recordingHint(id), PartTone::Muted, row));
    // The note belongs to one command, so only that command's row shows it, below the recording
    // hint if both are present.
    if (const auto& note = model_->note(); note && note->id == id)
        outer->addWidget(shortcutsPanelLine(note->text, PartTone::Warning, row));
    // Only the row is watched, not its children: Qt sends no Leave to a row when the pointer moves
    // onto a child, so the add button stays up while it is reached for.
    row->installEventFilter(this);
    return row;
}

bool ShortcutsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        auto* row = qobject_cast<QWidget*>(watched);
        const QVariant id = row ? row->property(kShortcutsPanelCommandProperty) : QVariant();
        // A widget without the property gives an invalid value and is passed over, as is a row
        // without an add button.
        if (id.isValid()) {
            if (auto* add = row->findChild<IconButton*>(QStringLiteral("addKey")))
                add->setVisible(model_->offersAdd(id.toString().toStdString(), event->type() == QEvent::Enter));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShortcutsPanel::rebuild() {
    // This build covers whatever change a waiting request was made for, so that request is
    // dropped.
    rebuildOnce_.cancel();
    recorder_->setActive(model_->recording().has_value());
    // Read before the old form goes; 0 on the first build. The scroll bar keeps values in its
    // range, so 400 carried into a filtered list that scrolls to 120 ends at 120.
    int scrolled = 0;
    if (form_) {
        scrolled = form_->verticalScrollBar()->value();
        form_->hide();
        // Hidden now so that two forms do not show together, and deleted from the event loop,
        // which lets a handler of one of its widgets finish first.
        form_->deleteLater();
    }
    form_ = new PartForm(this);
    form_->setObjectName(QStringLiteral("shortcutForm"));
    form_->setInSheet(true);

    std::vector<QWidget*> keymap{keymapRow()};
    if (model_->hasChanges()) {
        auto* reset = new PartButton(QStringLiteral("Reset"), PartButton::Look::Neutral);
        reset->setObjectName(QStringLiteral("resetChanges"));
        connect(reset, &QAbstractButton::clicked, this, [this] { model_->resetChanges(); });
        keymap.push_back(PartForm::row(QStringLiteral("Your Changes"), reset));
    }
    form_->addSection({}, keymap);

    for (const ShortcutCommandGroup& group : model_->commandGroups()) {
        std::vector<QWidget*> rows;
        for (const KeyCommand& command : group.commands) rows.push_back(commandRow(command));
        form_->addSection(group.title, rows);
    }
    const auto fixed = model_->fixedGroups();
    if (const auto none = model_->noMatchText())
        form_->addSection({}, {shortcutsPanelLine(*none, PartTone::Muted, nullptr)});
    for (const ShortcutFixedGroup& group : fixed) {
        std::vector<QWidget*> rows;
        for (const ShortcutFixedRow& fixedRow : group.rows) {
            auto* caps = new QWidget;
            auto* capsLayout = new QHBoxLayout(caps);
            capsLayout->setContentsMargins(0, 0, 0, 0);
            capsLayout->setSpacing(4);
            // Each part between spaces gets its own cap: "Ctrl Shift P" makes three, and a doubled
            // space adds no empty one.
            for (const QString& piece : fixedRow.keys.split(u' ', Qt::SkipEmptyParts))
                capsLayout->addWidget(new KeyCap(piece, caps));
            rows.push_back(PartForm::row(fixedRow.what, caps));
        }
        form_->addSection(group.title, rows, group.footer);
    }
    // The stretch of 1 gives the form the height left under the filter bar.
    bodyLayout_->addWidget(form_, 1);
    // Once laid out, the list stays where the person had scrolled it.
    QTimer::singleShot(0, form_, [form = form_, scrolled] { form->verticalScrollBar()->setValue(scrolled); });
}

}  // namespace tolvan::ui
