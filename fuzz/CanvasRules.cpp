/*
 * Item-list lookups behind the canvas fuzz target's rules: whether two items share an id, whether
 * an id is present, and step badge numbers. sharedItemId sorts the raw 128-bit ids and compares
 * neighbours. newStepNumbers first builds a set of the earlier ids, so each later item costs one
 * lookup.
 */
#include "CanvasRules.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace scrivio::fuzz {

namespace {

// Reserved for the item count; ids that repeat take a single entry.
QSet<QUuid> idsOf(const ItemList& items)
{
    QSet<QUuid> ids;
    ids.reserve(items.size());
    for (const ItemRef& item : items)
        ids.insert(item->id);
    return ids;
}

} // namespace

QString sharedItemId(const ItemList& items)
{
    // Sorted 128-bit keys: lists of thousands of items are checked after every event.
    std::vector<std::pair<quint64, quint64>> keys;
    keys.reserve(items.size());
    for (const ItemRef& item : items) {
        std::pair<quint64, quint64> key;
        // The static_assert ties the copy to two 64-bit words the exact size of a QUuid, so equal
        // pairs mean equal ids.
        static_assert(sizeof key == sizeof(QUuid));
        std::memcpy(&key, &item->id, sizeof key);
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    // After the sort, equal ids sit side by side. The id returned is the smallest shared one by
    // raw key, not the first by list order.
    const auto shared = std::adjacent_find(keys.begin(), keys.end());
    if (shared == keys.end())
        return {};
    QUuid id;
    std::memcpy(&id, &*shared, sizeof id);
    return id.toString();
}

bool holdsId(const ItemList& items, const QUuid& id)
{
    return std::any_of(items.cbegin(), items.cend(), [&](const ItemRef& item) { return item->id == id; });
}

int highestStepNumber(const ItemList& items)
{
    // Starting at 0 means a list without badges gives 0, so the first badge checked in press must
    // be 1.
    int highest = 0;
    for (const ItemRef& item : items)
        if (item->kind == ItemKind::step)
            highest = std::max(highest, item->number);
    return highest;
}

QList<int> newStepNumbers(const ItemList& before, const ItemList& after)
{
    const QSet<QUuid> known = idsOf(before);
    QList<int> numbers;
    for (const ItemRef& item : after)
        if (item->kind == ItemKind::step && !known.contains(item->id))
            numbers.append(item->number);
    return numbers;
}

} // namespace scrivio::fuzz
