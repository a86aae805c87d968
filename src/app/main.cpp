#include "app/AppDelegate.h"
#include "app/PlatformChoice.h"
#include "app/SingleInstance.h"
#include "app/selfcheck/PreviewRenderer.h"
#include "app/selfcheck/SelfCheck.h"
#include "core/Log.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>
#include <optional>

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

struct Options {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption printPrefs{QStringLiteral("print-prefs"),
                                  QStringLiteral("Print every registered setting and its value.")};
    QCommandLineOption settings{QStringLiteral("settings"), QStringLiteral("Open the settings window after start-up.")};
    QCommandLineOption renderPreviews{
        QStringLiteral("render-previews"),
        QStringLiteral("Render pictures of the toolbar into PNG files in DIR, then quit."), QStringLiteral("DIR")};
    QCommandLineOption uiTest{
        QStringLiteral("ui-test"),
        QStringLiteral("Check annotation mode and the toolbar on this display, write DIR/report.txt, then quit."),
        QStringLiteral("DIR")};

    Options()
    {
        parser.setApplicationDescription(QStringLiteral("A presenter's toolkit: drawing over the screen and more."));
        parser.addOption(printPrefs);
        parser.addOption(settings);
        parser.addOption(renderPreviews);
        parser.addOption(uiTest);
        parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("scrivio:// URLs to handle."),
                                     QStringLiteral("[url...]"));
    }

    // Modes that run on their own, without the running instance.
    bool runsAlone() const
    {
        return parser.isSet(help) || parser.isSet(version) || parser.isSet(printPrefs) ||
               parser.isSet(renderPreviews) || parser.isSet(uiTest);
    }
    // Modes that need no display.
    bool needsNoWindows() const { return parser.isSet(help) || parser.isSet(version) || parser.isSet(printPrefs); }
};

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void setApplicationInfo()
{
    QCoreApplication::setApplicationName(QStringLiteral("Scrivio"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SCRIVIO_VERSION));
}

int runWithoutWindows(int argc, char* argv[], Options& options)
{
    QCoreApplication app(argc, argv);
    setApplicationInfo();
    options.parser.process(app); // help and version end the program here
    Prefs::registerDefaults();
    printPrefs();
    return 0;
}

// Qt reads its platform from the environment while the application object is made; programs started
// later from here (a browser, a file manager) get the environment the user gave.
class PlatformOverride {
public:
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
    Options options;
    // Qt's own options (-platform, -display…) are not known before Qt takes them out: a command line
    // with them is read again once the application object exists.
    const bool parsed = options.parser.parse(argumentsOf(argc, argv));
    if (parsed && options.needsNoWindows())
        return runWithoutWindows(argc, argv, options);
    // A later launch hands over before it makes an application object, which costs tens of
    // milliseconds and a display connection it would never use.
    if (parsed && !options.runsAlone()) {
        if (const std::optional<bool> handed = SingleInstance::handOver(options.parser.positionalArguments()))
            return *handed ? 0 : 1;
    }

    const PlatformChoice platform = PlatformChoice::forEnvironment(QProcessEnvironment::systemEnvironment());
    if (platform.needsX11) {
        if (const QString problem = Platform::x11Unreachable(); !problem.isEmpty()) {
            QTextStream(stderr) << "scrivio: cannot start: " << problem
                                << ". Scrivio needs an X11 display: an X11 session, or XWayland on a Wayland "
                                   "session.\n";
            return 1;
        }
    }
    std::unique_ptr<QApplication> made;
    {
        const PlatformOverride qtPlatform(platform.qtPlatform);
        made = std::make_unique<QApplication>(argc, argv);
    }
    QApplication& app = *made;
    setApplicationInfo();
    QApplication::setQuitOnLastWindowClosed(false);
    options.parser.process(app); // help, version and mistakes end the program here
    if (options.parser.isSet(options.printPrefs)) {
        Prefs::registerDefaults();
        printPrefs();
        return 0;
    }
    if (!platform.note.isEmpty())
        Log::info(platform.note);

    if (options.parser.isSet(options.renderPreviews)) {
        Prefs::registerDefaults();
        const PreviewRenderer::Result rendered =
            PreviewRenderer::renderToolbar(options.parser.value(options.renderPreviews));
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

    const QStringList urls = options.parser.positionalArguments();
    SingleInstance instance;
    if (!instance.claim()) {
        // Another Scrivio started while this one was making its application object.
        return instance.forward(urls) ? 0 : 1;
    }

    AppDelegate delegate(QApplication::arguments());
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::handleUrls);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);
    delegate.launched();
    delegate.handleUrls(urls);
    return app.exec();
}
