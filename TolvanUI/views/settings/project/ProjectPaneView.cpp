/*
 * Draws the settings form of one project and passes the user's edits to its pane model. The
 * constructor makes the lasting fields and an empty column for each list; the rebuild methods
 * clear and refill those columns from the model and the project scope whenever the scope signals a
 * change. Widgets in these columns are short-lived, so their handlers capture ids or copies and
 * not references into a list. The project scope can go away before the view, so methods that use
 * it test for null first.
 */
#include "TolvanUI/views/settings/project/ProjectPaneView.h"

#include <algorithm>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextDocument>

#include "TolvanCore/tasks/ShellEcosystems.h"
#include "TolvanUI/models/compose/ScriptGroupTitle.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/ComposeServices.h"
#include "TolvanUI/models/scope/FolderAdds.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/files/FileTreeControls.h"
#include "TolvanUI/models/scope/files/SearchScopeControls.h"
#include "TolvanUI/models/scope/projects/ProjectControls.h"
#include "TolvanUI/models/settings/project/ProjectCompose.h"
#include "TolvanUI/models/settings/project/ProjectPaneModel.h"
#include "TolvanUI/models/settings/project/ProjectPermissions.h"
#include "TolvanUI/models/settings/project/SearchScopeRows.h"
#include "TolvanUI/views/connections/ConnectionRemovalAlert.h"
#include "TolvanUI/views/connections/ConnectionSheet.h"
#include "TolvanUI/views/design/LayoutClear.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/design/marks/Pill.h"
#include "TolvanUI/views/projects/AddFolderQuestionAlert.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/settings/project/SearchScopeSectionView.h"

namespace tolvan::ui {

namespace {

constexpr const char* kProjectPaneGlobsFooter =
    "One glob per line, relative to the repo's main checkout or absolute, ~ for your home. Worktrees under "
    ".claude/worktrees, .codex/worktrees, conductor, worktrunk and gtr are found without it.";

QString projectPaneText(const std::string& text) { return QString::fromStdString(text); }

// Project names, paths and errors come from outside the form, so the label is set to plain text;
// otherwise a name with angle brackets could be drawn as markup.
QLabel* projectPaneLine(const QString& text, int pixels, HostPalette::Tone tone) {
    QLabel* label = HostPalette::label(text, pixels, tone, true, QFont::Normal);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A member's second line: the detail gives way in its middle, so both ends
// of a path stay readable, while the "also in" note stays whole.
class ProjectPaneDetailLabel : public QLabel {
public:
    // The Ignored width policy keeps a long path from widening the row: the layout gives the label
    // what is left, and resizeEvent() fits the text to it. The tool tip keeps the full text.
    ProjectPaneDetailLabel(QString detail, QString note) : detail_(std::move(detail)), note_(std::move(note)) {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(detail_ + note_);
        setToolTip(detail_ + note_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        const QFontMetrics metrics = fontMetrics();
        // The note's width is taken off first and the detail gets the rest: a label 300 pixels
        // wide with an 80 pixel note leaves 220. A note wider than the label gives 0, not a
        // negative room. Elision starts from the stored detail_, so widening the label brings the
        // full path back.
        const int room = std::max(0, width() - metrics.horizontalAdvance(note_));
        setText(metrics.elidedText(detail_, Qt::ElideMiddle, room) + note_);
    }

private:
    QString detail_;
    QString note_;
};

// Adds one wide row to the section and returns the column inside it. A rebuild can then empty and
// refill the column while the section, its header and its footer stay in place.
QVBoxLayout* projectPaneHolder(SettingsForm::Section* section) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    section->addWide(holder);
    return column;
}

// A quiet button that opens its menu below itself, as the form's other
// buttons look in either appearance.
PartButton* projectPaneMenuButton(const QString& text, const QString& accessible, QMenu* menu) {
    auto* button = new PartButton(text, PartButton::Look::Quiet);
    button->setAccessibleName(accessible);
    button->setToolTip(accessible);
    // The menu is the connection's context, so the handler goes when the menu is destroyed. The
    // point (0, height()) is the button's lower left corner, and popup() returns at once without
    // waiting for a choice.
    QObject::connect(button, &QAbstractButton::clicked, menu,
                     [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return button;
}

// The field shows 1 to 6 lines and scrolls beyond.
void projectPaneFitGlobs(QPlainTextEdit* field) {
    // Blocks are lines ended by a newline, so a wrapped line does not count twice, and an empty
    // field still has one block. With a line spacing of 15 and a document margin of 4, three lines
    // give 3 * 15 + 2 * 4 + 4 = 57 pixels; ten lines are held at six, which gives 102.
    const int lines = std::clamp(field->document()->blockCount(), 1, 6);
    const int spacing = QFontMetrics(field->font()).lineSpacing();
    field->setFixedHeight(lines * spacing + 2 * static_cast<int>(field->document()->documentMargin()) + 4);
}

}  // namespace

// Sections are added in the order they appear, and finish() follows the last one. Only then are
// the scope's signals connected and the columns filled, because the redraw needs each holder to
// exist.
ProjectPaneView::ProjectPaneView(const SettingsAreas& areas, std::unique_ptr<ProjectPaneModel> pane,
                                 SystemActions* actions, std::function<void(std::string)> choose, QWidget* parent)
    : SettingsForm(parent),
      areas_(areas),
      projects_(&areas.projects),
      pane_(std::move(pane)),
      actions_(actions),
      choose_(std::move(choose)) {
    // A folder added here that lies inside a repository asks its question
    // in the Settings window, not in the project window.
    new AddFolderQuestionAlert(areas.folderAdding, AddOrigin::Settings, this);

    Section* top = addSection({});
    pickerHolder_ = projectPaneHolder(top);
    name_ = new QLineEdit(pane_->name());
    name_->setObjectName(QStringLiteral("projectName"));
    name_->setPlaceholderText(QStringLiteral("Name"));
    name_->setAccessibleName(QStringLiteral("Name"));
    top->addRow(QStringLiteral("Name"), name_, true);
    error_ = projectPaneLine({}, 11, HostPalette::Tone::Danger);
    error_->setObjectName(QStringLiteral("saveError"));
    top->addWide(error_);
    // textEdited reports the user's typing and not setText(), so a name set from code would not be
    // taken for an edit. Return asks the model to commit the name.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { pane_->setName(text); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { pane_->commitName(); });

    Section* folders = addSection(QStringLiteral("Folders"));
    addFolders_ = new QMenu(this);
    // The menu is filled each time it is about to show, so it offers what can be added at that
    // moment and not what could be when the pane was built.
    connect(addFolders_, &QMenu::aboutToShow, this, [this] { fillAddMenu(true); });
    folders->addWide(projectPaneMenuButton(QStringLiteral("+"), QStringLiteral("Add to Folders"), addFolders_));
    folders_ = projectPaneHolder(folders);

    Section* connections = addSection(QStringLiteral("Connections"));
    addConnections_ = new QMenu(this);
    connect(addConnections_, &QMenu::aboutToShow, this, [this] { fillAddMenu(false); });
    connections->addWide(
        projectPaneMenuButton(QStringLiteral("+"), QStringLiteral("Add to Connections"), addConnections_));
    connections_ = projectPaneHolder(connections);

    Section* agents = addSection(QStringLiteral("Agent Worktrees"));
    globs_ = new QPlainTextEdit(pane_->agentGlobs());
    globs_->setObjectName(QStringLiteral("agentGlobs"));
    globs_->setPlaceholderText(QStringLiteral("../falcon-agents/*"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    globs_->setFont(mono);
    // Tab moves on to the next field instead of putting a tab character into a glob.
    globs_->setTabChangesFocus(true);
    // The height is computed from the field's font, so this has to come after setFont().
    projectPaneFitGlobs(globs_);
    agents->addRow(QStringLiteral("Also live in"), globs_, true);
    agents->setFooter(QString::fromLatin1(kProjectPaneGlobsFooter));
    connect(globs_, &QPlainTextEdit::textChanged, this, [this] {
        projectPaneFitGlobs(globs_);
        pane_->setAgentGlobs(globs_->toPlainText());
    });

    devicesSection_ = addSection(QString::fromLatin1(ProjectPermissions::kHeader));
    devices_ = projectPaneHolder(devicesSection_);
    composeSection_ = addSection(QString::fromLatin1(ProjectCompose::kHeader));
    compose_ = projectPaneHolder(composeSection_);
    composeSection_->setFooter(ProjectCompose::footer());

    // The roots are read once, so the set of these sections is fixed for the life of the view.
    // scopeFrames_ and scopes_ grow in step, because updateScopeFooters() pairs them by index.
    for (const FileRoot& root : pane_->searchScopeRoots()) {
        Section* frame = addSection(SearchScopeRows::header(root.name));
        auto* view = new SearchScopeSectionView(areas.tree.scopes(), root);
        frame->addWide(view);
        scopeFrames_.push_back(frame);
        scopes_.push_back(view);
    }
    finish();

    const auto redraw = [this] {
        // The branch names follow the project's repositories.
        if (pane_->project().repos != refsFor_) {
            // Stored before the load starts, so another signal with the same repositories, such as
            // after a rename, does not start a second load.
            refsFor_ = pane_->project().repos;
            // The task gets a guarded pointer and tests it before the call, which covers a task
            // that begins after the pane is gone.
            QPointer<ProjectPaneModel> weak(pane_.get());
            TaskHandle<>::start([weak](CancelToken) -> QCoro::Task<> {
                if (weak) co_await weak->loadMemberRefs();
            });
        }
        rebuildPicker();
        rebuildMembers(true);
        rebuildMembers(false);
        rebuildDevices();
        rebuildCompose();
    };
    connect(projects_, &ProjectScope::projectsChanged, this, redraw);
    connect(projects_, &ProjectScope::scopeChanged, this, redraw);
    // New refs redraw the folder rows alone; the true here picks folders over connections.
    connect(&areas.git, &GitReads::refsChanged, this, [this] { rebuildMembers(true); });
    connect(&areas.compose, &ComposeServices::statusesChanged, this, [this] { rebuildCompose(); });
    connect(&areas.tree.scopes(), &SearchScopeControls::searchScopesChanged, this,
            &ProjectPaneView::updateScopeFooters);
    connect(pane_.get(), &ProjectPaneModel::saveErrorChanged, this, &ProjectPaneView::showError);
    // The signals above only tell of later changes, so the first content is drawn by these three
    // calls.
    redraw();
    updateScopeFooters();
    showError();

    QPointer<ProjectPaneModel> weak(pane_.get());
    TaskHandle<>::start([weak](CancelToken) -> QCoro::Task<> {
        if (weak) co_await weak->loadCompose();
    });
}

ProjectPaneView::~ProjectPaneView() {
    // What is still waiting is stored before the fields go; the pane draws
    // nothing more meanwhile.
    if (projects_) disconnect(projects_, nullptr, this, nullptr);
    // This has to run in the destructor's body, where pane_ still exists. The members are
    // destroyed after it, and the child widgets later still, in the base class.
    pane_->flush();
}

const ProjectScope* ProjectPaneView::projects() const { return projects_.data(); }

// Without an error the line is hidden as well as emptied, so it takes no room under the name.
void ProjectPaneView::showError() {
    const auto& error = pane_->saveError();
    error_->setText(error ? *error : QString());
    error_->setVisible(error.has_value());
}

// Makes a fresh picker from the current list of projects, since both the set and the names may
// have changed. The options are project ids, and names turns each into the text to show.
void ProjectPaneView::rebuildPicker() {
    const ProjectScope* projects = projects_.data();
    if (!projects) return;
    std::vector<QVariant> ids;
    for (const Project& project : projects->projects()) ids.push_back(projectPaneText(project.id));
    auto names = [projects](const QVariant& value) {
        const std::string id = value.toString().toStdString();
        for (const Project& project : projects->projects())
            if (project.id == id) return projectPaneText(project.name);
        // An id that is not among the projects is shown as it is, so the entry still has some
        // text.
        return value.toString();
    };
    clearLayout(pickerHolder_);
    picker_ = new PartPicker(QStringLiteral("Project"), std::nullopt, {ids}, names);
    picker_->setObjectName(QStringLiteral("projectPicker"));
    // The selection is set before selectionChanged is connected, so drawing the picker does not
    // count as the user choosing a project.
    picker_->setSelection(projectPaneText(pane_->id()));
    pickerHolder_->addWidget(picker_);
    connect(picker_, &PartPicker::selectionChanged, this, [this](const QVariant& value) {
        const std::string id = value.toString().toStdString();
        // Picking the project already shown does nothing. choose_ is tested because calling an
        // empty std::function would throw.
        if (id != pane_->id() && choose_) choose_(id);
    });
}

// Serves both lists: true fills the folders, false the connections. The column is cleared before
// the scope is tested, so when the scope is gone the list ends up empty and does not keep rows
// with nothing behind them.
void ProjectPaneView::rebuildMembers(bool folders) {
    QVBoxLayout* rows = folders ? folders_ : connections_;
    clearLayout(rows);
    const ProjectScope* projects = projects_.data();
    if (!projects) return;
    const QString title = folders ? QStringLiteral("Folders") : QStringLiteral("Connections");
    const auto members = pane_->members(folders);
    if (members.empty())
        rows->addWidget(projectPaneLine(ProjectMembers::emptyText(title), 12, HostPalette::Tone::Secondary));
    for (const ProjectMembers::Member& member : members) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("member:") + projectPaneText(member.key()));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* text = new QWidget;
        auto* column = new QVBoxLayout(text);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(projectPaneLine(projectPaneText(member.name), 13, HostPalette::Tone::Primary));
        // The note is built from all projects and this pane's id, and passed apart from the
        // detail, because only the detail may be shortened.
        auto* detail = new ProjectPaneDetailLabel(projectPaneText(member.detail),
                                                  ProjectMembers::alsoIn(member, projects->projects(), pane_->id()));
        // The smaller font is set before the row is laid out, so the label measures its text with
        // the font it is drawn in.
        QFont small = detail->font();
        small.setPixelSize(11);
        detail->setFont(small);
        HostPalette::setTone(detail, HostPalette::Tone::Secondary);
        column->addWidget(detail);
        layout->addWidget(text, 1);
        if (!folders) {
            auto* edit = new PartButton(QStringLiteral("Edit"), PartButton::Look::Quiet);
            edit->setToolTip(QStringLiteral("Edit ") + projectPaneText(member.name) + QStringLiteral("\u2026"));
            edit->setAccessibleName(QStringLiteral("Edit ") + projectPaneText(member.name));
            // The id is copied because the handler outlives this call, while member refers into a
            // list that ends with it.
            const std::string id = member.id;
            connect(edit, &QAbstractButton::clicked, this, [this, id] { openConnectionSheet(id); });
            layout->addWidget(edit);
        }
        // One menu serves both the row's button and a right click anywhere on the row. It is a
        // child of the row, so it goes when the row does.
        auto* menu = new QMenu(row);
        menu->addAction(QStringLiteral("Remove from Project"), this,
                        [this, member] { pane_->removeFromProject(member); });
        if (pane_->boxRemoval(member)) {
            menu->addSeparator();
            // Only the key is captured. askForget() looks the member up again on the click, so the
            // question is built from the state at that time and not from when the row was drawn.
            const std::string key = member.key();
            menu->addAction(QStringLiteral("Remove from Tolvanbox\u2026"), this, [this, key] { askForget(key); });
        }
        layout->addWidget(projectPaneMenuButton(QStringLiteral("\u2026"),
                                                QStringLiteral("Actions for ") + projectPaneText(member.name), menu));
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, row,
                [row, menu](const QPoint& at) { menu->popup(row->mapToGlobal(at)); });
        rows->addWidget(row);
    }
}

// Empties the menu and fills it again, called from aboutToShow. The first entry, which adds
// something new, is there in each case; the rest depends on what other projects have to offer.
void ProjectPaneView::fillAddMenu(bool folders) {
    QMenu* menu = folders ? addFolders_ : addConnections_;
    menu->clear();
    if (folders) menu->addAction(QStringLiteral("Add Folder\u2026"), this, &ProjectPaneView::pickFolder);
    else menu->addAction(QStringLiteral("New Connection\u2026"), this, [this] { openConnectionSheet({}); });
    const auto available = pane_->available(folders);
    const ProjectScope* projects = projects_.data();
    if (available.empty() || !projects) {
        // With nothing to offer, or no scope to name the projects from, the entry stays in its
        // place but disabled, in place of a submenu with no entries.
        menu->addAction(QStringLiteral("Add from Another Project"))->setEnabled(false);
        return;
    }
    QMenu* from = menu->addMenu(QStringLiteral("Add from Another Project"));
    for (const ProjectMembers::Member& member : available) {
        QString label = ProjectMembers::addLabel(member, projects->projects(), pane_->id());
        // Qt reads a single & in an action's text as the mark of a shortcut letter, so it is
        // doubled: a label "R&D" goes in as "R&&D" and shows as "R&D".
        from->addAction(label.replace(u'&', QStringLiteral("&&")), this, [this, member] { pane_->addMember(member); });
    }
}

// Asks before a member is removed from the whole box, not just from this project. The member is
// found again by its key, and if it has gone meanwhile, or can no longer be removed this way, no
// question is shown.
void ProjectPaneView::askForget(const std::string& key) {
    const ProjectScope* projects = projects_.data();
    if (!projects) return;
    std::optional<ProjectMembers::BoxRemoval> removal;
    // The caller does not pass which list the key came from, so both are searched.
    for (bool folders : {true, false})
        for (const auto& member : pane_->members(folders))
            if (member.key() == key) removal = pane_->boxRemoval(member);
    if (!removal) return;
    const auto made =
        ConnectionRemovalAlert::make(this, removal->title(), removal->message(projects->projects(), pane_->id()));
    QPointer<ProjectPaneModel> weak(pane_.get());
    // The handler keeps the removal that the question describes, so what is forgotten is what the
    // user read and agreed to, even if the members change while the alert is open.
    const ProjectMembers::BoxRemoval presented = *removal;
    connect(made.remove, &QPushButton::clicked, this, [weak, presented] {
        if (weak) weak->forget(presented);
    });
    made.alert->open();
}

void ProjectPaneView::pickFolder() {
    // Without system actions there is no folder picker to show, and without the scope no start
    // folder.
    if (!actions_ || !projects_) return;
    // The task waits as long as the picker is open and can outlast this view, so it captures a
    // guarded pointer and copies, never this.
    QPointer<FolderAdds> adding(&areas_.folderAdding);
    SystemActions* actions = actions_;
    // The id is taken now, so the folder goes to the project that was shown when picking began.
    const std::string project = pane_->id();
    PickRequest request{QStringLiteral("Add Folder")};
    request.startFolder = projects_->projectFolder(project);
    TaskHandle<>::start([adding, actions, project, request](CancelToken) -> QCoro::Task<> {
        auto picking = actions->pickFolder(request);
        const std::optional<QString> picked = co_await std::move(picking);
        // Ends quietly when the user cancelled, which gives no path, or when the folder adding
        // went away while the picker was open.
        if (!picked || !adding) co_return;
        auto added = adding->addFolder(picked->toStdString(), project, AddOrigin::Settings);
        co_await std::move(added);
    });
}

// An empty id opens the sheet for a new connection; any other id opens it on that connection, with
// this pane's project set in both cases.
void ProjectPaneView::openConnectionSheet(const std::string& editing) {
    const ProjectScope* projects = projects_.data();
    if (!projects) return;
    ConnectionSheetState::Inputs inputs;
    inputs.project = pane_->id();
    if (!editing.empty()) {
        for (const DBConnection& connection : projects->allConnections())
            if (connection.id == editing) inputs.editing = connection;
        // Without this, editing a connection that has since been removed would open an empty sheet
        // as if for a new one.
        if (!inputs.editing) return;
    }
    auto* sheet = new ConnectionSheet(areas_.connections, actions_, std::move(inputs), this);
    // The sheet frees itself on closing, and as a child of the view it goes with the view if that
    // ends first. open() does not wait for it.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// ownBox() decides the form of the rows: a project in the own box gets captions and switches that
// can be changed, any other gets the values as plain text. The footer at the end follows the same
// choice.
void ProjectPaneView::rebuildDevices() {
    clearLayout(devices_);
    const ProjectScope* projects = projects_.data();
    if (!projects) return;
    const Project& project = pane_->project();
    const bool own = projects->ownBox();
    for (const ProjectSharing::Switch which : ProjectSharing::kAllSwitches) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* text = new QWidget;
        auto* column = new QVBoxLayout(text);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(projectPaneLine(ProjectPermissions::title(which), 13, HostPalette::Tone::Primary));
        if (own)
            column->addWidget(
                projectPaneLine(ProjectPermissions::caption(which, project), 11, HostPalette::Tone::Secondary));
        layout->addWidget(text, 1);
        if (own) {
            auto* toggle = new PartSwitch;
            toggle->setObjectName(QStringLiteral("switch:") + ProjectPermissions::title(which));
            toggle->setAccessibleName(ProjectPermissions::title(which));
            // Set before toggled is connected, so drawing the row does not write the value back to
            // the model as if the user had changed it.
            toggle->setChecked(ProjectPermissions::isOn(which, project));
            connect(toggle, &PartSwitch::toggled, this, [this, which](bool on) { pane_->setSwitch(which, on); });
            layout->addWidget(toggle, 0, Qt::AlignVCenter);
        } else {
            QLabel* value =
                projectPaneLine(ProjectPermissions::value(which, project), 13, HostPalette::Tone::Secondary);
            value->setObjectName(QStringLiteral("value:") + ProjectPermissions::title(which));
            layout->addWidget(value);
        }
        devices_->addWidget(row);
    }
    // The warning is drawn from the project's present state, so it comes and goes with the
    // rebuilds that follow a change.
    if (own && ProjectPermissions::runsCode(project)) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("runsCode"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(new Pill(QString::fromLatin1(ProjectPermissions::kRunsCode),
                                   HostPalette::warning(HostPalette::isDark(this)), false),
                          0, Qt::AlignVCenter);
        layout->addWidget(
            projectPaneLine(QString::fromLatin1(ProjectPermissions::kRunsCodeText), 11, HostPalette::Tone::Secondary),
            1);
        devices_->addWidget(row);
    }
    if (own)
        for (const QString& line :
             ProjectPermissions::inheritedLines(project, projects->projects(), projects->allRoots()))
            devices_->addWidget(projectPaneLine(line, 11, HostPalette::Tone::Secondary));
    devicesSection_->setFooter(
        QString::fromUtf8(own ? ProjectPermissions::kOwnFooter : ProjectPermissions::kOtherFooter));
}

// Fills two things: a menu that gives open groups a service, and one picker for each group already
// chosen. Both end in setComposeDefault() on the model.
void ProjectPaneView::rebuildCompose() {
    clearLayout(compose_);
    const ProjectScope* projects = projects_.data();
    if (!projects) return;
    const Project& project = pane_->project();
    const auto services = ProjectCompose::services(project, areas_.compose.composeStacks());
    const auto chosen = ProjectCompose::chosenGroups(project);
    // The whole section is shown or hidden here, so it can return on a later rebuild once there
    // are services or chosen groups to show.
    composeSection_->setVisible(ProjectCompose::visible(services, chosen));
    const bool own = projects->ownBox();
    const auto open = ProjectCompose::openGroups(project);
    // The menu needs something on both sides, a service to pick and a group to give it to. With
    // services web and db and one open group lint, it holds a lint submenu with web and db, and
    // picking web calls setComposeDefault with lint and web.
    if (!services.empty() && !open.empty()) {
        auto* menu = new QMenu(this);
        for (const std::string& group : open) {
            QMenu* sub = menu->addMenu(scriptGroupTitle(group));
            for (const std::string& service : services)
                sub->addAction(projectPaneText(service), this,
                               [this, group, service] { pane_->setComposeDefault(group, service); });
        }
        auto* button = projectPaneMenuButton(QString::fromLatin1(ProjectCompose::kMenuTitle),
                                             QString::fromLatin1(ProjectCompose::kMenuTitle), menu);
        button->setObjectName(QStringLiteral("composeMenu"));
        compose_->addWidget(button, 0, Qt::AlignRight);
    }
    if (chosen.empty())
        compose_->addWidget(projectPaneLine(ProjectCompose::emptyText(own), 12, HostPalette::Tone::Secondary));
    for (const std::string& group : chosen) {
        const std::string current = project.composeDefault(group).value_or("");
        std::vector<QVariant> options;
        // The current value is passed along with the services, so the options are worked out with
        // the group's present choice in view.
        for (const std::string& option : ProjectCompose::options(services, current))
            options.push_back(projectPaneText(option));
        // An option without text names no service, so it is shown as the place label for this kind
        // of box.
        auto* picker = new PartPicker(scriptGroupTitle(group), std::nullopt, {options}, [own](const QVariant& value) {
            return value.toString().isEmpty() ? ProjectCompose::placeLabel(own) : value.toString();
        });
        picker->setObjectName(QStringLiteral("compose:") + projectPaneText(group));
        // Selected before the connect below, so that showing the current choice does not store it
        // again.
        picker->setSelection(projectPaneText(current));
        connect(picker, &PartPicker::selectionChanged, this, [this, group](const QVariant& value) {
            pane_->setComposeDefault(group, value.toString().toStdString());
        });
        compose_->addWidget(picker);
    }
}

// Changes only the footers when search scopes change; the section views stay as they are. Each
// frame at index i belongs to the view at i, whose root id finds the scope's info.
void ProjectPaneView::updateScopeFooters() {
    if (!projects_) return;
    for (std::size_t i = 0; i < scopes_.size(); ++i)
        scopeFrames_[i]->setFooter(
            SearchScopeRows::footer(areas_.tree.scopes().searchScopeInfo(scopes_[i]->root().id)));
}

}  // namespace tolvan::ui
