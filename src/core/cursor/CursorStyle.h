#pragma once

#include "core/settings/SettingEnums.h"

#include <QColor>

namespace scrivio {

// How the pointer highlight, its click bursts and the spotlight look, read from the preferences each
// time it is asked for, with a fallback for every missing or unreadable value.
struct CursorStyle {
    HighlightShape shape = HighlightShape::circle;
    double size = 0;
    QColor color = Qt::white;
    double opacity = 0;
    BorderStyle borderStyle = BorderStyle::none;
    bool glow = false;
    ClickAnimation clickAnimation = ClickAnimation::ripple;
    QColor leftColor = Qt::white;
    QColor rightColor = Qt::white;
    bool onlyOnClick = false;
    bool hideWhenInactive = false;
    HighlightShape spotShape = HighlightShape::circle;
    double spotSize = 0;
    double spotOpacity = 0;

    static CursorStyle current();
};

} // namespace scrivio
