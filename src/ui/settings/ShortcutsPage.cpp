/*
 * Builds the Shortcuts settings page: one section per shortcut group, and in it one row per action
 * with the action's symbol in a fixed column before the title and a ShortcutRecorder as the
 * control. Each recorder is added as a refresher of the page, so its shown combination can be read
 * again from the store. A last section has its card hidden and shows only a help text as its
 * footer.
 */
#include "core/settings/SettingsPage.h"
#include "ui/settings/FormPage.h"
#include "ui/settings/Pages.h"
#include "ui/settings/SettingsLook.h"
#include "ui/settings/ShortcutRecorder.h"
#include "ui/settings/SymbolView.h"

namespace scrivio::Pages {

namespace {

constexpr int kSymbolColumn = 18;

} // namespace

FormPage* shortcuts(const Context&)
{
    auto* page = new FormPage(label(SettingsPage::shortcuts));
    for (const SettingsPages::ShortcutGroup& group : SettingsPages::shortcutGroups()) {
        FormSection* section = page->addSection(group.title);
        for (const HotKeyAction action : group.actions) {
            auto* row = section->add(new FormRow(label(action)));
            row->setObjectName(hotKeyPrefsKey(action));
            auto* symbol = new SymbolView(HotKeyActions::symbol(action), 15, SettingsLook::secondaryText, row);
            symbol->setFixedWidth(kSymbolColumn);
            row->addTitleLeading(symbol);
            auto* recorder = new ShortcutRecorder(action, row);
            row->addControl(recorder);
            page->addRefresher([recorder] { recorder->refresh(); });
        }
    }
    FormSection* help = page->addSection();
    help->card()->hide();
    help->setFooter(QStringLiteral(
        "Click a shortcut, then type a new combination. Esc cancels, ⌫ clears. Press ? while annotating for the "
        "full list."));
    return page;
}

} // namespace scrivio::Pages
