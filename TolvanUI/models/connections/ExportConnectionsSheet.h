#pragma once
// The state behind the export sheet: which of the project's connections are
// ticked, what happens to their passwords, the passphrase typed twice, and
// the export itself. The box builds the bundle (it reads the passwords and
// seals them); the sheet asks where to save it and writes the file. Off the
// computer's own box only "Leave Out" is offered, since passwords leave a
// box for this computer alone. The passphrase is sent to the box and never
// written anywhere else. GUI thread only.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/db/bundles/PasswordExport.h"
#include "TolvanUI/models/connections/ConnectionsFile.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class ProjectScope;
class SystemActions;

class ExportConnectionsSheet : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinPassphrase = 8;  // characters as the user sees them

    enum class FooterLook { Normal, Wrapping, Warning };
    struct Footer {
        QString text;
        FooterLook look = FooterLook::Normal;
        bool operator==(const Footer&) const = default;
    };

    ExportConnectionsSheet(const ProjectScope& scope, ClientCalls calls, SystemActions& system,
                           QObject* parent = nullptr);

    // Ticks every connection of the project, as the sheet comes on screen.
    void appeared();

    const std::set<std::string>& selected() const { return selected_; }
    void setSelected(const std::string& id, bool on);
    PasswordExport mode() const { return mode_; }
    // A mode that is not offered is ignored.
    void setMode(PasswordExport mode);
    const QString& passphrase() const { return passphrase_; }
    void setPassphrase(const QString& text);
    const QString& repeated() const { return repeated_; }
    void setRepeated(const QString& text);
    const std::optional<ConnectionsFile>& file() const { return file_; }
    bool exporting() const { return exporting_; }
    const std::optional<QString>& error() const { return error_; }
    bool working() const { return working_; }

    // "Leave Out", "Encrypt" and "Plain Text" on the own box, else only the first.
    std::vector<PasswordExport> offeredModes() const;
    static QString modeTitle(PasswordExport mode);
    static Footer footer(PasswordExport mode);
    bool asksPassphrase() const { return mode_ == PasswordExport::Encrypted; }
    QString exportTitle() const;
    bool canExport() const;
    // Grapheme clusters: an accented letter or an emoji counts once.
    static int characterCount(const QString& text);

    // Asks the box for the bundle, then where to save it, and writes it.
    QCoro::Task<> exportConnections();

Q_SIGNALS:
    void changed();
    // The file was saved: the sheet closes.
    void done();

private:
    const ProjectScope& scope_;
    ClientCalls calls_;
    SystemActions& system_;
    std::set<std::string> selected_;
    PasswordExport mode_ = PasswordExport::None;
    QString passphrase_;
    QString repeated_;
    std::optional<ConnectionsFile> file_;
    bool exporting_ = false;
    std::optional<QString> error_;
    bool working_ = false;
};

}  // namespace tolvan::ui
