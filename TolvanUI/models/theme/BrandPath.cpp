/*
 * Turns path data into drawing steps and scales the mark's fixed grid shapes into a frame. The
 * reader goes through the text once: characters gather in a token, finishToken turns the token
 * into a number, and build turns the waiting numbers into steps once the next letter or the end of
 * the text shows that the command is complete. Stem and boxes use the same unit and origin, so
 * they line up when drawn in the same frame.
 */
#include "TolvanUI/models/theme/BrandPath.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace tolvan::ui {
namespace {

// State of one parse. The command starts as M, so numbers before the first letter are read as a
// move.
struct BrandParser {
    std::vector<BrandPathOp> ops;
    QChar command = u'M';
    BrandPoint current;
    std::vector<double> numbers;
    std::string token;

    void finishToken() {
        if (!token.empty()) {
            // Locale-free, and the whole token must be a number; a leading
            // "+" is allowed, as the C conversion allows it.
            const char* begin = token.data();
            const char* last = token.data() + token.size();
            if (*begin == '+') ++begin;
            double value = 0;
            const auto [end, error] = std::from_chars(begin, last, value);
            if (begin != last && error == std::errc() && end == last) numbers.push_back(value);
        }
        token.clear();
    }

    // Uses up the waiting numbers in groups of the size the command takes, so one letter may serve
    // several groups: "L 1 2 3 4" gives two lines. What is left over is cleared at the end and
    // never reaches the next command.
    void build() {
        std::size_t i = 0;
        while (i < numbers.size()) {
            const std::size_t left = numbers.size() - i;
            if (command == u'M' && left >= 2) {
                current = {numbers[i], numbers[i + 1]};
                ops.push_back({BrandPathOp::Kind::Move, current, {}});
                // Further pairs after a move are lines: "M 1 2 3 4" moves to (1, 2) and draws a
                // line to (3, 4).
                command = u'L';
                i += 2;
            } else if (command == u'L' && left >= 2) {
                current = {numbers[i], numbers[i + 1]};
                ops.push_back({BrandPathOp::Kind::Line, current, {}});
                i += 2;
            } else if (command == u'H') {
                // H and V change one coordinate and keep the other from the step before, which is
                // why current has to be updated by every drawing command.
                current.x = numbers[i];
                ops.push_back({BrandPathOp::Kind::Line, current, {}});
                i += 1;
            } else if (command == u'V') {
                current.y = numbers[i];
                ops.push_back({BrandPathOp::Kind::Line, current, {}});
                i += 1;
            } else if (command == u'Q' && left >= 4) {
                const BrandPoint control{numbers[i], numbers[i + 1]};
                current = {numbers[i + 2], numbers[i + 3]};
                ops.push_back({BrandPathOp::Kind::Quad, current, control});
                i += 4;
            } else {
                break;  // an unknown command, or a group cut short
            }
        }
        numbers.clear();
    }
};

}  // namespace

std::vector<BrandPathOp> BrandPath::parse(const QString& data) {
    BrandParser parser;
    for (const QChar c : data) {
        if (c.isLetter()) {
            // The last token and the waiting numbers belong to the previous command, so both are
            // finished before the command changes. Every letter ends a number, so exponents such
            // as "1e5" are not read as one value.
            parser.finishToken();
            parser.build();
            if (c == u'Z') {
                parser.ops.push_back({BrandPathOp::Kind::Close, parser.current, {}});
                // Close takes no numbers; the blank command makes build drop those that follow
                // until another letter comes.
                parser.command = u' ';
            } else {
                parser.command = c;
            }
        } else if (c.isSpace() || c == u',') {
            parser.finishToken();
        } else if (c == u'-' && !parser.token.empty()) {
            parser.finishToken();
            parser.token.push_back('-');
        } else {
            // Anything else joins the token; a character that is no ASCII
            // makes the token invalid.
            parser.token.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f');
        }
    }
    parser.finishToken();
    parser.build();
    return parser.ops;
}

// The shorter side sets the unit. A frame of 208 x 104 at the origin gives u = 1 and a stem at
// (44, 6), 16 wide and 92 high.
BrandRect BrandPath::stem(const BrandRect& frame) {
    const double u = std::min(frame.width, frame.height) / kGrid;
    return {frame.x + u * 44, frame.y + u * 6, u * 16, u * 92};
}

std::vector<BrandBox> BrandPath::boxes(const BrandRect& frame) {
    const double u = std::min(frame.width, frame.height) / kGrid;
    const auto grid = [&](double x, double y, double w, double h) {
        return BrandRect{frame.x + u * x, frame.y + u * y, u * w, u * h};
    };
    // The order is part of the result: each outer box stands directly before its hole, and callers
    // that fill them in pairs depend on it.
    return {
        {grid(6, 44, 46, 54), BrandBox::Corner::BottomLeft, u * 14},
        {grid(22, 60, 22, 22), BrandBox::Corner::BottomLeft, u * 4},
        {grid(52, 6, 46, 54), BrandBox::Corner::TopRight, u * 14},
        {grid(60, 22, 22, 22), BrandBox::Corner::TopRight, u * 4},
    };
}

}  // namespace tolvan::ui
