/*
 * Feeds argument lists through CommandLine::read and checks the verdict it returns, the URLs it
 * collects for a run and the wording of its mistake for misuse, then checks the help text. Each
 * case gets a fresh CommandLine, and urls() and mistake() are compared only for the verdict they
 * belong to. The table shows the precedence read keeps: any misuse beats help, help beats version,
 * version beats actions, and Qt's own options are passed over without complaint.
 */
#include "app/CommandLine.h"

#include "core/EnumTable.h"
#include "core/hotkeys/HotKeyAction.h"

#include <gtest/gtest.h>

namespace scrivio {
namespace {

using Verdict = CommandLine::Verdict;

TEST(CommandLineTest, ReadsOptionsActionsAndMistakes)
{
    // One row per command line; urls is compared only when verdict is run, and mistake only when
    // it is misuse, where it need only be a substring of the full message.
    const struct {
        QStringList arguments; // after the program's path
        Verdict verdict;
        QStringList urls;    // for run
        const char* mistake; // a part of it, for misuse
    } cases[] = {
        {{}, Verdict::run, {}, ""},
        {{QStringLiteral("annotate")}, Verdict::run, {QStringLiteral("scrivio://annotate")}, ""},
        {{QStringLiteral("settings"), QStringLiteral("zoomFullScreen")},
         Verdict::run,
         {QStringLiteral("scrivio://settings"), QStringLiteral("scrivio://zoomFullScreen")},
         ""},
        // URLs pass as they are, a foreign scheme too: the running program decides what they mean.
        {{QStringLiteral("scrivio://bogus"), QStringLiteral("other://timer"), QStringLiteral("timer")},
         Verdict::run,
         {QStringLiteral("scrivio://bogus"), QStringLiteral("other://timer"), QStringLiteral("scrivio://timer")},
         ""},
        // Action words are case-sensitive, as in URLs.
        {{QStringLiteral("Annotate")}, Verdict::misuse, {}, "'Annotate' is neither an action nor a URL"},
        {{QStringLiteral("annotate"), QStringLiteral("frobnicate")}, Verdict::misuse, {}, "'frobnicate'"},
        {{QString()}, Verdict::misuse, {}, "'' is neither"},
        {{QStringLiteral("--frobnicate")}, Verdict::misuse, {}, "Unknown option 'frobnicate'"},
        {{QStringLiteral("-x")}, Verdict::misuse, {}, "Unknown option 'x'"},
        {{QStringLiteral("--ui-test")}, Verdict::misuse, {}, "Missing value after '--ui-test'"},
        // A mistake anywhere outweighs help: the user learns what was wrong.
        {{QStringLiteral("--help"), QStringLiteral("--frobnicate")}, Verdict::misuse, {}, "frobnicate"},
        {{QStringLiteral("--help"), QStringLiteral("nothing")}, Verdict::misuse, {}, "'nothing'"},
        {{QStringLiteral("--help")}, Verdict::help, {}, ""},
        {{QStringLiteral("-h")}, Verdict::help, {}, ""},
        {{QStringLiteral("--version"), QStringLiteral("--help")}, Verdict::help, {}, ""},
        {{QStringLiteral("-v")}, Verdict::version, {}, ""},
        {{QStringLiteral("--version"), QStringLiteral("annotate")}, Verdict::version, {}, ""},
        // Qt's own options belong to the application object, not to misuse.
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-reverse"), QStringLiteral("timer")},
         Verdict::run,
         {QStringLiteral("scrivio://timer")},
         ""},
        {{QStringLiteral("--settings"), QStringLiteral("-style=fusion")}, Verdict::run, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        CommandLine commandLine;
        const Verdict verdict = commandLine.read(QStringList{QStringLiteral("scrivio")} + c.arguments);
        // The mistake text is printed on failure to show why read chose another verdict, even for
        // rows that expect no misuse.
        EXPECT_EQ(verdict, c.verdict) << commandLine.mistake().toStdString();
        if (c.verdict == Verdict::run) {
            EXPECT_EQ(commandLine.urls(), c.urls);
        }
        if (c.verdict == Verdict::misuse) {
            EXPECT_TRUE(commandLine.mistake().contains(QString::fromUtf8(c.mistake)))
                << commandLine.mistake().toStdString();
        }
    }
}

TEST(CommandLineTest, HelpListsEveryOptionAndAction)
{
    const CommandLine commandLine;
    const QString help = commandLine.helpText();
    // The help text must open with the usage text and then name each option, with its value
    // placeholder where it takes one, such as "--ui-test DIR".
    EXPECT_TRUE(help.startsWith(CommandLine::usageText()));
    for (const char* option :
         {"-h, --help", "-v, --version", "--print-prefs", "--settings", "--render-previews DIR", "--ui-test DIR"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;
    // Each case from enumCases must start its own line, indented by two spaces and followed by a
    // space, so a raw value that only appears inside another word does not count as listed.
    for (const auto& action : enumCases<HotKeyAction>())
        EXPECT_TRUE(help.contains(QString(QStringLiteral("\n  ") + QString::fromUtf16(action.raw) + QLatin1Char(' '))))
            << QString::fromUtf16(action.raw).toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("\n  settings ")));
    EXPECT_FALSE(help.contains(QStringLiteral("platform"))) << "Qt's options are Qt's to document";
}

} // namespace
} // namespace scrivio
