#include "app/Log.h"
#include "app/Prefs.h"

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

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption printPrefsOption(QStringLiteral("print-prefs"),
                                              QStringLiteral("Print every registered setting and its value."));
    parser.addOption(printPrefsOption);
    parser.process(app);

    Prefs::registerDefaults();
    if (parser.isSet(printPrefsOption)) {
        printPrefs();
        return 0;
    }
    Log::info(QStringLiteral("launched v") + QApplication::applicationVersion());
    printPrefs();
    return 0;
}
