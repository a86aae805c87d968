#include "BenchSupport.h"

#include "core/settings/Prefs.h"

#include <cmath>

namespace scrivio::bench {

Environment::Environment()
{
    Prefs::useConfigDir(dir.path());
    Prefs::registerDefaults();
    Prefs::setBool(Pref::annotateShadow, true);
}

Environment& environment()
{
    static Environment env;
    return env;
}

QList<QPointF> wave(QPointF origin, int points, double step, double amplitude)
{
    QList<QPointF> samples;
    samples.reserve(points);
    for (int i = 0; i < points; ++i)
        samples.append(origin + QPointF(step * i, amplitude * std::sin(i / 8.0)));
    return samples;
}

ItemList mixedItems(int count)
{
    ItemList items;
    for (int i = 0; i < count; ++i) {
        AnnotationItem item;
        item.color = QColor::fromHsv((i * 47) % 360, 200, 240);
        item.width = 4;
        item.createdAt = environment().clock.wall();
        const double x = (i * 37) % 1800 + 40, y = (i * 53) % 1000 + 40;
        switch (i % 5) {
        case 0:
            item.kind = ItemKind::pen;
            item.points = wave({x, y}, 20, 3, 10);
            break;
        case 1:
            item.kind = ItemKind::rect;
            item.points = {{x, y}, {x + 60, y + 30}};
            break;
        case 2:
            item.kind = ItemKind::ellipse;
            item.points = {{x, y}, {x + 50, y + 50}};
            break;
        case 3:
            item.kind = ItemKind::text;
            item.points = {{x, y}};
            item.text = QStringLiteral("Label %1").arg(i);
            item.textStyle = TextStyle::outline;
            break;
        default:
            item.kind = ItemKind::step;
            item.points = {{x, y}};
            item.number = i;
            break;
        }
        items.append(share(std::move(item)));
    }
    return items;
}

} // namespace scrivio::bench
