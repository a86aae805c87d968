/*
 * Converts colours to and from their hexadecimal text form, and weighs how bright a colour looks.
 */
#include "core/Color.h"

#include <cmath>

namespace scrivio {

namespace {

int component255(double value)
{
    // Clamps to 0..1 and then rounds: 0.5 gives 127.5, which rounds to 128.
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    // Setting bit 0x20 folds ASCII upper-case letters to lower-case ('A' becomes 'a'), so one
    // range test covers both cases.
    const char16_t lower = c | 0x20;
    if (lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return -1;
}

} // namespace

QString hexString(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return QStringLiteral("#%1%2%3")
        .arg(component255(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(component255(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component255(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor hex(const QString& text)
{
    QStringView rest = QStringView(text).trimmed();
    if (rest.startsWith(u'#'))
        rest = rest.mid(1);
    QStringView digits = rest;
    if (digits.startsWith(u"0x", Qt::CaseInsensitive))
        digits = digits.mid(2);

    quint64 value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c.unicode());
        if (d < 0)
            break;
        value = (value << 4) | quint64(d);
    }

    auto byte = [value](int shift) { return static_cast<int>((value >> shift) & 0xFF); };
    // Eight characters after the hash are read as RRGGBBAA ("#11223344" gives red 0x11 and alpha
    // 0x44). Any other length uses the low 24 bits as RGB, so "#FF8000" gives (255, 128, 0).
    if (rest.size() == 8)
        return QColor::fromRgb(byte(24), byte(16), byte(8), byte(0));
    return QColor::fromRgb(byte(16), byte(8), byte(0));
}

double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF();
}

} // namespace scrivio
