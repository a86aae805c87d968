#pragma once

#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace scrivio {

// One placed piece of a toolbar's content: a control, or something only drawn.
struct ToolbarElement {
    // Empty for what is only drawn: the drag handle, dividers, a stepper's value.
    QString id{};
    QString tooltip{};
    QString symbol{};
    QRectF rect{};
    // Where the tooltip answers: a whole stepper for each of its parts, else the element itself.
    QRectF tipRect{};
    bool enabled = true;
    bool on = false;
    std::function<void()> action{};
    std::function<void(QPainter&, const QRectF&)> paint{};
};

} // namespace scrivio
