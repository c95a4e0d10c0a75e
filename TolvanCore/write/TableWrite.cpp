#include "TolvanCore/write/TableWrite.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "TolvanCore/sql/BlobText.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/write/EditTarget.h"
#include "TolvanCore/write/GridEdits.h"

namespace tolvan {
namespace {

using Refused = TableWrite::Refused;
using Row = TableWrite::Row;

std::unexpected<Refused> refuseWrite(std::string reason) { return std::unexpected(Refused{std::move(reason)}); }

std::string rowNumber(std::int64_t row) { return std::to_string(row + 1); }

// The type's name without its size or modifiers: "float(7,4) unsigned" gives "float".
std::string baseTypeName(std::string_view type) {
    const std::string lower = lowerAscii(type);
    return lower.substr(0, lower.find_first_of(" ("));
}

// How a column's loaded text is compared with what the database holds. The
// plain form compares the bound text after the engine converted it to the
// column's type; the others exist where that conversion cannot give back the
// stored value.
enum class Comparison {
    Plain,
    // Postgres types without an equality operator: compared as text.
    AsText,
    // MySQL/MariaDB FLOAT: the grid's text is either the server's six-digit
    // rendering (which does not read back as the stored single) or a text
    // that does. The first matches the column cast to text, the second the
    // value cast to FLOAT as the engine stores it; either one identifies the row.
    SingleFloat,
    // SQLite and MySQL/MariaDB binary columns hold bytes while the grid holds
    // their "\x" hex text; such a value is bound as a blob.
    Binary,
};

Comparison comparisonOf(const SQLDialect& dialect, std::string_view type) {
    switch (dialect.family) {
        case SQLDialect::Family::Postgres:
            // bytea reads its "\x" hex text back as the same bytes, so it compares plainly.
            return dialect.canCompare(type) ? Comparison::Plain : Comparison::AsText;
        case SQLDialect::Family::Sqlite:
            return lowerAscii(type).find("blob") != std::string::npos ? Comparison::Binary : Comparison::Plain;
        case SQLDialect::Family::Mysql:
        case SQLDialect::Family::Mariadb: break;
    }
    const std::string base = baseTypeName(type);
    if (base == "float") return Comparison::SingleFloat;
    static constexpr std::string_view kBinary[] = {"binary",     "varbinary", "tinyblob", "blob",
                                                   "mediumblob", "longblob",  "geometry"};
    for (std::string_view name : kBinary)
        if (base == name) return Comparison::Binary;
    return Comparison::Plain;
}

// The pieces of one statement: its bind values and the SQL that names the target's columns.
class StatementParts {
public:
    explicit StatementParts(const EditTarget& target) : target_(target), dialect_(target.dialect) {
        comparisons_.reserve(target.columns.size());
        for (std::size_t i = 0; i < target.columns.size(); ++i)
            comparisons_.push_back(comparisonOf(dialect_, i < target.types.size() ? target.types[i] : ""));
    }

    std::string column(std::size_t index) const { return dialect_.quoteIdentifier(target_.columns[index]); }
    bool hasColumn(std::int64_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < target_.columns.size();
    }

    // Binds a value written into a column (SET, VALUES) and answers its marker.
    std::string bindFor(std::size_t index, const std::optional<std::string>& value) {
        const bool blob = comparisons_[index] == Comparison::Binary && value && isBlobText(*value);
        return bind(value, blob);
    }

    // "column = value" as the engine compares what it stores, binding the value.
    std::string equals(std::size_t index, const std::string& value) {
        const std::string c = column(index);
        switch (comparisons_[index]) {
            case Comparison::Plain: break;
            case Comparison::AsText: return dialect_.castToText(c) + " = " + bind(value, false);
            case Comparison::SingleFloat: {
                const std::string asFloat = bind(value, false);
                const std::string asText = bind(value, false);
                return "(" + c + " = CAST(" + asFloat + " AS FLOAT) OR " + dialect_.castToText(c) + " = " + asText +
                       ")";
            }
            case Comparison::Binary: return c + " = " + bind(value, isBlobText(value));
        }
        return c + " = " + bind(value, false);
    }

    // The same for a plain read, whose values cannot be bound as blobs: the
    // hex digits are bound and turned into bytes by the engine.
    std::string equalsForRead(std::size_t index, const std::string& value) {
        if (comparisons_[index] == Comparison::Binary && isBlobText(value) && dialect_.isMySQLFamily())
            return column(index) + " = UNHEX(" + bind(value.substr(2), false) + ")";
        return equals(index, value);
    }

    WriteStatement statement(std::string sql, bool expectOne, std::string label) {
        WriteStatement s{std::move(sql), std::move(params_), expectOne, std::move(label)};
        if (!blobs_.empty()) s.blobParams = std::move(blobs_);
        return s;
    }

    std::vector<std::optional<std::string>> takeParams() { return std::move(params_); }

private:
    std::string bind(std::optional<std::string> value, bool blob) {
        if (blob) blobs_.push_back(static_cast<std::int64_t>(params_.size()));
        params_.push_back(std::move(value));
        return dialect_.parameterMarker(static_cast<int>(params_.size()));
    }

    const EditTarget& target_;
    SQLDialect dialect_;
    std::vector<Comparison> comparisons_;
    std::vector<std::optional<std::string>> params_;
    std::vector<std::int64_t> blobs_;
};

struct KeyCondition {
    std::string condition;
    std::string label;
};

std::expected<KeyCondition, Refused> keyCondition(const EditTarget& target, StatementParts& parts, std::int64_t row,
                                                  const Row& values, const TableWrite::ClipCheck& isClipped) {
    KeyCondition key;
    for (std::size_t k : target.key) {
        if (k >= values.size() || !values[k]) return refuseWrite("Row " + rowNumber(row) + " has no key value.");
        if (isClipped && isClipped(row, static_cast<std::int64_t>(k)))
            return refuseWrite("Row " + rowNumber(row) + ": its key is longer than the grid holds.");
        if (!key.condition.empty()) {
            key.condition += " AND ";
            key.label += ", ";
        }
        key.condition += parts.equals(k, *values[k]);
        key.label += target.key.size() == 1 ? *values[k] : target.columns[k] + "=" + *values[k];
    }
    return key;
}

std::string returningClause(const EditTarget& target, const StatementParts& parts) {
    if (!target.dialect.supportsReturning()) return {};
    std::string out = " RETURNING ";
    for (std::size_t i = 0; i < target.columns.size(); ++i) out += (i ? ", " : "") + parts.column(i);
    return out;
}

const Row* loadedRow(const TableWrite::RowSource& row, std::int64_t number) { return row ? row(number) : nullptr; }

}  // namespace

std::expected<std::vector<WriteStatement>, Refused> TableWrite::statements(const EditTarget& target,
                                                                           const GridEdits& edits, const RowSource& row,
                                                                           const ClipCheck& isClipped) {
    if (target.key.empty()) return refuseWrite("There is no key, so rows cannot be told apart.");
    const SQLDialect& dialect = target.dialect;
    const std::string table = dialect.qualifiedName(target.schema, target.table);
    const std::string returning = returningClause(target, StatementParts(target));
    std::vector<WriteStatement> out;

    for (std::int64_t r : edits.deleted) {
        const Row* values = loadedRow(row, r);
        if (!values) return refuseWrite("Row " + rowNumber(r) + " is not loaded. Scroll to it.");
        StatementParts parts(target);
        auto key = keyCondition(target, parts, r, *values, isClipped);
        if (!key) return std::unexpected(key.error());
        out.push_back(parts.statement("DELETE FROM " + table + " WHERE " + key->condition, true, key->label));
    }

    for (const auto& [r, cells] : edits.cells) {
        if (cells.empty() || edits.deleted.contains(r)) continue;
        const Row* values = loadedRow(row, r);
        if (!values) return refuseWrite("Row " + rowNumber(r) + " is not loaded. Scroll to it.");
        StatementParts parts(target);
        std::string assignments;
        for (const auto& [c, edit] : cells) {
            if (!parts.hasColumn(c)) continue;
            const auto index = static_cast<std::size_t>(c);
            if (!assignments.empty()) assignments += ", ";
            if (edit.isDefault()) {
                if (dialect.family == SQLDialect::Family::Sqlite)
                    return refuseWrite("Row " + rowNumber(r) + ": " + target.columns[index] +
                                       " cannot be set to its default here. Type the value.");
                assignments += parts.column(index) + " = DEFAULT";
            } else {
                assignments += parts.column(index) + " = " + parts.bindFor(index, edit.text);
            }
        }
        // Edits only of columns the target does not have leave nothing to write.
        if (assignments.empty()) continue;
        auto key = keyCondition(target, parts, r, *values, isClipped);
        if (!key) return std::unexpected(key.error());
        // The row changes only while its edited cells still hold what the grid loaded.
        std::string checks;
        for (const auto& entry : cells) {
            const std::int64_t c = entry.first;
            if (!parts.hasColumn(c)) continue;
            const auto index = static_cast<std::size_t>(c);
            if (std::find(target.key.begin(), target.key.end(), index) != target.key.end()) continue;
            if (isClipped && isClipped(r, c))
                return refuseWrite("Row " + rowNumber(r) + ": " + target.columns[index] +
                                   " is longer than the grid holds. Edit it in SQL.");
            if (index < values->size() && (*values)[index]) checks += " AND " + parts.equals(index, *(*values)[index]);
            else checks += " AND " + parts.column(index) + " IS NULL";
        }
        std::string label = key->label.empty() ? "row " + rowNumber(r) : key->label;
        out.push_back(
            parts.statement("UPDATE " + table + " SET " + assignments + " WHERE " + key->condition + checks + returning,
                            true, std::move(label)));
    }

    for (std::size_t i = 0; i < edits.inserted.size(); ++i) {
        StatementParts parts(target);
        std::string columns;
        std::string markers;
        for (const auto& [c, edit] : edits.inserted[i]) {
            // A default cell is left out so that the database fills it.
            if (!parts.hasColumn(c) || edit.isDefault()) continue;
            const auto index = static_cast<std::size_t>(c);
            if (!columns.empty()) {
                columns += ", ";
                markers += ", ";
            }
            columns += parts.column(index);
            markers += parts.bindFor(index, edit.text);
        }
        std::string sql = columns.empty()
                              ? dialect.insertDefaultRow(table) + returning
                              : "INSERT INTO " + table + " (" + columns + ") VALUES (" + markers + ")" + returning;
        out.push_back(parts.statement(std::move(sql), false, "new row " + std::to_string(i + 1)));
    }
    return out;
}

std::optional<TableWrite::Refetch> TableWrite::Refetch::make(const EditTarget& target, const GridEdits& edits,
                                                             const RowSource& row) {
    if (target.dialect.supportsReturning() || target.key.empty()) return std::nullopt;
    Refetch out;

    for (const auto& [r, cells] : edits.cells) {
        if (cells.empty() || edits.deleted.contains(r)) continue;
        const Row* values = loadedRow(row, r);
        if (!values) continue;
        std::vector<std::string> key;
        for (std::size_t k : target.key) {
            const auto edit = cells.find(static_cast<std::int64_t>(k));
            std::optional<std::string> value;
            if (edit != cells.end()) {
                // NULL or default leaves the key unknown until the database says.
                if (!edit->second.isDefault()) value = edit->second.text;
            } else if (k < values->size()) {
                value = (*values)[k];
            }
            if (!value) break;
            key.push_back(std::move(*value));
        }
        if (key.size() == target.key.size()) out.updated.emplace(r, std::move(key));
    }

    for (std::size_t i = 0; i < edits.inserted.size(); ++i) {
        const GridEdits::RowEdits& cells = edits.inserted[i];
        std::vector<std::string> key;
        for (std::size_t k : target.key) {
            const auto edit = cells.find(static_cast<std::int64_t>(k));
            if (edit == cells.end() || edit->second.isDefault() || !edit->second.text) break;
            key.push_back(*edit->second.text);
        }
        if (key.size() == target.key.size()) out.inserted.emplace(i, std::move(key));
        else out.unkeyed.push_back(i);
    }

    if (out.updated.empty() && out.inserted.empty()) return out;
    StatementParts parts(target);
    std::string conditions;
    const auto addRow = [&](const std::vector<std::string>& key) {
        std::string condition;
        for (std::size_t i = 0; i < target.key.size(); ++i)
            condition += (i ? " AND " : "") + parts.equalsForRead(target.key[i], key[i]);
        if (target.key.size() > 1) condition = "(" + condition + ")";
        conditions += (conditions.empty() ? "" : " OR ") + condition;
    };
    for (const auto& entry : out.updated) addRow(entry.second);
    for (const auto& entry : out.inserted) addRow(entry.second);

    std::string columns;
    for (std::size_t i = 0; i < target.columns.size(); ++i) columns += (i ? ", " : "") + parts.column(i);
    out.sql = "SELECT " + columns + " FROM " + target.dialect.qualifiedName(target.schema, target.table) + " WHERE " +
              conditions;
    out.params = parts.takeParams();
    return out;
}

const TableWrite::Row* TableWrite::Refetch::row(const std::vector<std::string>& withKey, const std::vector<Row>& in,
                                                const EditTarget& target) {
    for (const Row& candidate : in) {
        bool match = withKey.size() == target.key.size();
        for (std::size_t i = 0; match && i < target.key.size(); ++i) {
            const std::size_t k = target.key[i];
            match = k < candidate.size() && candidate[k] && *candidate[k] == withKey[i];
        }
        if (match) return &candidate;
    }
    return nullptr;
}

}  // namespace tolvan
