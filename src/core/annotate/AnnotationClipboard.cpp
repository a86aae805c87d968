/*
 * Copies take the annotations out of their shared references and keep them by value. Pasting
 * builds a new item list from the canvas's current items plus shifted copies of the stored items.
 * It pushes an undo step before replacing that list, and it starts the canvas animating when any
 * pasted item erases itself.
 */
#include "core/annotate/AnnotationClipboard.h"

#include "core/Clock.h"
#include "core/annotate/Canvas.h"

#include <QUuid>

#include <algorithm>

namespace scrivio {

void AnnotationClipboard::copy(const ItemList& items)
{
    m_items.clear();
    for (const ItemRef& item : items)
        m_items.append(*item);
}

void AnnotationClipboard::pasteInto(Canvas& canvas, const Clock& clock) const
{
    if (m_items.isEmpty())
        return;
    ItemList items = canvas.items();
    for (const AnnotationItem& original : m_items) {
        // offsetBy keeps the original id, so each copy is given a fresh id and a creation time
        // right after.
        AnnotationItem copy = original.offsetBy(16, -16);
        copy.id = QUuid::createUuid();
        copy.createdAt = clock.monotonic();
        items.append(share(std::move(copy)));
    }
    // Undo is pushed before setItems, while the canvas still holds its pre-paste items.
    canvas.pushUndo();
    canvas.setItems(std::move(items));
    if (std::any_of(m_items.cbegin(), m_items.cend(), [](const AnnotationItem& i) { return i.autoErase; }))
        canvas.startAnimating();
}

} // namespace scrivio
