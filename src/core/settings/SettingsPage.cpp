/*
 * Describes the pages of the settings window through a set of tables. The enumCases table gives
 * each SettingsPage its raw name and its title. The private kLooks table gives each page its icon
 * symbol and its tint. groups and shortcutGroups lay out the sidebar sections and the sections of
 * the shortcuts page. All tables are statics built once, so the references and spans handed out
 * stay valid for the rest of the run.
 */
#include "core/settings/SettingsPage.h"

namespace scrivio {

template <> std::span<const EnumCase<SettingsPage>> enumCases()
{
    // Static, so the span returned below keeps pointing at live storage after the call returns.
    static const EnumCase<SettingsPage> cases[] = {
        {SettingsPage::general, u"general", u"General"},
        {SettingsPage::toolbar, u"toolbar", u"Toolbar"},
        {SettingsPage::drawing, u"drawing", u"Drawing & Colors"},
        {SettingsPage::text, u"text", u"Text"},
        {SettingsPage::boards, u"boards", u"Boards & Laser"},
        {SettingsPage::highlight, u"highlight", u"Highlight & Clicks"},
        {SettingsPage::spotlight, u"spotlight", u"Spotlight"},
        {SettingsPage::zoom, u"zoom", u"Zoom"},
        {SettingsPage::keys, u"keys", u"Keystrokes"},
        {SettingsPage::timer, u"timer", u"Timer"},
        {SettingsPage::shortcuts, u"shortcuts", u"Shortcuts"},
        {SettingsPage::permissions, u"permissions", u"Permissions"},
    };
    return cases;
}

namespace SettingsPages {
namespace {

// The standard named colours the icons are tinted with.
const QColor kGray(0x8E, 0x8E, 0x93);
const QColor kBlue(0x00, 0x7A, 0xFF);
const QColor kOrange(0xFF, 0x95, 0x00);
const QColor kIndigo(0x58, 0x56, 0xD6);
const QColor kTeal(0x30, 0xB0, 0xC7);
const QColor kYellow(0xFF, 0xCC, 0x00);
const QColor kPurple(0xAF, 0x52, 0xDE);
const QColor kGreen(0x34, 0xC7, 0x59);
const QColor kCyan(0x32, 0xAD, 0xE6);
const QColor kRed(0xFF, 0x3B, 0x30);

// tint refers to one of the namespace-scope colour constants above, which live for the whole
// program, so the reference never dangles.
struct Look {
    SettingsPage page;
    const char16_t* symbol;
    const QColor& tint;
};

const Look kLooks[] = {
    {SettingsPage::general, u"gearshape.fill", kGray},
    {SettingsPage::toolbar, u"menubar.rectangle", kBlue},
    {SettingsPage::drawing, u"paintbrush.pointed.fill", kOrange},
    {SettingsPage::text, u"textformat", kIndigo},
    {SettingsPage::boards, u"rectangle.on.rectangle", kTeal},
    {SettingsPage::highlight, u"cursorarrow.rays", kYellow},
    {SettingsPage::spotlight, u"flashlight.on.fill", kPurple},
    {SettingsPage::zoom, u"plus.magnifyingglass", kGreen},
    {SettingsPage::keys, u"keyboard.fill", kCyan},
    {SettingsPage::timer, u"timer", kRed},
    {SettingsPage::shortcuts, u"command", kGray},
    {SettingsPage::permissions, u"lock.shield.fill", kBlue},
};

// A linear search over the twelve entries. A page with no entry falls back to the first one, the
// gray gear, rather than failing.
const Look& look(SettingsPage page)
{
    for (const Look& l : kLooks)
        if (l.page == page)
            return l;
    return kLooks[0];
}

} // namespace

const QList<Group>& groups()
{
    using enum SettingsPage;
    // Each of the twelve pages appears exactly once, in enum order. The general page sits in a
    // group whose header is empty, so it is shown without a section title.
    static const QList<Group> sidebar = {
        {QString(), {general}},
        {QStringLiteral("Annotate"), {toolbar, drawing, text, boards}},
        {QStringLiteral("Cursor"), {highlight, spotlight, zoom}},
        {QStringLiteral("Presenting"), {keys, timer}},
        {QStringLiteral("System"), {shortcuts, permissions}},
    };
    return sidebar;
}

QString symbol(SettingsPage page)
{
    // fromUtf16 on a bare char16_t pointer reads up to the terminator that the literals in kLooks
    // carry.
    return QString::fromUtf16(look(page).symbol);
}

QColor tint(SettingsPage page)
{
    return look(page).tint;
}

const QList<ShortcutGroup>& shortcutGroups()
{
    using enum HotKeyAction;
    // Three titled sections of hot-key actions, named like the matching sidebar sections. An
    // action left out of this list belongs to none of them.
    static const QList<ShortcutGroup> sections = {
        {QStringLiteral("Annotate"), {annotate, whiteboard, blackboard, clearAnnotations, screenshot}},
        {QStringLiteral("Cursor"), {highlight, spotlight, zoom, zoomFullScreen}},
        {QStringLiteral("Presenting"), {keystrokes, timer}},
    };
    return sections;
}

} // namespace SettingsPages
} // namespace scrivio
