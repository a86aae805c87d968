/*
 * Builds the General settings page. It holds an about row with the icon and version, startup and
 * appearance switches with a warning footer, the screenshot folder row, and a restore-defaults
 * button behind a confirmation dialog. Most rows are bound to Prefs through BoundRows. The login
 * switch instead keeps a shared flag and writes through LoginItem, and the folder row registers
 * its own refresher. restoreDefaults clears the stored preferences, registers the defaults again,
 * re-registers the global shortcuts and has the annotation state reread its settings.
 */
#include "core/Log.h"
#include "core/annotate/AnnotateState.h"
#include "core/settings/Prefs.h"
#include "core/settings/SaveFolderLabel.h"
#include "core/shell/LoginItem.h"
#include "core/shell/StatusIcon.h"
#include "ui/hotkeys/HotKeyCenter.h"
#include "ui/settings/BoundRows.h"
#include "ui/settings/Pages.h"
#include "ui/settings/SettingsLook.h"
#include "ui/settings/SymbolButton.h"
#include "ui/settings/SymbolView.h"
#include "ui/settings/ToneLabel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace scrivio::Pages {

namespace {

// The program's picture: the tray icon's glyph on a rounded square.
class AppIconView : public QWidget {
public:
    // The fixed 48 × 48 size matches the square painted in paintEvent.
    explicit AppIconView(QWidget* parent) : QWidget(parent) { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF square(0, 0, 48, 48);
        // The gradient runs top to bottom across the square.
        QLinearGradient fill(square.topLeft(), square.bottomLeft());
        fill.setColorAt(0, QColor(0xFF, 0x6B, 0x5E));
        fill.setColorAt(1, QColor(0xE0, 0x2E, 0x4C));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(square, 11, 11);
        // The square root of the transform's determinant is the linear device scale; a 2×
        // transform has determinant 4, which gives a density of 2. With density 2, make receives 2
        // × 34 / 18 ≈ 3.78. A zero determinant falls back to 1.
        const double density = std::sqrt(std::abs(p.deviceTransform().determinant()));
        constexpr double kGlyph = 34;
        const QImage glyph = StatusIcon::make((density > 0 ? density : 1) * kGlyph / 18);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The 34 px glyph is centred with a margin of (48 − 34) / 2 = 7 on each side.
        p.drawImage(QRectF((48 - kGlyph) / 2, (48 - kGlyph) / 2, kGlyph, kGlyph), glyph);
    }
};

QWidget* aboutRow(const Context& context, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("about"));
    auto* layout = new QHBoxLayout(row);
    // The about row has 2 px more vertical padding than ordinary rows.
    layout->setContentsMargins(SettingsLook::kRowPaddingX, SettingsLook::kRowPaddingY + 2, SettingsLook::kRowPaddingX,
                               SettingsLook::kRowPaddingY + 2);
    layout->setSpacing(12);
    layout->addWidget(new AppIconView(row));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = new QLabel(QStringLiteral("Scrivio"), row);
    name->setFont(SettingsLook::headlineFont(name->font()));
    const QString version = QCoreApplication::applicationVersion();
    names->addStretch(1);
    names->addWidget(name);
    // An empty applicationVersion is shown as "Version dev".
    names->addWidget(secondaryLabel(u"Version " + (version.isEmpty() ? QStringLiteral("dev") : version), false, row));
    names->addStretch(1);
    layout->addLayout(names);
    layout->addStretch(1);
    auto* check = new QPushButton(QStringLiteral("Check for Updates…"), row);
    // The checkForUpdates action is copied into the lambda when the row is built. If it is empty,
    // the button only activates the settings window.
    QObject::connect(check, &QPushButton::clicked, row, [row, run = context.actions.checkForUpdates] {
        row->window()->activateWindow();
        if (run)
            run();
    });
    layout->addWidget(check);
    return row;
}

void chooseFolder(QWidget* parent)
{
    const QString stored = Prefs::stringFor(Pref::screenshotFolder);
    // With no folder stored, the chooser starts at the Desktop location.
    const QString start = stored.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : stored;
    auto* chooser = new QFileDialog(parent, QStringLiteral("Save screenshots to"), start);
    // The dialog deletes itself when closed. open() is window-modal and returns at once, and the
    // choice arrives through fileSelected.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    QObject::connect(chooser, &QFileDialog::fileSelected, parent, [](const QString& folder) {
        // An empty selection is ignored, so only the Desktop button ever stores an empty folder.
        if (!folder.isEmpty())
            Prefs::setString(Pref::screenshotFolder, folder);
    });
    chooser->open();
}

FormRow* saveToRow(FormPage& page, FormSection& section)
{
    auto* row = section.add(new FormRow(QStringLiteral("Save to")));
    row->setObjectName(Prefs::key(Pref::screenshotFolder));
    auto* folder = new QWidget(row);
    folder->setObjectName(QStringLiteral("folder"));
    auto* line = new QHBoxLayout(folder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(5);
    line->addWidget(new SymbolView(QStringLiteral("folder.fill"), 14, SettingsLook::secondaryText, folder));
    auto* name = new QLabel(folder);
    line->addWidget(name);
    row->addControl(folder);
    auto* desktop =
        new SymbolButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Save to the Desktop"), row);
    desktop->setObjectName(QStringLiteral("saveToDesktop"));
    row->addControl(desktop, 4);
    auto* choose = new QPushButton(QStringLiteral("Choose…"), row);
    choose->setObjectName(QStringLiteral("choose"));
    row->addControl(choose, 6);
    // The Desktop button stores an empty string, which clears the chosen folder.
    QObject::connect(desktop, &QAbstractButton::clicked, row, [] { Prefs::setString(Pref::screenshotFolder, {}); });
    QObject::connect(choose, &QPushButton::clicked, row, [row] { chooseFolder(row); });
    // Registering the refresher runs it once now and again on every settings change, so a folder
    // chosen in the dialog or a reset shows at once.
    page.addRefresher([folder, name, desktop] {
        const QString stored = Prefs::stringFor(Pref::screenshotFolder);
        const SaveFolderLabel label = SaveFolderLabel::of(stored, QDir::homePath());
        // SaveFolderLabel turns the stored path and the home directory into a name and a tooltip.
        // Eliding in the middle at 200 px keeps both ends of a long name visible.
        name->setText(name->fontMetrics().elidedText(label.name, Qt::ElideMiddle, 200));
        folder->setToolTip(label.tooltip);
        // The Desktop button shows only while a folder is stored.
        desktop->setVisible(!stored.isEmpty());
    });
    return row;
}

void confirmRestore(QWidget* parent, AnnotateState& state)
{
    auto* confirm = new QMessageBox(parent);
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setIcon(QMessageBox::Warning);
    confirm->setWindowTitle(QStringLiteral("Restore default settings?"));
    confirm->setText(QStringLiteral("Restore default settings?"));
    confirm->setInformativeText(QStringLiteral("Every option and shortcut goes back to its original value."));
    QPushButton* restore = confirm->addButton(QStringLiteral("&Restore Defaults"), QMessageBox::DestructiveRole);
    restore->setObjectName(QStringLiteral("restore"));
    QPushButton* cancel = confirm->addButton(QMessageBox::Cancel);
    // Enter must not wipe everything by accident.
    confirm->setDefaultButton(cancel);
    // Escape also picks Cancel, so only a click on the destructive button restores.
    confirm->setEscapeButton(cancel);
    // The state is captured by reference, so it must outlive the dialog. Only the restore button's
    // pointer triggers restoreDefaults.
    QObject::connect(confirm, &QMessageBox::buttonClicked, parent, [restore, &state](QAbstractButton* clicked) {
        if (clicked == restore)
            restoreDefaults(state);
    });
    confirm->open();
}

} // namespace

void restoreDefaults(AnnotateState& state)
{
    // The steps run in this order: stored values are cleared, defaults are registered again, and
    // only then are the global shortcuts and the annotation state reread.
    Prefs::resetAll();
    Prefs::registerDefaults();
    HotKeyCenter::shared().registerAll();
    state.readStoredSettings();
    Log::info(QStringLiteral("settings restored to their defaults"));
}

FormPage* general(const Context& context)
{
    auto* page = new FormPage(label(SettingsPage::general));

    // The about row sits alone in a section with no header.
    page->addSection()->add(aboutRow(context, page));

    FormSection* startup = page->addSection(QStringLiteral("Startup"));
    // The autostart entry is the truth; it is read once, as the page is made.
    auto login = std::make_shared<bool>(LoginItem::isEnabled());
    // The binding's getter returns the shared flag, and its setter updates the flag and the
    // autostart entry. The shared_ptr keeps the flag alive for both lambdas. Refreshes read the
    // flag, not the entry, so a change made outside the program shows only on a newly built page.
    BoundRows::toggle(*page, *startup, QStringLiteral("Launch at login"),
                      {[login] { return *login; },
                       [login](const bool& on) {
                           *login = on;
                           LoginItem::set(on);
                       }},
                      QStringLiteral("launchAtLogin"));
    BoundRows::toggle(*page, *startup, QStringLiteral("Highlight the cursor at launch"),
                      Bind::boolPref(Pref::highlightAtLaunch), Prefs::key(Pref::highlightAtLaunch));

    FormSection* appearance = page->addSection(QStringLiteral("Appearance"));
    // The tray icon is the only icon there is: there is no dock to show one in.
    BoundRows::toggle(*page, *appearance, QStringLiteral("Menu bar icon"), Bind::boolPref(Pref::showMenuBarIcon),
                      Prefs::key(Pref::showMenuBarIcon));
    BoundRows::toggle(*page, *appearance, QStringLiteral("Confirmation toasts"), Bind::boolPref(Pref::showToasts),
                      Prefs::key(Pref::showToasts),
                      QStringLiteral("A small message near the top of the screen after each action."));
    // The warning is the appearance section's footer, not a row. showWhen hides it unless
    // ConditionalRow::noIconWarning holds.
    auto* warning = new QWidget(appearance);
    warning->setObjectName(QStringLiteral("noIconWarning"));
    auto* warningLine = new QHBoxLayout(warning);
    warningLine->setContentsMargins(0, 0, 0, 0);
    warningLine->setSpacing(5);
    warningLine->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 12, SettingsLook::warning, warning));
    auto* warningText =
        new ToneLabel(QStringLiteral("Without an icon, open Scrivio from the applications menu to get back here."),
                      SettingsLook::warning, warning);
    warningText->setFont(SettingsLook::captionFont(warningText->font()));
    warningText->setWordWrap(true);
    warningLine->addWidget(warningText, 1);
    appearance->setFooterWidget(warning);
    page->showWhen(warning, ConditionalRow::noIconWarning);

    FormSection* screenshots = page->addSection(QStringLiteral("Screenshots"));
    // saveToRow adds its row to the section and registers its own refresher on the page.
    saveToRow(*page, *screenshots);
    BoundRows::toggle(*page, *screenshots, QStringLiteral("Also copy to the clipboard"),
                      Bind::boolPref(Pref::screenshotToClipboard), Prefs::key(Pref::screenshotToClipboard));

    FormSection* restore = page->addSection();
    // The restore row sits in a section with no header.
    auto* defaults = restore->add(
        new FormRow(QStringLiteral("Default settings"), QStringLiteral("Resets every option and global shortcut.")));
    defaults->setObjectName(QStringLiteral("defaults"));
    auto* restoreButton = new QPushButton(QStringLiteral("Restore Defaults…"), defaults);
    restoreButton->setObjectName(QStringLiteral("restoreDefaults"));
    defaults->addControl(restoreButton);
    AnnotateState& state = context.state;
    // The page is both the connection's context and the confirmation dialog's parent.
    QObject::connect(restoreButton, &QPushButton::clicked, page, [page, &state] { confirmRestore(page, state); });
    return page;
}

} // namespace scrivio::Pages
