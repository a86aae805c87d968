#pragma once

#include "core/settings/SettingsPage.h"
#include "ui/settings/Pages.h"

#include <QHash>
#include <QWidget>

class QStackedWidget;

namespace scrivio {

class AnnotateState;
class FormPage;
class SettingsSidebar;

// The settings window's content, and the window itself: the sidebar of pages on the left, the
// chosen page on the right. Pages are made when first chosen and kept.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kWindowTitle = QStringLiteral("Scrivio Settings");

    SettingsView(AnnotateState& state, SettingsActions actions, QWidget* parent = nullptr);

    SettingsPage page() const { return m_page; }
    void selectPage(SettingsPage page);
    // The page's view, made now if it was not yet.
    FormPage* pageView(SettingsPage page);
    SettingsSidebar* sidebar() const { return m_sidebar; }

private:
    void display(SettingsPage page);

    Pages::Context m_context;
    SettingsPage m_page = SettingsPage::general;
    SettingsSidebar* m_sidebar;
    QStackedWidget* m_stack;
    QHash<int, FormPage*> m_pages;
};

} // namespace scrivio
