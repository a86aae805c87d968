#pragma once

#include <QColor>
#include <QString>

namespace scrivio {

// The colour text form the settings store holds: "#RRGGBB" (upper-case, alpha dropped).
QString hexString(const QColor& color);

// Reads "#RRGGBB" or "#RRGGBBAA" (the hash and a 0x prefix optional, surrounding white space ignored).
// Never fails: whatever cannot be read as hexadecimal digits counts as 0, so junk gives opaque black.
QColor hex(const QString& text);

// 0.299 R + 0.587 G + 0.114 B in sRGB; decides between black and white text or outlines.
double luminance(const QColor& color);

} // namespace scrivio
