/*
 * Turns a settings page identifier into a built page. It hands the shared context to the builder
 * for that page, then names the result after the identifier's raw value.
 */
#include "ui/settings/Pages.h"

#include "ui/settings/FormPage.h"

namespace scrivio::Pages {

FormPage* make(SettingsPage page, const Context& context)
{
    FormPage* made = nullptr;
    switch (page) {
    case SettingsPage::general:
        made = general(context);
        break;
    case SettingsPage::toolbar:
        made = toolbar(context);
        break;
    case SettingsPage::drawing:
        made = drawing(context);
        break;
    case SettingsPage::text:
        made = text(context);
        break;
    case SettingsPage::boards:
        made = boards(context);
        break;
    case SettingsPage::highlight:
        made = highlight(context);
        break;
    case SettingsPage::spotlight:
        made = spotlight(context);
        break;
    case SettingsPage::zoom:
        made = zoom(context);
        break;
    case SettingsPage::keys:
        made = keystrokes(context);
        break;
    case SettingsPage::timer:
        made = timer(context);
        break;
    case SettingsPage::shortcuts:
        made = shortcuts(context);
        break;
    case SettingsPage::permissions:
        made = permissions(context);
        break;
    }
    // The object name is the page's raw value, whichever builder made it, so each built page
    // carries the identifier it was asked for.
    made->setObjectName(rawValue(page));
    return made;
}

} // namespace scrivio::Pages
