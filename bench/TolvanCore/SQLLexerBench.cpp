// Lexer and statement splitter over a generated 50 MB SQL dump.

#include "TolvanCore/sql/SQLLexer.h"

#include <cstdio>
#include <random>
#include <string>

#include "TolvanCore/sql/SQLStatements.h"
#include "TolvanCore/text/Utf16.h"
#include "bench/support/BenchSummary.h"

namespace {

constexpr std::size_t kDumpBytes = 50u * 1000u * 1000u;

// A pg_dump-like text: table definitions, function bodies in dollar quotes,
// comments and long INSERT statements full of string and number literals.
std::string makeDump() {
    std::mt19937 rng(20241217);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static const char* kWords[] = {"alpha",  "beta",  "gamma",      "delta", "it''s", "O''Brien",
                                   "Zürich", "naïve", "semi;colon", "line",  "x",     "hello world"};
    std::string out;
    out.reserve(kDumpBytes + 4096);
    int table = 0;
    while (out.size() < kDumpBytes) {
        std::string name = "t";
        name += std::to_string(table++);
        out += "--\n-- Name: " + name + "; Type: TABLE; Schema: public\n--\n\n";
        out += "CREATE TABLE public." + name +
               " (\n    id bigint NOT NULL,\n    name text DEFAULT 'none'::text,\n    price numeric(12,2),\n"
               "    \"Created At\" timestamp with time zone DEFAULT now(),\n    flags integer[] /* bit set */\n);\n\n";
        if (pick(4) == 0)
            out += "CREATE FUNCTION public." + name +
                   "_touch() RETURNS trigger\n    LANGUAGE plpgsql\n    AS $$\nBEGIN\n  NEW.x := now(); -- stamp\n"
                   "  RETURN NEW;\nEND;\n$$;\n\n";
        const int inserts = 5 + pick(20);
        for (int i = 0; i < inserts; ++i) {
            out += "INSERT INTO public." + name + " (id, name, price, \"Created At\", flags) VALUES ";
            const int rows = 1 + pick(40);
            for (int r = 0; r < rows; ++r) {
                if (r) out += ", ";
                out += "(";
                out += std::to_string(rng() % 1000000);
                out += ", '";
                out += kWords[pick(12)];
                out += " ";
                out += kWords[pick(12)];
                out += "', ";
                out += std::to_string(pick(100000));
                out += ".";
                out += std::to_string(pick(100));
                out += ", '2024-01-0";
                out += std::to_string(1 + pick(9));
                out += " 12:00:00+00', '{1,2,3}')";
            }
            out += ";\n";
        }
        out += "\n";
    }
    return out;
}

const std::string& dump8() {
    static const std::string text = makeDump();
    return text;
}

const std::u16string& dump16() {
    static const std::u16string text = tolvan::utf16FromUtf8(dump8());
    return text;
}

// The editor's way: one token buffer reused from call to call.
void BM_LexerAndSplitter(benchmark::State& state) {
    const std::u16string& text = dump16();
    std::vector<tolvan::SQLToken> tokens;
    tolvan::SQLLexer::tokenize(text, tolvan::SQLDialect::postgres, tokens);
    for (auto _ : state) {
        tolvan::SQLLexer::tokenize(text, tolvan::SQLDialect::postgres, tokens);
        const tolvan::SQLStatements::Index index(text, tolvan::SQLDialect::postgres);
        benchmark::DoNotOptimize(tokens.data());
        benchmark::DoNotOptimize(index.segments().data());
    }
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(dump8().size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["tokens"] = static_cast<double>(tokens.size());
}

// A fresh token array per call: pays for touching new memory each time.
void BM_LexerUtf16Fresh(benchmark::State& state) {
    const std::u16string& text = dump16();
    for (auto _ : state) {
        const auto tokens = tolvan::SQLLexer::tokenize(text, tolvan::SQLDialect::postgres);
        benchmark::DoNotOptimize(tokens.data());
    }
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(dump8().size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SplitterUtf16(benchmark::State& state) {
    const std::u16string& text = dump16();
    for (auto _ : state) {
        const tolvan::SQLStatements::Index index(text, tolvan::SQLDialect::postgres);
        benchmark::DoNotOptimize(index.segments().data());
    }
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(dump8().size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LexerUtf8(benchmark::State& state) {
    const std::string& text = dump8();
    std::vector<tolvan::SQLToken8> tokens;
    tolvan::SQLLexer::tokenize(std::string_view(text), tolvan::SQLDialect::postgres, tokens);
    for (auto _ : state) {
        tolvan::SQLLexer::tokenize(std::string_view(text), tolvan::SQLDialect::postgres, tokens);
        benchmark::DoNotOptimize(tokens.data());
    }
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(text.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_LexerAndSplitter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexerUtf16Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitterUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexerUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        const double rate = tolvan::bench::counterOf(runs, "BM_LexerAndSplitter", "MB/s");
        char line[128];
        std::snprintf(line, sizeof line, "MB/s %.1f (50 MB SQL dump, lexer+splitter)", rate);
        return tolvan::bench::withGoals(line, {tolvan::bench::noGoal("lexer_splitter_MB_s", rate)});
    });
}
