/*
 * Shows a popup with a search field above a grouped list of commands and hands the chosen one to a
 * callback. picker_ holds the search, the entries and the selection; the widgets only pass changes
 * to it, and refresh rebuilds the list from it when it signals a change. popUp puts the focus in
 * the search field, whose event filter turns the arrows and Enter into moves and picks. Enter and
 * a click on an entry both end in pick, which closes the popup before it calls back.
 */
#include "TolvanUI/views/shellcard/ShellPickerPopup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/ComposeServices.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Set on command rows only. A group header has no such value, which is how the click handler tells
// the two apart.
constexpr int kShellPickerPopupEntry = Qt::UserRole + 1;  // index among the shown entries
// A detail never takes more than this from the command beside it; a longer
// one is cut in its middle and read whole in its tool tip.
constexpr int kShellPickerDetailWidth = 200;

}  // namespace

ShellPickerPopup::ShellPickerPopup(const CardContext& context, std::string root, std::optional<std::string> dir,
                                   Choose choose, QWidget* parent)
    : QFrame(parent, Qt::Popup),
      picker_(context.shells, context.compose, context.scope, context.clock, std::move(root), std::move(dir)),
      choose_(std::move(choose)) {
    // The popup deletes itself when it closes, so it has to be created with new, and its pointer
    // must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(480, 360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(4);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QString::fromUtf8(ShellPickerModel::kPlaceholder));
    search_->setClearButtonEnabled(false);
    // Lets eventFilter see the keys before the line edit handles them.
    search_->installEventFilter(this);
    column->addWidget(search_);
    list_ = new QTreeWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setColumnCount(2);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setIndentation(0);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    // The command takes the width; the detail keeps its own, at the right.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    column->addWidget(list_, 1);
    empty_ = new QLabel(this);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setContentsMargins(20, 20, 20, 20);
    column->addWidget(empty_, 1);
    auto* hints = new QLabel(QStringLiteral("Enter  Fill in, again to run      Up/Down  Move      Esc  Close"), this);
    hints->setFixedHeight(32);
    hints->setContentsMargins(8, 0, 8, 0);
    hints->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::color(PaletteRole::Muted, this).name()));
    column->addWidget(hints);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { picker_.setSearch(text); });
    connect(&picker_, &ShellPickerModel::changed, this, &ShellPickerPopup::refresh);
    // The run-place menus follow the project's choice and the stack.
    connect(&context.compose, &ComposeServices::statusesChanged, this, &ShellPickerPopup::refresh);
    connect(&context.git.projects, &ProjectScope::projectsChanged, this, &ShellPickerPopup::refresh);
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QVariant entry = item->data(0, kShellPickerPopupEntry);
        // A click on a group header ends here.
        if (!entry.isValid()) return;
        picker_.setSelected(entry.toInt());
        pick();
    });
    refresh();
}

void ShellPickerPopup::popUp(const QPoint& at) {
    move(at);
    show();
    // Typing searches at once, and the arrows and Enter reach the event filter, without a click
    // first.
    search_->setFocus();
    auto loading = picker_.load();
}

void ShellPickerPopup::refresh() {
    const auto shown = picker_.shown();
    // Just one of the list and the label is visible at a time. Both have the same stretch in the
    // column, so one takes the other's place.
    list_->setVisible(!shown.empty());
    empty_->setVisible(shown.empty());
    empty_->setText(picker_.emptyText());
    // Deletes the items, so no item pointer may be kept from one refresh to the next. Rows are
    // known by their index among the shown entries instead.
    list_->clear();
    QString group;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& entry = shown[i];
        // A header goes in wherever the group differs from that of the entry before: groups A, A,
        // B give headers before entries 0 and 2. Entries of one group therefore have to be
        // adjacent, or its header would be repeated. The test for i == 0 gives even a first group
        // with an empty name its header.
        if (i == 0 || entry.group != group) {
            group = entry.group;
            auto* header = new QTreeWidgetItem(list_, QStringList{group.toUpper()});
            // Without flags the header cannot be selected like a command.
            header->setFlags(Qt::NoItemFlags);
            header->setFirstColumnSpanned(true);
            QFont font = header->font(0);
            font.setPointSizeF(8);
            font.setBold(true);
            header->setFont(0, font);
            if (const auto place = picker_.placeMenu(entry.ecosystem)) {
                // The span has to go, as the button needs the second column's cell for itself.
                header->setFirstColumnSpanned(false);
                auto* button = new QToolButton(list_);
                button->setAutoRaise(true);
                button->setPopupMode(QToolButton::InstantPopup);
                button->setText(place->label);
                button->setToolTip(place->toolTip);
                const PaletteRole tone = place->inService ? PaletteRole::Accent : PaletteRole::Muted;
                button->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::color(tone, this).name()));
                auto* menu = new QMenu(button);
                for (const auto& choice : place->entries) {
                    QAction* action = menu->addAction(choice.title);
                    action->setCheckable(true);
                    action->setChecked(choice.current);
                    // The ecosystem and the service are copied into the handler: it runs when the
                    // menu is used, long after the loop's references have ended.
                    connect(action, &QAction::triggered, this,
                            [this, ecosystem = entry.ecosystem, service = choice.service] {
                                picker_.choosePlace(ecosystem, service);
                            });
                }
                button->setMenu(menu);
                list_->setItemWidget(header, 1, button);
            }
        }
        // The cut text is compared with the whole one below, so only a detail that lost something
        // gets a tool tip.
        const QString detail = list_->fontMetrics().elidedText(entry.detail, Qt::ElideMiddle, kShellPickerDetailWidth);
        // A command of several lines shows its first one; the tool tip holds it in full.
        auto* row = new QTreeWidgetItem(list_, QStringList{ShellPickerModel::firstLine(entry.command), detail});
        row->setToolTip(0, QString::fromStdString(entry.command));
        if (detail != entry.detail) row->setToolTip(1, entry.detail);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setForeground(1, Palette::color(PaletteRole::Muted, this));
        // The click handler passes this index to setSelected, so it must be the position in the
        // model's shown entries and not the row in the tree, where headers count too.
        row->setData(0, kShellPickerPopupEntry, static_cast<int>(i));
        if (static_cast<int>(i) == picker_.selected()) list_->setCurrentItem(row);
    }
}

void ShellPickerPopup::pick() {
    const auto choice = picker_.chooseSelected();
    // With no choice from the model the popup stays open.
    if (!choice) return;
    // Closing sets off the popup's deletion, so the callback is copied first and the call after
    // close uses only locals.
    Choose choose = choose_;
    close();
    if (choose) choose(*choice);
}

bool ShellPickerPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            // The model's answer decides whether the key is consumed; on false the line edit gets
            // it.
            case Qt::Key_Down: return picker_.moveSelection(1);
            case Qt::Key_Up: return picker_.moveSelection(-1);
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // With no entries there is nothing to pick, and Enter is left to the line edit.
                if (picker_.shown().empty()) return false;
                pick();
                return true;
            default: break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace tolvan::ui
