#pragma once

#include "core/Clock.h"
#include "core/annotate/AnnotationItem.h"

#include <QList>
#include <QPointF>
#include <QTemporaryDir>

// What every benchmark binary shares: a settings store of its own in a temporary folder (shadows
// on), a clock that stands still, and the same mixed canvas content.
namespace scrivio::bench {

class StillClock final : public Clock {
public:
    double monotonic() const override { return 1000; }
    double wall() const override { return 1.8e9; }
};

struct Environment {
    QTemporaryDir dir;
    StillClock clock;
    Environment();
};

Environment& environment();

// A gentle wave of the given number of samples, step points apart.
QList<QPointF> wave(QPointF origin, int points, double step, double amplitude);

// Pens, rectangles, ellipses, outline texts and badges spread over a 1920 x 1080 canvas.
ItemList mixedItems(int count);

} // namespace scrivio::bench
