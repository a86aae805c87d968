/*
 * Builds the settings window as two columns: a fixed-width sidebar, a plain vertical divider, and
 * a stacked widget that takes the remaining width. A page chosen in the sidebar, or passed to
 * selectPage, ends in display, which records the page and shows its form. pageView makes each form
 * through Pages::make on its first request and caches it by the page's integer value, so later
 * visits reuse the same widget with whatever it holds.
 */
#include "ui/settings/SettingsView.h"

#include "ui/settings/FormPage.h"
#include "ui/settings/SettingsLook.h"
#include "ui/settings/SettingsSidebar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QStackedWidget>

namespace scrivio {

SettingsView::SettingsView(AnnotateState& state, SettingsActions actions, QWidget* parent)
    : QWidget(parent), m_context{state, std::move(actions)}, m_sidebar(new SettingsSidebar(this)),
      m_stack(new QStackedWidget(this))
{
    setWindowTitle(kWindowTitle);
    setFixedSize(SettingsLook::kWindowWidth, SettingsLook::kWindowHeight);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    m_sidebar->setFixedWidth(SettingsLook::kSidebarWidth);
    columns->addWidget(m_sidebar);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    columns->addWidget(divider);
    columns->addWidget(m_stack, 1);

    connect(m_sidebar, &SettingsSidebar::pageChosen, this, &SettingsView::display);
    // Selecting the first page here both marks it in the sidebar and builds its form, so the
    // window never opens with an empty stack.
    selectPage(SettingsPage::general);
    m_sidebar->setFocus();

    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void SettingsView::selectPage(SettingsPage page)
{
    m_sidebar->selectPage(page);
    display(page);
}

FormPage* SettingsView::pageView(SettingsPage page)
{
    const int id = static_cast<int>(page);
    // The hash's value() yields null for a page not yet made, so this branch returns only a form
    // already built and added to the stack.
    if (FormPage* made = m_pages.value(id))
        return made;
    FormPage* made = Pages::make(page, m_context);
    m_pages.insert(id, made);
    m_stack->addWidget(made);
    return made;
}

void SettingsView::display(SettingsPage page)
{
    m_page = page;
    m_stack->setCurrentWidget(pageView(page));
}

} // namespace scrivio
