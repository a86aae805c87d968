#pragma once

#include "core/annotate/AnnotationItem.h"

#include <QList>

namespace scrivio {

class Canvas;
class Clock;

// The annotations copied from one canvas, kept by value so that they outlive the canvas and the
// session they came from.
class AnnotationClipboard {
public:
    const QList<AnnotationItem>& items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Replaces what was copied with these items.
    void copy(const ItemList& items);
    // Adds a copy of every item to the canvas, 16 points right and down, each with a new id and
    // created now, as one undoable change. Step badges keep their numbers.
    void pasteInto(Canvas& canvas, const Clock& clock) const;

private:
    QList<AnnotationItem> m_items;
};

} // namespace scrivio
