#include "TolvanUI/models/theme/BrandOutline.h"

namespace tolvan::ui {
namespace {

// "Tolvanbox" in the 455.8 x 89.7 design box, 8 units clear of every edge.
// Made by scripts/wordmark-outline; change the script, not these numbers.
// Counters wind against their letters, so the non-zero fill keeps them open.
constexpr char kWordmarkOutline[] = R"(
M 9.9 10 H 59.9 V 22 H 40.9 V 80 H 28.9 V 22 H 9.9 Z
M 108.9 57 Q 108.9 66.53 102.16 73.26 Q 95.43 80 85.9 80 Q 76.37 80 69.64 73.26 Q 62.9 66.53 62.9 57 Q 62.9 47.47 69.64 40.74 Q 76.37 34 85.9 34 Q 95.43 34 102.16 40.74 Q 108.9 47.47 108.9 57 Z
M 96.9 57 Q 96.9 52.44 93.68 49.22 Q 90.46 46 85.9 46 Q 81.34 46 78.12 49.22 Q 74.9 52.44 74.9 57 Q 74.9 61.56 78.12 64.78 Q 81.34 68 85.9 68 Q 90.46 68 93.68 64.78 Q 96.9 61.56 96.9 57 Z
M 117.9 10 H 129.9 V 80 H 117.9 Z
M 137.9 34 L 151.1 34 159.9 59.3 168.7 34 181.9 34 165.9 80 153.9 80 Z
M 235.9 57 Q 235.9 66.53 229.16 73.26 Q 222.43 80 212.9 80 Q 203.37 80 196.64 73.26 Q 189.9 66.53 189.9 57 Q 189.9 47.47 196.64 40.74 Q 203.37 34 212.9 34 Q 222.43 34 229.16 40.74 Q 235.9 47.47 235.9 57 Z
M 223.9 57 Q 223.9 52.44 220.68 49.22 Q 217.46 46 212.9 46 Q 208.34 46 205.12 49.22 Q 201.9 52.44 201.9 57 Q 201.9 61.56 205.12 64.78 Q 208.34 68 212.9 68 Q 217.46 68 220.68 64.78 Q 223.9 61.56 223.9 57 Z
M 223.9 34 H 235.9 V 80 H 223.9 Z
M 244.9 34 H 268.9 Q 284.9 34 284.9 50 V 80 H 272.9 V 50 Q 272.9 46 268.9 46 H 256.9 V 80 H 244.9 Z
M 339.9 57 Q 339.9 66.53 333.16 73.26 Q 326.43 80 316.9 80 Q 307.37 80 300.64 73.26 Q 293.9 66.53 293.9 57 Q 293.9 47.47 300.64 40.74 Q 307.37 34 316.9 34 Q 326.43 34 333.16 40.74 Q 339.9 47.47 339.9 57 Z
M 327.9 57 Q 327.9 52.44 324.68 49.22 Q 321.46 46 316.9 46 Q 312.34 46 309.12 49.22 Q 305.9 52.44 305.9 57 Q 305.9 61.56 309.12 64.78 Q 312.34 68 316.9 68 Q 321.46 68 324.68 64.78 Q 327.9 61.56 327.9 57 Z
M 293.9 10 H 305.9 V 80 H 293.9 Z
M 393.9 57 Q 393.9 66.53 387.16 73.26 Q 380.43 80 370.9 80 Q 361.37 80 354.64 73.26 Q 347.9 66.53 347.9 57 Q 347.9 47.47 354.64 40.74 Q 361.37 34 370.9 34 Q 380.43 34 387.16 40.74 Q 393.9 47.47 393.9 57 Z
M 381.9 57 Q 381.9 52.44 378.68 49.22 Q 375.46 46 370.9 46 Q 366.34 46 363.12 49.22 Q 359.9 52.44 359.9 57 Q 359.9 61.56 363.12 64.78 Q 366.34 68 370.9 68 Q 375.46 68 378.68 64.78 Q 381.9 61.56 381.9 57 Z
M 401.9 34 L 414.9 34 423.9 47.35 432.9 34 445.9 34 430.4 57 445.9 80 432.9 80 423.9 66.65 414.9 80 401.9 80 417.4 57 Z
)";

}  // namespace

const QString& BrandOutline::wordmarkData() {
    static const QString data = QString::fromLatin1(kWordmarkOutline);
    return data;
}

const std::vector<BrandPathOp>& BrandOutline::wordmark() {
    // A function-local static: the first caller parses, a racing first
    // caller waits for it, and every later call shares the result.
    static const std::vector<BrandPathOp> outline = BrandPath::parse(wordmarkData());
    return outline;
}

}  // namespace tolvan::ui
