/*
 * Starts the program itself. Help, the version and argument mistakes are answered before Qt loads,
 * and the settings can be printed with Qt Core alone. When the chosen platform needs one, it
 * checks that an X11 display can be reached, then creates the QApplication under that platform.
 * The preview and self-check options each run and then exit. Otherwise SingleInstance either
 * forwards the URLs to an instance that is already running or takes the role itself, after which
 * it passes later URLs and reopen requests to the delegate. The settings are flushed once the
 * event loop ends.
 */
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/EarlyExit.h"
#include "app/PlatformChoice.h"
#include "app/QuitOnSignal.h"
#include "app/SingleInstance.h"
#include "app/selfcheck/PreviewRenderer.h"
#include "app/selfcheck/SelfCheck.h"
#include "core/Log.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

using namespace scrivio;

namespace {

// Lists every registered key with its value; a key that has no stored value is marked as showing
// its default.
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

void setApplicationInfo()
{
    QCoreApplication::setApplicationName(QStringLiteral("Scrivio"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SCRIVIO_VERSION));
}

// A QCoreApplication is enough to print settings, so this path opens no display and needs no X11.
int printPrefsWithoutWindows(int argc, char* argv[])
{
    const QCoreApplication app(argc, argv);
    setApplicationInfo();
    Prefs::registerDefaults();
    printPrefs();
    return 0;
}

// Qt reads its platform from the environment while the application object is made; programs started
// later from here (a browser, a file manager) get the environment the user gave.
class PlatformOverride {
public:
    // Records whether the variable existed and its old value, then sets the chosen platform. The
    // destructor restores exactly that state, unsetting the variable when it had been absent, so
    // an empty value and a missing variable stay distinct.
    explicit PlatformOverride(const QString& platform) : m_saved(qEnvironmentVariableIsSet(kVariable))
    {
        if (m_saved)
            m_previous = qgetenv(kVariable);
        qputenv(kVariable, platform.toLocal8Bit());
    }
    ~PlatformOverride()
    {
        if (m_saved)
            qputenv(kVariable, m_previous);
        else
            qunsetenv(kVariable);
    }
    PlatformOverride(const PlatformOverride&) = delete;
    PlatformOverride& operator=(const PlatformOverride&) = delete;

private:
    static constexpr const char* kVariable = "QT_QPA_PLATFORM";
    bool m_saved;
    QByteArray m_previous;
};

} // namespace

int main(int argc, char* argv[])
{
    // Started by the launcher, which has handed over when another instance ran; claim() below finds
    // one that started meanwhile.
    CommandLine options;
    // Read before Qt is, so that help, the version and mistakes are answered without a display.
    if (const CommandLine::Verdict verdict = options.read(CommandLine::argumentsOf(argc, argv));
        verdict != CommandLine::Verdict::run)
        return options.answer(verdict);
    // Checked before the display test, so the settings print even where no display can be reached.
    if (options.parser.isSet(options.printPrefs))
        return printPrefsWithoutWindows(argc, argv);

    const PlatformChoice platform = PlatformChoice::forEnvironment(QProcessEnvironment::systemEnvironment());
    // The X11 check runs before any QApplication exists, so a failure is reported as a plain
    // message instead of an error from Qt's platform plugin.
    if (platform.needsX11) {
        if (const QString problem = Platform::x11Unreachable(); !problem.isEmpty()) {
            QTextStream(stderr) << "scrivio: cannot start: " << problem
                                << ". Scrivio needs an X11 display: an X11 session, or XWayland on a Wayland "
                                   "session.\n";
            return 1;
        }
    }
    // The application has to outlive the override's block, so it is made inside the block and held
    // in this pointer.
    std::unique_ptr<QApplication> made;
    {
        // QT_QPA_PLATFORM holds the chosen value only while the QApplication is constructed, which
        // is when Qt reads it.
        const PlatformOverride qtPlatform(platform.qtPlatform);
        made = std::make_unique<QApplication>(argc, argv);
    }
    QApplication& app = *made;
    setApplicationInfo();
    // The program lives in the tray, so closing its last window, such as settings, must not end
    // it.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!platform.note.isEmpty())
        Log::info(platform.note);

    // Previews and the self-check need the registered defaults, but neither claims the single
    // instance nor starts the delegate.
    if (options.parser.isSet(options.renderPreviews)) {
        Prefs::registerDefaults();
        const PreviewRenderer::Result rendered = PreviewRenderer::render(options.parser.value(options.renderPreviews));
        if (!rendered.error.isEmpty()) {
            QTextStream(stderr) << "scrivio: " << rendered.error << '\n';
            return 1;
        }
        return 0;
    }
    if (options.parser.isSet(options.uiTest)) {
        Prefs::registerDefaults();
        SelfCheck check(options.parser.value(options.uiTest));
        const int status = check.run();
        QTextStream(stdout) << "report: " << check.reportPath() << '\n';
        return status;
    }

    const QStringList urls = options.urls();
    SingleInstance instance;
    // The claim happens only after Qt is up and the test modes are ruled out, so those runs never
    // block a running instance.
    if (!instance.claim()) {
        // Another Scrivio started meanwhile, or this program was run without the launcher.
        return instance.forward(urls) ? 0 : 1;
    }

    // The socket path is passed only when this instance serves one; otherwise the string is empty.
    EarlyExit::install(instance.serves() ? instance.socketPath() : QString());
    const QuitOnSignal quitOnSignal;
    AppDelegate delegate(QApplication::arguments());
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::handleUrls);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);
    // launched() runs first, and the command line's URLs then take the same handleUrls path that
    // URLs forwarded by later launches take.
    delegate.launched();
    delegate.handleUrls(urls);
    const int status = app.exec();
    // Flushed after exec() returns, so changes made during the session reach the store before
    // exit.
    Prefs::flush();
    EarlyExit::disarm();
    return status;
}
