/*
 * Writes a long double as decimal text by rounding it to a whole count of last-place units and
 * setting the point into that count's digits; the short form then strips needless zeros from this
 * result.
 */
#include "common/numbers.hpp"

#include <cmath>
#include <cstdio>

namespace common {

std::string formatFixed(long double x, int decimals) {
    if (!std::isfinite(x))
        x = 0;
    long double scaled = astro::roundHalfEven(x * astro::powerOfTen(decimals));
    std::string text;
    // Below this bound the count fits a long long, so the cast is defined.
    if (std::fabs(scaled) < 1e18L) {
        long long units = static_cast<long long>(scaled);
        bool negative = units < 0;
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(units)
                                                : static_cast<unsigned long long>(units);
        std::string digits = std::to_string(magnitude);
        if (decimals > 0) {
            // 0.05 with 2 decimals gives the digit "5", padded to "005" and then pointed as
            // "0.05".
            if (digits.size() <= static_cast<std::size_t>(decimals)) {
                digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
            }
            digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
        }
        text = (negative ? "-" : "") + digits;
    } else {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, x);
        text = buffer;
    }
    return text;
}

std::string formatShort(long double x, int decimals) {
    std::string text = formatFixed(x, decimals);
    // Without a point the zeros carry value: "100" must stay.
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

}  // namespace common
