#pragma once
// One left-to-right walk over the tokens of a statement that records, without
// building a syntax tree, what the cursor context needs: the clause of each
// nesting level, the table sources and CTEs of each query block, select-list
// output names and star items. Accepts any token sequence. One per walk, used
// by one thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "TolvanCore/db/completion/SQLContext.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/sql/SQLToken.h"

namespace tolvan {

class SQLContextParser {
public:
    using Clause = SQLContext::Clause;
    using Source = SQLContext::Source;

    struct Block {
        int id = -1;  // -1 for the root; else the index of the token that opened it
        std::shared_ptr<Block> parent;
        std::vector<Source> sources;
        std::vector<Source> ctes;
        bool hasFrom = false;
        std::vector<std::string> names;                 // output names of the select list
        std::vector<std::optional<std::string>> stars;  // none for "*", the qualifier for "q.*"

        std::vector<std::string> outputColumns() const;

        Block() = default;
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        // Lets go of the parent chain iteratively, so deep nesting cannot
        // exhaust the stack.
        ~Block();
    };

    struct Purpose {
        enum class Kind : std::uint8_t { Cte, Statement, Expression, Derived };
        Kind kind = Kind::Statement;
        std::string cteName;
        std::optional<std::vector<std::string>> cteColumns;
    };

    struct Level {
        std::shared_ptr<Block> block;
        std::shared_ptr<Block> first;  // differs from block only after a set operation
        Purpose purpose;
        Clause clause = Clause::None;
        int depth = 0;  // plain parentheses open in this level
        bool expectRef = false;
        bool refJoined = false;
        std::vector<std::string> refParts;
        bool refAwaitsPart = false;
        std::optional<std::size_t> aliasTarget;
        std::vector<SQLToken> item;
        std::optional<std::string> cteName;
        std::optional<std::vector<std::string>> cteColumns;
    };

    // `tokens` (comments removed) and `schema` must outlive the parser.
    SQLContextParser(const std::vector<SQLToken>& tokens, const DBSchema& schema);

    // Called once per index, in increasing order.
    void consume(std::size_t index);
    // Closes every open reference, item and level.
    void finish();

    Level& current() { return levels_.back(); }
    const Level& current() const { return levels_.back(); }
    const std::vector<Level>& levels() const { return levels_; }
    const std::unordered_map<int, std::shared_ptr<Block>>& blocks() const { return blocks_; }

    void finishReference();
    void finishItem();
    void closeLevel();

    static bool isReserved(std::string_view lowerWord);

private:
    bool clauseKeyword(const SQLToken& token, std::size_t index);
    void switchClause(Clause clause);
    void openLevel(std::size_t index);

    const std::vector<SQLToken>& tokens_;
    const DBSchema& schema_;
    std::vector<Level> levels_;
    std::unordered_map<int, std::shared_ptr<Block>> blocks_;
};

}  // namespace tolvan
