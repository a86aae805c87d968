/*
 * Parses the command line with QCommandLineParser and turns it into a Verdict and a list of URLs.
 * The listed options appear in the help text. Qt's own options are declared hidden, so they parse
 * without counting as misuse. read() must run before runsAlone, needsNoWindows or answer, because
 * these query the parser's state from that call. answer prints help, the version or the mistake,
 * and returns the exit code.
 */
#include "app/CommandLine.h"

#include "core/EnumTable.h"
#include "core/hotkeys/HotKeyAction.h"

#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace scrivio {

namespace {

constexpr QStringView kSettingsWord = u"settings";
constexpr int kNameColumn = 26;

bool isActionWord(const QString& word)
{
    // A word counts only if it is the settings word or the raw name of a HotKeyAction case.
    return word == kSettingsWord || fromRaw<HotKeyAction>(word).has_value();
}

// Qt's own options (-platform, -display…), which the application object takes out of the command
// line itself: known here so that they are not mistaken for misuse.
QList<QCommandLineOption> qtOptions()
{
    QList<QCommandLineOption> options;
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "name", "title",
                             "visual", "geometry", "style", "stylesheet"}) {
        // Giving each option a value name makes "-platform xcb" consume "xcb". Otherwise "xcb"
        // would be left as a positional argument and rejected as neither an action nor a URL.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options.append(option);
    }
    // These are plain flags and take no value.
    for (const char* name : {"reverse", "nograb", "dograb", "sync", "widgetcount"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options.append(option);
    }
    return options;
}

QString row(const QString& names, const QString& description)
{
    // Example: "--help" becomes "  --help" (8 characters) and is padded with 18 spaces to column
    // 26. A 30-character line instead ends, and the description starts on a new line indented 26
    // spaces.
    QString line = QStringLiteral("  ") + names;
    // A name too long for its column puts the description on a line of its own.
    if (line.size() < kNameColumn)
        line += QString(kNameColumn - line.size(), QLatin1Char(' '));
    else
        line += QLatin1Char('\n') + QString(kNameColumn, QLatin1Char(' '));
    line += description;
    line += QLatin1Char('\n');
    return line;
}

// One-letter names get one dash: names {"h", "help"} with value name "file" give "-h, --help
// file".
QString namesOf(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) {
        text += QLatin1Char(' ');
        text += option.valueName();
    }
    return text;
}

} // namespace

CommandLine::CommandLine() : m_qtOptions(qtOptions())
{
    // Qt's options are words after one dash ("-platform xcb"); ours have two.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // m_listed is kept apart so the help text lists only these options, never Qt's.
    m_listed = {help, version, printPrefs, settings, renderPreviews, uiTest};
    parser.addOptions(m_listed);
    parser.addOptions(m_qtOptions);
}

CommandLine::Verdict CommandLine::read(const QStringList& arguments)
{
    // Clearing here means a second read carries nothing over from the first.
    m_mistake.clear();
    m_urls.clear();
    if (!parser.parse(arguments)) {
        m_mistake = parser.errorText();
        return Verdict::misuse;
    }
    for (const QString& argument : parser.positionalArguments()) {
        if (argument.contains(u':')) {
            m_urls.append(argument);
        } else if (isActionWord(argument)) {
            m_urls.append(QStringLiteral("scrivio://") + argument);
        } else {
            m_mistake = QStringLiteral("'%1' is neither an action nor a URL.").arg(argument);
            return Verdict::misuse;
        }
    }
    // Positional arguments are checked first, so "--help foo" is misuse. Help wins when both help
    // and version are given.
    if (parser.isSet(help))
        return Verdict::help;
    if (parser.isSet(version))
        return Verdict::version;
    return Verdict::run;
}

bool CommandLine::runsAlone() const
{
    return needsNoWindows() || parser.isSet(renderPreviews) || parser.isSet(uiTest);
}

bool CommandLine::needsNoWindows() const
{
    return parser.isSet(help) || parser.isSet(version) || parser.isSet(printPrefs);
}

QString CommandLine::usageText()
{
    return QStringLiteral("Usage: scrivio [OPTION...] [ACTION | URL...]\n");
}

QString CommandLine::versionText()
{
    // The version is joined to the literal at compile time, so SCRIVIO_VERSION must be a string
    // literal.
    return QStringLiteral("Scrivio " SCRIVIO_VERSION "\n");
}

QString CommandLine::helpText() const
{
    QString text = usageText();
    text += QStringLiteral("A presenter's toolkit: drawing over the screen and more.\n\n"
                           "When Scrivio runs already, the actions and URLs go to it and this command exits; a\n"
                           "command with neither opens its settings window. Otherwise Scrivio starts and then\n"
                           "handles them.\n\nOptions:\n");
    for (const QCommandLineOption& option : m_listed)
        text += row(namesOf(option), option.description());
    text += QStringLiteral("\nActions (scrivio ACTION is the same as scrivio scrivio://ACTION):\n");
    for (const auto& action : enumCases<HotKeyAction>())
        text += row(QString::fromUtf16(action.raw), QString::fromUtf16(action.label));
    // Settings is not a HotKeyAction case, so its row is added after the loop.
    text += row(kSettingsWord.toString(), QStringLiteral("Settings window"));
    return text;
}

int CommandLine::answer(Verdict verdict) const
{
    switch (verdict) {
    case Verdict::help:
        QTextStream(stdout) << helpText();
        return 0;
    case Verdict::version:
        QTextStream(stdout) << versionText();
        return 0;
    case Verdict::misuse:
        // Misuse exits with 2; help, version and run return 0, and run prints nothing.
        QTextStream(stderr) << "scrivio: " << m_mistake << '\n'
                            << usageText() << "Try 'scrivio --help' for the options and actions.\n";
        return 2;
    case Verdict::run:
        break;
    }
    return 0;
}

QStringList CommandLine::argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    // The program name in argv[0] is kept, and each argument is decoded in the local 8-bit
    // encoding.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace scrivio
