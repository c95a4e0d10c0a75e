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

class LanguageSupport;

class LanguageTexts {
public:
    // Root index summary.
    static QString phaseWord(SymbolPhase phase);
    static QString countsLine(const SymbolStatus& status);
    static std::optional<QString> needsLine(const LanguageSupport& support, const std::string& rootId);
    // At most four entries, larger counts first, equal counts by extension.
    static std::optional<QString> notReadLine(const std::map<std::string, std::int64_t>& missing);
    static QString installLabel(const LanguageSupport& support, const std::vector<std::string>& ids,
                                const QString& title);
    static QString installToolTip(const LanguageSupport& support, const std::vector<std::string>& ids);

    // Pack row.
    enum class RowAction { Installing, Remove, Size, Install };
    struct RowState {
        RowAction action;
        QString text;  // the button's or the label's
        bool operator==(const RowState&) const = default;
    };
    static QString extensionsText(const LanguagePackInfo& pack);
    static QString rowDetail(const LanguageSupport& support, const LanguagePackInfo& pack);
    static RowState rowState(const LanguageSupport& support, const LanguagePackInfo& pack, bool hovering);
    static QString installedToolTip(const LanguagePackInfo& pack);
    static QString fileSize(std::int64_t bytes);

    // Install prompt card and inline link.
    static QString promptHeadline(const LanguageSupport& support, const FileRoot& root,
                                  const std::vector<std::string>& ids);
    static QString promptNote(const LanguageSupport& support, const std::vector<std::string>& ids);
    static QString linkInstallingText(const LanguageSupport& support, const std::vector<std::string>& ids);
    static QString linkText(const LanguageSupport& support, const std::vector<std::string>& ids);
    static QString linkToolTip(const LanguageSupport& support, const std::vector<std::string>& ids);
    static bool anyInstalling(const LanguageSupport& support, const std::vector<std::string>& ids);
    // "Go to Definition and Ctrl+K symbols", with the palette's key from the keymap.
    static QString whatPacksServe();
};

}  // namespace tolvan::ui
