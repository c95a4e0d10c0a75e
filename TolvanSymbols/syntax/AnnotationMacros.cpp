#include "TolvanSymbols/syntax/AnnotationMacros.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tolvan::AnnotationMacros {
namespace {

enum class Form : std::uint8_t {
    Word,  // the name alone
    Call,  // the name and its parenthesized arguments
};

struct Macro {
    std::string_view name;
    Form form;
};

// The annotations of glibc's and Linux's headers and sources, and the lines
// they write to alias or export a function: none declares a name of its own.
constexpr Macro kMacros[] = {
    // glibc: <sys/cdefs.h> and the library's own symbol handling.
    {"__THROW", Form::Word},
    {"__THROWNL", Form::Word},
    {"__wur", Form::Word},
    {"__BEGIN_DECLS", Form::Word},
    {"__END_DECLS", Form::Word},
    {"__attribute_pure__", Form::Word},
    {"__attribute_const__", Form::Word},
    {"__attribute_malloc__", Form::Word},
    {"__attribute_used__", Form::Word},
    {"__attribute_noinline__", Form::Word},
    {"__attribute_deprecated__", Form::Word},
    {"__attribute_warn_unused_result__", Form::Word},
    {"__attribute_artificial__", Form::Word},
    {"__attribute_returns_twice__", Form::Word},
    {"__attribute_nonstring__", Form::Word},
    {"__attribute_maybe_unused__", Form::Word},
    {"__attribute_struct_may_alias__", Form::Word},
    {"__attribute_deprecated_msg__", Form::Call},
    {"__attribute_format_arg__", Form::Call},
    {"__attribute_format_strfmon__", Form::Call},
    {"__attribute_alloc_size__", Form::Call},
    {"__attribute_alloc_align__", Form::Call},
    {"__attribute_copy__", Form::Call},
    {"__attr_access", Form::Call},
    {"__attr_access_none", Form::Call},
    {"__attr_dealloc", Form::Call},
    {"__attr_dealloc_free", Form::Word},
    {"__fortified_attr_access", Form::Call},
    {"__nonnull", Form::Call},
    {"__returns_nonnull", Form::Word},
    {"__always_inline", Form::Word},
    {"__extern_inline", Form::Word},
    {"__extern_always_inline", Form::Word},
    {"__fortify_function", Form::Word},
    {"__COLD", Form::Word},
    {"__LEAF", Form::Word},
    {"__LEAF_ATTR", Form::Word},
    {"__restrict", Form::Word},
    {"__restrict_arr", Form::Word},
    {"attribute_hidden", Form::Word},
    {"attribute_compat_text_section", Form::Word},
    {"attribute_compat_data_section", Form::Word},
    {"attribute_relro", Form::Word},
    {"attribute_tls_model_ie", Form::Word},
    {"internal_function", Form::Word},
    {"weak_function", Form::Word},
    {"__attribute_nonnull__", Form::Call},
    {"__warnattr", Form::Call},
    {"__cleanup_fct_attribute", Form::Word},
    {"__rtld_local_attribute__", Form::Word},
    {"__rtld_global_attribute__", Form::Word},
    {"__symbol_set_attribute", Form::Word},
    {"__INDIRECT_RETURN", Form::Word},
    {"__LOCK_ALIGNMENT", Form::Word},
    {"__LIBC_LOCK_ALIGNMENT", Form::Word},
    {"__ONCE_ALIGNMENT", Form::Word},
    {"__SI_ALIGNMENT", Form::Word},
    {"__EPOLL_PACKED", Form::Word},
    {"__nomips16", Form::Word},
    {"attribute_used_retain", Form::Word},
    {"weak_const_function", Form::Word},
    {"libio_vtable", Form::Word},
    {"libc_hidden_ver", Form::Call},
    {"libc_hidden_nolink_sunrpc", Form::Call},
    {"libc_sunrpc_symbol", Form::Call},
    {"hidden_ver", Form::Call},
    {"hidden_nolink", Form::Call},
    {"libc_hidden_proto", Form::Call},
    {"libc_hidden_def", Form::Call},
    {"libc_hidden_weak", Form::Call},
    {"libc_hidden_data_def", Form::Call},
    {"libm_hidden_proto", Form::Call},
    {"libm_hidden_def", Form::Call},
    {"libm_hidden_weak", Form::Call},
    {"rtld_hidden_proto", Form::Call},
    {"rtld_hidden_def", Form::Call},
    {"rtld_hidden_weak", Form::Call},
    {"hidden_proto", Form::Call},
    {"hidden_def", Form::Call},
    {"hidden_weak", Form::Call},
    {"hidden_data_def", Form::Call},
    {"weak_alias", Form::Call},
    {"strong_alias", Form::Call},
    {"weak_hidden_alias", Form::Call},
    {"versioned_symbol", Form::Call},
    {"compat_symbol", Form::Call},
    {"stub_warning", Form::Call},
    {"nss_interface_function", Form::Call},
    {"link_warning", Form::Call},
    // C99's complex types, which the grammar does not know.
    {"_Complex", Form::Word},
    {"_Imaginary", Form::Word},
    {"__complex__", Form::Word},
    // GCC's own spelling.
    {"__attribute__", Form::Call},
    {"__attribute", Form::Call},
    // Linux: <linux/compiler*.h>, <linux/init.h>, <linux/export.h>.
    {"__no_sanitize_address", Form::Word},
    {"__no_sanitize_coverage", Form::Word},
    {"__no_sanitize_undefined", Form::Word},
    {"__no_sanitize_thread", Form::Word},
    {"__no_sanitize_memory", Form::Word},
    {"__no_kmsan_checks", Form::Word},
    {"__no_kcsan", Form::Word},
    {"__no_caller_saved_registers", Form::Word},
    {"__noscs", Form::Word},
    {"__noretpoline", Form::Word},
    {"__noinitretpoline", Form::Word},
    {"__noendbr", Form::Word},
    {"__efiapi", Form::Word},
    {"__notrace_funcgraph", Form::Word},
    {"__cpuidle", Form::Word},
    {"__bss_decrypted", Form::Word},
    {"__exitused", Form::Word},
    {"__initdata_or_meminfo", Form::Word},
    {"__initdata_or_acpilib", Form::Word},
    {"__initconst_or_module", Form::Word},
    {"__init_or_acpilib", Form::Word},
    {"__init_memblock", Form::Word},
    {"__initdata_memblock", Form::Word},
    {"__init_task_data", Form::Word},
    {"__init_thread_info", Form::Word},
    {"__nosavedata", Form::Word},
    {"__gnu_inline", Form::Word},
    {"__inline_maybe_unused", Form::Word},
    {"__aligned_largest", Form::Word},
    {"__lsm_ro_after_init", Form::Word},
    {"__tracepoint_string", Form::Word},
    {"__async_inline", Form::Word},
    {"__cpumask_var_read_mostly", Form::Word},
    {"__init", Form::Word},
    {"__exit", Form::Word},
    {"__initdata", Form::Word},
    {"__initconst", Form::Word},
    {"__exitdata", Form::Word},
    {"__ref", Form::Word},
    {"__refdata", Form::Word},
    {"__refconst", Form::Word},
    {"__meminit", Form::Word},
    {"__meminitdata", Form::Word},
    {"__meminitconst", Form::Word},
    {"__init_or_module", Form::Word},
    {"__initdata_or_module", Form::Word},
    {"__net_init", Form::Word},
    {"__net_exit", Form::Word},
    {"__net_initdata", Form::Word},
    {"__user", Form::Word},
    {"__kernel", Form::Word},
    {"__iomem", Form::Word},
    {"__percpu", Form::Word},
    {"__rcu", Form::Word},
    {"__force", Form::Word},
    {"__nocast", Form::Word},
    {"__safe", Form::Word},
    {"__private", Form::Word},
    {"__must_check", Form::Word},
    {"__maybe_unused", Form::Word},
    {"__always_unused", Form::Word},
    {"__used", Form::Word},
    {"__weak", Form::Word},
    {"__pure", Form::Word},
    {"__cold", Form::Word},
    {"__hot", Form::Word},
    {"__noreturn", Form::Word},
    {"__packed", Form::Word},
    {"__read_mostly", Form::Word},
    {"__ro_after_init", Form::Word},
    {"__noinline", Form::Word},
    {"noinline", Form::Word},
    {"noinline_for_stack", Form::Word},
    {"notrace", Form::Word},
    {"noinstr", Form::Word},
    {"__noinstr", Form::Word},
    {"__kprobes", Form::Word},
    {"nokprobe_inline", Form::Word},
    {"__visible", Form::Word},
    {"asmlinkage", Form::Word},
    {"__naked", Form::Word},
    {"__noclone", Form::Word},
    {"__flatten", Form::Word},
    {"__latent_entropy", Form::Word},
    {"__randomize_layout", Form::Word},
    {"__no_randomize_layout", Form::Word},
    {"__designated_init", Form::Word},
    {"__nocfi", Form::Word},
    {"__sched", Form::Word},
    {"__lockfunc", Form::Word},
    {"__irq_entry", Form::Word},
    {"__softirq_entry", Form::Word},
    {"__malloc", Form::Word},
    {"__deprecated", Form::Word},
    {"__nonstring", Form::Word},
    {"__cacheline_aligned", Form::Word},
    {"__cacheline_aligned_in_smp", Form::Word},
    {"____cacheline_aligned", Form::Word},
    {"____cacheline_aligned_in_smp", Form::Word},
    {"____cacheline_internodealigned_in_smp", Form::Word},
    {"__page_aligned_data", Form::Word},
    {"__page_aligned_bss", Form::Word},
    {"__bitwise", Form::Word},
    {"__aligned", Form::Call},
    {"__printf", Form::Call},
    {"__scanf", Form::Call},
    {"__section", Form::Call},
    {"__alloc_size", Form::Call},
    {"__assume_aligned", Form::Call},
    {"__acquires", Form::Call},
    {"__releases", Form::Call},
    {"__must_hold", Form::Call},
    {"EXPORT_SYMBOL", Form::Call},
    {"EXPORT_SYMBOL_GPL", Form::Call},
    {"EXPORT_SYMBOL_NS", Form::Call},
    {"EXPORT_SYMBOL_NS_GPL", Form::Call},
    {"EXPORT_PER_CPU_SYMBOL", Form::Call},
    {"EXPORT_PER_CPU_SYMBOL_GPL", Form::Call},
    {"EXPORT_TRACEPOINT_SYMBOL", Form::Call},
    {"EXPORT_TRACEPOINT_SYMBOL_GPL", Form::Call},
};

constexpr std::size_t kLongest = [] {
    std::size_t longest = 0;
    for (const Macro& m : kMacros) longest = std::max(longest, m.name.size());
    return longest;
}();

// Arguments longer than this are taken for an unbalanced parenthesis, so a
// text of them costs a bounded look each.
constexpr std::size_t kMaxArgumentBytes = 4096;

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool isNameByte(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The names sorted, with the first byte and length of each, so most
// identifiers of a text are passed over without a search.
class Table {
public:
    Table() {
        std::copy(std::begin(kMacros), std::end(kMacros), sorted_.begin());
        std::sort(sorted_.begin(), sorted_.end(), [](const Macro& a, const Macro& b) { return a.name < b.name; });
        for (const Macro& m : kMacros) possible_[static_cast<unsigned char>(m.name.front())][m.name.size()] = true;
    }

    const Macro* find(std::string_view name) const {
        if (name.size() > kLongest || !possible_[static_cast<unsigned char>(name.front())][name.size()]) return nullptr;
        const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), name,
                                         [](const Macro& m, std::string_view n) { return m.name < n; });
        return it != sorted_.end() && it->name == name ? &*it : nullptr;
    }

private:
    std::array<Macro, std::size(kMacros)> sorted_{};
    std::array<std::array<bool, kLongest + 1>, 256> possible_{};
};

const Table& table() {
    static const Table made;
    return made;
}

// Steps over the text as the preprocessor sees it: what is blanked lies in
// code, outside comments, literals and directives.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::optional<std::string> run() {
        bool lineStart = true;  // only blanks since the last line feed
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                lineStart = true;
                ++at_;
            } else if (isBlank(c)) {
                ++at_;
            } else if (c == '#' && lineStart) {
                directive();
            } else if (c == '/' && next() == '/') {
                skipLineComment();
            } else if (c == '/' && next() == '*') {
                skipBlockComment();
            } else if (isNameStart(c)) {
                lineStart = false;
                name();
            } else {
                lineStart = false;
                code_ = true;
                if (c == '"' || c == '\'') skipLiteral(c);
                else if (c >= '0' && c <= '9') skipNumber();
                else {
                    if (c == '(') ++depth_;
                    else if (c == ')' && depth_ > 0) --depth_;
                    ++at_;
                }
            }
        }
        return std::move(out_);
    }

private:
    // A conditional's lines: where it opened and where its opening line
    // ends, whether code stands in any of its branches, whether a macro was
    // blanked in it, the parentheses open around it, and whether it has
    // more than one branch.
    struct Group {
        std::size_t start = 0;
        std::size_t opened = 0;
        bool code = false;
        bool blanked = false;
        int depth = 0;
        bool branches = false;
    };

    char next() const { return at_ + 1 < text_.size() ? text_[at_ + 1] : '\0'; }

    // A directive, as written. A conditional whose every branch held only
    // macros the table blanks is blanked with them, directives and all:
    // `#ifndef x` around a lone `attribute_hidden` between a function's
    // type and its name would break the declaration the macro no longer
    // does. Any other directive counts as code of the conditional around it.
    // A conditional of one branch inside parentheses (operands or arguments
    // that only some builds have) loses its directive lines: the grammar
    // reads no directive inside an expression, and read as if its condition
    // held, the list stays whole. A definition never stands there.
    void directive() {
        const std::size_t start = at_;
        ++at_;
        while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
        const std::size_t word = at_;
        while (at_ < text_.size() && isNameByte(text_[at_])) ++at_;
        const std::string_view name = text_.substr(word, at_ - word);
        skipDirective();
        if (name == "if" || name == "ifdef" || name == "ifndef") {
            if (!groups_.empty()) groups_.back().code = groups_.back().code || code_;
            groups_.push_back({start, at_, false, false, depth_, false});
            code_ = false;
        } else if (groups_.empty()) {
            code_ = true;
        } else if (name == "else" || name == "elif" || name == "elifdef" || name == "elifndef") {
            groups_.back().code = groups_.back().code || code_;
            groups_.back().branches = true;
            code_ = false;
        } else if (name == "endif") {
            const Group group = groups_.back();
            groups_.pop_back();
            const bool code = group.code || code_;
            if (!code && group.blanked) {
                blank(group.start, at_);
            } else if (group.depth > 0 && group.depth == depth_ && !group.branches) {
                blank(group.start, group.opened);
                blank(start, at_);
            }
            // What stays of it is code of the conditional around it.
            code_ = code || !group.blanked;
            if (!groups_.empty()) groups_.back().blanked = groups_.back().blanked || group.blanked;
        } else {
            code_ = true;
        }
    }

    // To the line feed that ends the directive: one after a backslash goes on.
    void skipDirective() {
        while (at_ < text_.size() && text_[at_] != '\n') {
            if (text_[at_] == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
                at_ += 2;
            } else if (text_[at_] == '\\' && at_ + 2 < text_.size() && text_[at_ + 1] == '\r' &&
                       text_[at_ + 2] == '\n') {
                at_ += 3;
            } else if (text_[at_] == '/' && next() == '*') {
                skipBlockComment();
            } else if (text_[at_] == '/' && next() == '/') {
                skipLineComment();
            } else if (text_[at_] == '"' || text_[at_] == '\'') {
                skipLiteral(text_[at_]);
            } else {
                ++at_;
            }
        }
    }

    void skipLineComment() {
        while (at_ < text_.size() && text_[at_] != '\n') at_ += text_[at_] == '\\' && next() == '\n' ? 2 : 1;
    }

    void skipBlockComment() {
        const std::size_t end = text_.find("*/", at_ + 2);
        at_ = end == std::string_view::npos ? text_.size() : end + 2;
    }

    // A literal ends at its closing quote or, unclosed, at the line's end.
    void skipLiteral(char quote) {
        ++at_;
        while (at_ < text_.size() && text_[at_] != quote && text_[at_] != '\n')
            at_ += text_[at_] == '\\' && at_ + 1 < text_.size() ? 2 : 1;
        if (at_ < text_.size() && text_[at_] == quote) ++at_;
    }

    // A preprocessing number, so that no name is read from inside one (`0x__init`).
    void skipNumber() {
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if ((c == '+' || c == '-') &&
                (text_[at_ - 1] == 'e' || text_[at_ - 1] == 'E' || text_[at_ - 1] == 'p' || text_[at_ - 1] == 'P')) {
                ++at_;
            } else if (isNameByte(c) || c == '.' || c == '\'') {
                ++at_;
            } else {
                break;
            }
        }
    }

    // The next byte after blanks and line feeds from `from`, or none.
    std::size_t skipSpace(std::size_t from) const {
        while (from < text_.size() && (isBlank(text_[from]) || text_[from] == '\n')) ++from;
        return from;
    }

    // Whether the name at `start` follows `.` or `->`: a member, not an annotation.
    bool isMember(std::size_t start) const {
        std::size_t i = start;
        while (i > 0 && (isBlank(text_[i - 1]) || text_[i - 1] == '\n')) --i;
        if (i == 0) return false;
        return text_[i - 1] == '.' || (text_[i - 1] == '>' && i >= 2 && text_[i - 2] == '-');
    }

    // The end of the parenthesized arguments opening at `open`; none when
    // they do not close within kMaxArgumentBytes.
    std::optional<std::size_t> argumentsEnd(std::size_t open) const {
        const std::size_t limit = std::min(text_.size(), open + kMaxArgumentBytes);
        int depth = 0;
        for (std::size_t i = open; i < limit; ++i) {
            const char c = text_[i];
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) return i + 1;
            } else if (c == '"' || c == '\'') {
                ++i;
                while (i < limit && text_[i] != c && text_[i] != '\n') i += text_[i] == '\\' ? 2 : 1;
                if (i >= limit || text_[i] != c) return std::nullopt;
            } else if (c == '/' && i + 1 < limit && text_[i + 1] == '*') {
                const std::size_t end = text_.find("*/", i + 2);
                if (end == std::string_view::npos || end + 2 > limit) return std::nullopt;
                i = end + 1;
            } else if (c == '#' || c == ';' || c == '{' || c == '}') {
                // Code of its own: these arguments never close.
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Where a name at [start, at_) that stands alone between the braces of
    // a struct's or union's body ends, with its arguments if it has any;
    // none for a name that does not. With no semicolon it declares no
    // member, so it is a macro that stands for the members.
    std::optional<std::size_t> wholeBodyEnd(std::size_t start) const {
        std::size_t i = start;
        while (i > 0 && (isBlank(text_[i - 1]) || text_[i - 1] == '\n')) --i;
        if (i == 0 || text_[i - 1] != '{') return std::nullopt;
        std::size_t end = at_;
        std::size_t after = skipSpace(end);
        if (after < text_.size() && text_[after] == '(') {
            const std::optional<std::size_t> arguments = argumentsEnd(after);
            if (!arguments) return std::nullopt;
            end = *arguments;
            after = skipSpace(end);
        }
        if (after >= text_.size() || text_[after] != '}') return std::nullopt;
        --i;
        const auto wordBefore = [&](std::size_t& at) {
            while (at > 0 && (isBlank(text_[at - 1]) || text_[at - 1] == '\n')) --at;
            std::size_t begin = at;
            while (begin > 0 && isNameByte(text_[begin - 1])) --begin;
            const std::string_view word = text_.substr(begin, at - begin);
            at = begin;
            return word;
        };
        std::string_view word = wordBefore(i);
        if (word != "struct" && word != "union") word = wordBefore(i);
        if (word != "struct" && word != "union") return std::nullopt;
        return end;
    }

    void name() {
        const std::size_t start = at_;
        while (at_ < text_.size() && isNameByte(text_[at_])) ++at_;
        std::optional<std::size_t> end = blankedEnd(start);
        if (!end) end = wholeBodyEnd(start);
        if (end) {
            blank(start, *end);
            at_ = *end;
            if (!groups_.empty()) groups_.back().blanked = true;
        } else {
            code_ = true;
        }
    }

    // Where the blanked macro named at [start, at_) ends; none for a name
    // that is not blanked there.
    std::optional<std::size_t> blankedEnd(std::size_t start) const {
        const Macro* macro = table().find(text_.substr(start, at_ - start));
        if (macro == nullptr || isMember(start)) return std::nullopt;
        const std::size_t after = skipSpace(at_);
        const bool opens = after < text_.size() && text_[after] == '(';
        if (macro->form == Form::Word) return opens ? std::nullopt : std::optional<std::size_t>(at_);
        return opens ? argumentsEnd(after) : std::nullopt;
    }

    void blank(std::size_t from, std::size_t to) {
        if (!out_) out_.emplace(text_);
        for (std::size_t i = from; i < to; ++i)
            if ((*out_)[i] != '\n') (*out_)[i] = ' ';
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::optional<std::string> out_;
    std::vector<Group> groups_;  // the conditionals open at at_, innermost last
    bool code_ = false;          // code since the innermost conditional's last directive
    int depth_ = 0;              // the parentheses open in code at at_
};

}  // namespace

bool appliesTo(std::string_view packId) { return packId == "c"; }

std::optional<std::string> blanked(std::string_view text) { return Scanner(text).run(); }

bool names(std::string_view name) { return !name.empty() && table().find(name) != nullptr; }

}  // namespace tolvan::AnnotationMacros
