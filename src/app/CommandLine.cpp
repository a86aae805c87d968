#include "app/CommandLine.h"

namespace scrivio {

CommandLine::CommandLine()
{
    parser.setApplicationDescription(QStringLiteral("A presenter's toolkit: drawing over the screen and more."));
    parser.addOption(printPrefs);
    parser.addOption(settings);
    parser.addOption(renderPreviews);
    parser.addOption(uiTest);
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("scrivio:// URLs to handle."),
                                 QStringLiteral("[url...]"));
}

bool CommandLine::runsAlone() const
{
    return needsNoWindows() || parser.isSet(renderPreviews) || parser.isSet(uiTest);
}

bool CommandLine::needsNoWindows() const
{
    return parser.isSet(help) || parser.isSet(version) || parser.isSet(printPrefs);
}

QStringList CommandLine::argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace scrivio
