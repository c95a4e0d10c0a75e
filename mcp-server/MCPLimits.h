#pragma once
// The fixed limits within which every MCP tool answers, so that an answer
// fits an agent's context. Nothing configures them.

#include <cstdint>

namespace tolvan::MCPLimits {

inline constexpr std::int64_t answerBytes = 60000;  // UTF-8 bytes of one tool answer
inline constexpr std::int64_t textShort = 4000;     // characters of a note or run output in the overview
inline constexpr std::int64_t textFull = 30000;     // the same, and a query text, in full
inline constexpr std::int64_t sqlShort = 8000;      // characters of a query text in the overview
inline constexpr std::int64_t workspaceRows = 20;   // default max_rows of read_workspace
inline constexpr std::int64_t cardRows = 100;       // default max_rows of read_card
inline constexpr std::int64_t maxRows = 500;        // bound of max_rows and of the query tool's limit
inline constexpr std::int64_t valueShort = 200;     // characters of a saved cell in the overview
inline constexpr std::int64_t valueFull = 2000;     // characters of a saved cell in full
inline constexpr std::int64_t diffFilesShort = 30;
inline constexpr std::int64_t diffFilesFull = 500;
inline constexpr std::int64_t queryRows = 100;  // default limit of the query tool
inline constexpr std::int64_t searchMatches = 50;
inline constexpr std::int64_t searchWorkspaces = 300;
inline constexpr std::int64_t listedWorkspaces = 100;
inline constexpr std::int64_t queryCell = 2000;  // characters of one cell in a query answer
inline constexpr std::int64_t schemaTables = 1000;

}  // namespace tolvan::MCPLimits
