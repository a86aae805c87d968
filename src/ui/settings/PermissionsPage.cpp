/*
 * Builds the permissions page from two PermissionRow objects, one for screen capture and one for
 * keyboard input. Their state comes from the platform's capture and input services. recheck reads
 * both of them at construction, each time the page is shown, every 1.5 s while it stays shown, and
 * before each explanation box opens. The timer runs only between showEvent and hideEvent. Pressing
 * "Allow…" opens a non-modal information box that says what the display has to offer.
 */
#include "core/settings/SettingsPage.h"
#include "platform/Platform.h"
#include "ui/settings/FormPage.h"
#include "ui/settings/Pages.h"
#include "ui/settings/PermissionRow.h"

#include <QMessageBox>
#include <QTimer>

namespace scrivio::Pages {

namespace {

// Milliseconds between rechecks while the page is visible.
constexpr int kRecheckMs = 1500;

// There is no system pane to send the user to: each permission is what the X server offers, so
// "Allow…" says what it takes.
void explain(QWidget* parent, const QString& title, const QString& text, const QString& detail)
{
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    // open() shows the box without blocking, and WA_DeleteOnClose frees it once it is dismissed,
    // so each click builds and frees its own box.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(detail);
    box->open();
}

// Reads both permissions again every 1.5 s while it is on screen, so one that becomes available
// turns its row into "Allowed" without a click.
class PermissionsPage : public FormPage {
public:
    PermissionsPage() : FormPage(label(SettingsPage::permissions))
    {
        FormSection* section = addSection();
        section->setFooter(
            QStringLiteral("Scrivio only asks for what a feature needs. Everything else works without these."));
        m_screen = section->add(
            new PermissionRow(QStringLiteral("Screen Recording"), QStringLiteral("Zoom, screenshots and blur.")));
        m_screen->setObjectName(QStringLiteral("screenRecording"));
        m_access =
            section->add(new PermissionRow(QStringLiteral("Accessibility"), QStringLiteral("Keystroke display.")));
        m_access->setObjectName(QStringLiteral("accessibility"));
        connect(m_screen, &PermissionRow::allowRequested, this, [this] {
            // Reads the state first, so a capture service that has become available already shows
            // as "Allowed" behind the box.
            recheck();
            explain(this, QStringLiteral("Screen Recording"),
                    QStringLiteral("Scrivio cannot read the screen on this display."),
                    QStringLiteral("Zoom, screenshots and blur read the screen from the X server. They need an X11 "
                                   "session, or XWayland on a Wayland session, with the MIT-SHM extension."));
        });
        connect(m_access, &PermissionRow::allowRequested, this, [this] {
            recheck();
            explain(this, QStringLiteral("Accessibility"),
                    QStringLiteral("Scrivio cannot see the keys typed in other windows on this display."),
                    QStringLiteral("The keystroke display reads keys through the X server's XInput 2.2 extension. "
                                   "It needs an X11 session, or XWayland on a Wayland session; a Wayland desktop "
                                   "does not let programs see each other's keys."));
        });
        m_recheck.setInterval(kRecheckMs);
        connect(&m_recheck, &QTimer::timeout, this, &PermissionsPage::recheck);
        // Fills both rows before the page is first shown.
        recheck();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Rechecks at once on showing instead of waiting out the timer's first 1.5 s.
        recheck();
        m_recheck.start();
        FormPage::showEvent(event);
    }
    void hideEvent(QHideEvent* event) override
    {
        // Stops polling the platform while the page is not on screen.
        m_recheck.stop();
        FormPage::hideEvent(event);
    }

private:
    void recheck()
    {
        m_screen->setGranted(Platform::instance().capture().isAvailable());
        m_access->setGranted(Platform::instance().input().isAvailable());
    }

    PermissionRow* m_screen;
    PermissionRow* m_access;
    QTimer m_recheck;
};

} // namespace

// The context goes unused: this page reads only the platform and binds no setting.
FormPage* permissions(const Context&)
{
    return new PermissionsPage;
}

} // namespace scrivio::Pages
