#include "app/AppDelegate.h"
#include "app/QuitOnSignal.h"
#include "app/SingleInstance.h"
#include "app/selfcheck/PreviewRenderer.h"
#include "app/selfcheck/SelfCheck.h"
#include "core/Log.h"
#include "core/settings/Prefs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

using namespace scrivio;

namespace {

void printPrefs()
{
    QTextStream out(stdout);
    out << "settings file: " << Prefs::storePath() << '\n';
    for (const Prefs::Registered& row : Prefs::registeredDefaults()) {
        const QString key = QString::fromUtf16(row.key);
        out << key << " = " << Prefs::objectFor(key).value_or(QVariant()).toString()
            << (Prefs::isStored(key) ? "" : "  (default)") << '\n';
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrivio"));
    QApplication::setApplicationVersion(QStringLiteral(SCRIVIO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A presenter's toolkit: drawing over the screen and more."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption printPrefsOption(QStringLiteral("print-prefs"),
                                              QStringLiteral("Print every registered setting and its value."));
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
                                            QStringLiteral("Open the settings window after start-up."));
    const QCommandLineOption renderPreviewsOption(
        QStringLiteral("render-previews"),
        QStringLiteral("Render pictures of the toolbar, the keystroke bubble and the timer pill into PNG files in DIR, "
                       "then quit."),
        QStringLiteral("DIR"));
    parser.addOption(printPrefsOption);
    parser.addOption(settingsOption);
    parser.addOption(renderPreviewsOption);
    const QCommandLineOption uiTestOption(
        QStringLiteral("ui-test"),
        QStringLiteral("Check annotation mode and the toolbar on this display, write DIR/report.txt, then quit."),
        QStringLiteral("DIR"));
    parser.addOption(uiTestOption);
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("scrivio:// URLs to handle."),
                                 QStringLiteral("[url...]"));
    parser.process(app);

    if (parser.isSet(printPrefsOption)) {
        Prefs::registerDefaults();
        printPrefs();
        return 0;
    }
    if (parser.isSet(renderPreviewsOption)) {
        Prefs::registerDefaults();
        const PreviewRenderer::Result rendered = PreviewRenderer::render(parser.value(renderPreviewsOption));
        if (!rendered.error.isEmpty()) {
            QTextStream(stderr) << "scrivio: " << rendered.error << '\n';
            return 1;
        }
        return 0;
    }
    if (parser.isSet(uiTestOption)) {
        Prefs::registerDefaults();
        SelfCheck check(parser.value(uiTestOption));
        const int status = check.run();
        QTextStream(stdout) << "report: " << check.reportPath() << '\n';
        return status;
    }

    const QStringList urls = parser.positionalArguments();
    SingleInstance instance;
    if (!instance.claim()) {
        // Another Scrivio runs for this user: hand it the URLs (or the reopen) and leave.
        return instance.forward(urls) ? 0 : 1;
    }

    const QuitOnSignal quitOnSignal;
    AppDelegate delegate(QApplication::arguments());
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::handleUrls);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);
    delegate.launched();
    delegate.handleUrls(urls);
    const int status = QApplication::exec();
    Prefs::flush();
    return status;
}
