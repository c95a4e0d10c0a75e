// Highlighting throughput over generated source files of 10 MB each. The
// texts are made from templates with a fixed seed so every run sees the same
// input; they mix comments, strings (some spanning lines), numbers, calls and
// keywords in proportions like real code.

#include "TolvanCore/highlight/Highlighter.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "TolvanCore/text/Utf16.h"
#include "bench/support/BenchSummary.h"

namespace {

using tolvan::Highlighter;
using tolvan::SyntaxLanguage;

// 10 MiB, that is 10,485,760 bytes, while the rates below count a megabyte as 1,000,000 bytes.
constexpr std::size_t kTargetBytes = 10u * 1024u * 1024u;

// The list must not be empty, since size() - 1 would wrap around. The standard leaves the
// distribution's method to the library, so the same seed may give a different text with another
// standard library.
const char* pick(std::mt19937& rng, const std::vector<const char*>& words) {
    return words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(rng)];
}

// Appends blocks until the target is reached, so the text ends less than 512 bytes past it. The
// extra 4096 bytes reserved cover that, and the string never has to move.
std::string generate(SyntaxLanguage language) {
    std::mt19937 rng(20261217);
    const std::vector<const char*> names = {"orders",         "customer_id", "total_amount", "created_at", "status",
                                            "line_items",     "invoice",     "product",      "quantity",   "userName",
                                            "accountBalance", "retryCount",  "payload",      "request",    "response"};
    std::string out;
    out.reserve(kTargetBytes + 4096);
    char buf[512];
    int block = 0;
    while (out.size() < kTargetBytes) {
        const char* a = pick(rng, names);
        const char* b = pick(rng, names);
        const char* c = pick(rng, names);
        const int n = std::uniform_int_distribution<int>(1, 99999)(rng);
        ++block;
        // The comment at the end of the block opens on one line and closes on the next, so the
        // highlighter has to carry its state from line to line. In all the templates a doubled
        // percent sign comes out as a single one.
        if (language == SyntaxLanguage::Sql) {
            std::snprintf(buf, sizeof buf,
                          "-- report %d: %s by %s\n"
                          "SELECT o.%s, c.%s, sum(o.%s) AS total, count(*) AS n\n"
                          "  FROM %s o\n  JOIN %s c ON c.id = o.%s\n"
                          "  WHERE o.%s > %d AND c.\"%s\" LIKE 'A%%' AND o.created_at >= '2024-01-01'\n"
                          "  GROUP BY o.%s, c.%s\n  ORDER BY total DESC\n  LIMIT %d;\n"
                          "/* refreshed nightly;\n   keep in step with the dashboard */\n"
                          "INSERT INTO audit_log (event, amount, note) VALUES ('report', %d.50, NULL);\n\n",
                          n, a, b, a, b, c, a, b, c, a, n, b, a, b, n % 500, n);
        } else if (language == SyntaxLanguage::Python) {
            std::snprintf(buf, sizeof buf,
                          "class %sHandler%d(BaseHandler):\n"
                          "    \"\"\"Handles %s for %s.\"\"\"\n\n"
                          "    def process(self, %s, retries=%d):\n"
                          "        # keep the %s in order\n"
                          "        result = [item.%s for item in self.%s if item is not None]\n"
                          "        if len(result) > %d and not self.closed:\n"
                          "            raise ValueError(f\"too many {%s!r}: %%d\" %% len(result))\n"
                          "        return {'%s': result, \"count\": %d.5, 'ok': True}\n\n",
                          a, n, b, c, a, n % 10, b, c, a, n, b, c, n);
        } else {
            // The same number appears in decimal and in hex, as 255 and 0xff, next to a template
            // string with embedded expressions and a comment over two lines.
            std::snprintf(buf, sizeof buf,
                          "// %s service %d\n"
                          "export async function load%d(%s: string, %s?: number): Promise<Result<%s>> {\n"
                          "  const response = await fetch(`/api/%s/${%s}?limit=%d`, { method: 'GET' });\n"
                          "  /* retry once\n     when the server is busy */\n"
                          "  if (!response.ok && %s > %d) {\n"
                          "    throw new HttpError(\"failed to load %s\", response.status);\n"
                          "  }\n"
                          "  return parseResult<%s>(await response.json(), { strict: true, max: 0x%x });\n"
                          "}\n\n",
                          a, n, n, a, b, "Order", c, a, n % 100, b, n, c, "Order", n);
        }
        out += buf;
    }
    return out;
}

// The lines are views into text, so the two belong together. A move hands over the long string's
// buffer and keeps the views valid; a copy's views would still point into the original.
struct Corpus {
    std::u16string text;
    std::vector<std::u16string_view> lines;
    std::size_t bytes = 0;
};

Corpus makeCorpus(SyntaxLanguage language) {
    Corpus corpus;
    const std::string utf8 = generate(language);
    // Measured in UTF-8, before the conversion, so MB/s refers to the size of the source file and
    // not to its UTF-16 form in memory.
    corpus.bytes = utf8.size();
    corpus.text = tolvan::utf16FromUtf8(utf8);
    std::u16string_view rest = corpus.text;
    // Line breaks are dropped and empty lines kept: "a\n\nb" gives "a", "" and "b". A break at the
    // very end adds no further line, because rest is then empty.
    while (!rest.empty()) {
        const std::size_t nl = rest.find(u'\n');
        corpus.lines.push_back(rest.substr(0, nl));
        // Needed for a last line without a break: npos + 1 wraps to 0, so nothing would be removed
        // and the loop would never end.
        if (nl == std::u16string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return corpus;
}

void highlightAll(benchmark::State& state, SyntaxLanguage language) {
    // The benchmark library may call a benchmark several times to settle the iteration count. The
    // static keeps one text per language, so each is generated once, on first use and before the
    // timed loop.
    static Corpus corpora[3];
    Corpus& corpus = corpora[language == SyntaxLanguage::Sql ? 0 : language == SyntaxLanguage::Python ? 1 : 2];
    if (corpus.text.empty()) corpus = makeCorpus(language);
    // Declared outside the loop so that its storage can be reused from line to line.
    std::vector<tolvan::SyntaxToken> tokens;
    std::size_t count = 0;
    for (auto _ : state) {
        // Each pass starts with a fresh highlighter and feeds it the lines in order, since a
        // comment left open on one line continues on the next.
        Highlighter highlighter(language);
        for (std::u16string_view line : corpus.lines) {
            highlighter.tokens(line, tokens);
            count += tokens.size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(corpus.bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    // count runs over all iterations, so the division gives the tokens of one pass.
    state.counters["tokens"] = static_cast<double>(count) / static_cast<double>(state.iterations());
}

void BM_HighlightSQL(benchmark::State& s) { highlightAll(s, SyntaxLanguage::Sql); }
void BM_HighlightPython(benchmark::State& s) { highlightAll(s, SyntaxLanguage::Python); }
// Script selects the last branch of generate and the third slot of corpora.
void BM_HighlightTypeScript(benchmark::State& s) { highlightAll(s, SyntaxLanguage::Script); }

BENCHMARK(BM_HighlightSQL)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HighlightPython)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HighlightTypeScript)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        // The slowest language stands for all three, so a gain in one can't hide a loss in
        // another. The names must match the functions registered above.
        const double slowest = std::min({tolvan::bench::counterOf(runs, "BM_HighlightSQL", "MB/s"),
                                         tolvan::bench::counterOf(runs, "BM_HighlightPython", "MB/s"),
                                         tolvan::bench::counterOf(runs, "BM_HighlightTypeScript", "MB/s")});
        char line[160];
        std::snprintf(line, sizeof line, "MB/s %.1f (slowest of SQL, Python, TypeScript over 10 MB each)", slowest);
        // The figure is reported with no goal to meet, unlike a ratio or a rate with a fixed
        // limit.
        return tolvan::bench::withGoals(line, {tolvan::bench::noGoal("slowest_MB_s", slowest)});
    });
}
