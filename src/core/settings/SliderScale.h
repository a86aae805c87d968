#pragma once

#include <QString>

namespace scrivio {

// A continuous slider of the settings window: its range, and the text beside it, a printf-style
// format applied to the value times the multiplier ("%.0f %%" with 100 shows 0.35 as "35 %").
// The format knows "%.Nf" (also "%f", six decimals) and "%%"; other characters stand for themselves.
// The slider itself moves in whole positions; there are enough of them that no step shows.
struct SliderScale {
    double minimum = 0;
    double maximum = 1;
    const char16_t* format = u"%.0f";
    double multiplier = 1;

    static constexpr int kPositions = 1000;

    QString text(double value) const;
    // The position of a value, clamped to the range.
    int position(double value) const;
    double value(int position) const;
};

} // namespace scrivio
