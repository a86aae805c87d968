#pragma once

#include "core/annotate/AnnotationItem.h"

#include <QList>
#include <QString>

// Lookups over the items of a canvas for the canvas target's rules. They run after every event, on
// lists of up to thousands of items, so they are built optimised and without the fuzzer's tracing
// or the sanitizers: they are the harness, not the code under test, and would cost more than it.
namespace scrivio::fuzz {

// The first id that two items share, or an empty string.
QString sharedItemId(const ItemList& items);
bool holdsId(const ItemList& items, const QUuid& id);
int highestStepNumber(const ItemList& items);
// The numbers of the step badges in after that were not in before.
QList<int> newStepNumbers(const ItemList& before, const ItemList& after);

} // namespace scrivio::fuzz
