#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace scrivio {

// The program's options, read both by the launcher (which knows only Qt Core) and by the program.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption printPrefs{QStringLiteral("print-prefs"),
                                  QStringLiteral("Print every registered setting and its value.")};
    QCommandLineOption settings{QStringLiteral("settings"), QStringLiteral("Open the settings window after start-up.")};
    QCommandLineOption renderPreviews{
        QStringLiteral("render-previews"),
        QStringLiteral("Render pictures of the toolbar, the keystroke bubble, the timer pill and the settings window "
                       "into PNG files in DIR, then quit."),
        QStringLiteral("DIR")};
    QCommandLineOption uiTest{
        QStringLiteral("ui-test"),
        QStringLiteral("Check annotation mode and the toolbar on this display, write DIR/report.txt, then quit."),
        QStringLiteral("DIR")};

    CommandLine();

    // Modes that run on their own, whether or not another Scrivio runs.
    bool runsAlone() const;
    // Modes that need no display.
    bool needsNoWindows() const;

    // The arguments as the process got them, before any application object exists.
    static QStringList argumentsOf(int argc, char* argv[]);
};

} // namespace scrivio
