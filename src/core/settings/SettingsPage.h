#pragma once

#include "core/EnumTable.h"
#include "core/hotkeys/HotKeyAction.h"

#include <QColor>
#include <QList>
#include <QString>

namespace scrivio {

// The pages of the settings window, in sidebar order. The label is the page's title.
enum class SettingsPage {
    general,
    toolbar,
    drawing,
    text,
    boards,
    highlight,
    spotlight,
    zoom,
    keys,
    timer,
    shortcuts,
    permissions,
};

template <> std::span<const EnumCase<SettingsPage>> enumCases();

namespace SettingsPages {

// A section of the sidebar: its header (empty for none) and its pages.
struct Group {
    QString header;
    QList<SettingsPage> pages;
};
const QList<Group>& groups();

QString symbol(SettingsPage page);
// The colour of the page's icon square.
QColor tint(SettingsPage page);

// The sections of the shortcuts page: a title and its actions.
struct ShortcutGroup {
    QString title;
    QList<HotKeyAction> actions;
};
const QList<ShortcutGroup>& shortcutGroups();

} // namespace SettingsPages
} // namespace scrivio
