#pragma once
// The texts of the language views: a root's index summary lines, a pack
// row's detail and state, the install prompt card and the inline install
// link. Pure over what the language support reads; GUI thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/symbols/SymbolStatus.h"

namespace tolvan {
struct FileRoot;
struct LanguagePackInfo;
}  // namespace tolvan

namespace tolvan::ui {

class LanguageControls;

class LanguageTexts {
public:
    // Root index summary.
    static QString phaseWord(SymbolPhase phase);
    static QString countsLine(const SymbolStatus& status);
    static std::optional<QString> needsLine(const LanguageControls& support, const std::string& rootId);
    // At most four entries, larger counts first, equal counts by extension.
    static std::optional<QString> notReadLine(const std::map<std::string, std::int64_t>& missing);
    static QString installLabel(const LanguageControls& support, const std::vector<std::string>& ids,
                                const QString& title);
    static QString installToolTip(const LanguageControls& support, const std::vector<std::string>& ids);

    // Pack row.
    enum class RowAction { Installing, Remove, Size, Install };
    struct RowState {
        RowAction action;
        QString text;  // the button's or the label's
        bool operator==(const RowState&) const = default;
    };
    static QString extensionsText(const LanguagePackInfo& pack);
    static QString rowDetail(const LanguageControls& support, const LanguagePackInfo& pack);
    static RowState rowState(const LanguageControls& support, const LanguagePackInfo& pack, bool hovering);
    static QString installedToolTip(const LanguagePackInfo& pack);
    static QString fileSize(std::int64_t bytes);

    // Install prompt card and inline link.
    static QString promptHeadline(const LanguageControls& support, const FileRoot& root,
                                  const std::vector<std::string>& ids);
    static QString promptNote(const LanguageControls& support, const std::vector<std::string>& ids);
    static QString linkInstallingText(const LanguageControls& support, const std::vector<std::string>& ids);
    static QString linkText(const LanguageControls& support, const std::vector<std::string>& ids);
    static QString linkToolTip(const LanguageControls& support, const std::vector<std::string>& ids);
    static bool anyInstalling(const LanguageControls& support, const std::vector<std::string>& ids);
    // "Go to Definition and Ctrl+K symbols", with the palette's key from the keymap.
    static QString whatPacksServe();
};

}  // namespace tolvan::ui
