#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace scrivio {

// The program's options, read both by the launcher (which knows only Qt Core and may run with no
// display) and by the program, so that both answer a command line the same way.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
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

    // What a command line asks for before anything else happens.
    enum class Verdict { run, help, version, misuse };

    CommandLine();

    // Reads the arguments, the program's path first.
    Verdict read(const QStringList& arguments);
    // Why the last read was misuse.
    QString mistake() const { return m_mistake; }
    // The URLs to handle, with a bare action word written as its scrivio:// URL.
    QStringList urls() const { return m_urls; }

    // Modes that run on their own, whether or not another Scrivio runs.
    bool runsAlone() const;
    // Modes that need no display.
    bool needsNoWindows() const;

    QString helpText() const;
    static QString versionText();
    static QString usageText();
    // Prints what a verdict other than run asks for (help or version to standard output, the
    // mistake and the usage to standard error) and returns the exit status.
    int answer(Verdict verdict) const;

    // The arguments as the process got them, before any application object exists.
    static QStringList argumentsOf(int argc, char* argv[]);

private:
    QList<QCommandLineOption> m_listed;
    QList<QCommandLineOption> m_qtOptions;
    QString m_mistake;
    QStringList m_urls;
};

} // namespace scrivio
