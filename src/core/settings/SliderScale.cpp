/*
 * Converts between a value in [minimum, maximum] and an integer slider position from 0 to
 * kPositions, and renders a value as text through the small format language.
 */
#include "core/settings/SliderScale.h"

#include <algorithm>
#include <cmath>

namespace scrivio {

QString SliderScale::text(double value) const
{
    const QString pattern = QString::fromUtf16(format);
    const double shown = value * multiplier;
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        if (pattern[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        // A bare %f gets six decimals. Any precision is capped at 16 when the number is formatted.
        int decimals = 6;
        if (pattern[j] == u'.') {
            decimals = 0;
            for (++j; j < pattern.size() && pattern[j].isDigit(); ++j)
                decimals = decimals * 10 + pattern[j].digitValue();
        }
        if (j < pattern.size() && pattern[j] == u'f') {
            out += QString::number(shown, 'f', std::min(decimals, 16));
            i = j;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

int SliderScale::position(double value) const
{
    // An empty or inverted range, or a NaN or infinite value, maps to position 0 instead of
    // dividing by zero or rounding a non-finite number.
    if (!(maximum > minimum) || !std::isfinite(value))
        return 0;
    // For example, with a range of 0 to 2, the value 0.5 gives a fraction of 0.25 and position
    // 250. Values outside the range clamp to 0 or 1000.
    const double fraction = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * kPositions));
}

double SliderScale::value(int position) const
{
    const double fraction = std::clamp(position, 0, kPositions) / double(kPositions);
    return minimum + fraction * (maximum - minimum);
}

} // namespace scrivio
