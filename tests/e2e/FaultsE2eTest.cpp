#include "E2eSupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace scrivio::e2e {
namespace {

const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kBackdrop(0x30, 0x50, 0xA0);
const QColor kGreen(0x20, 0xA0, 0x40);

QString settingsPath(const App& app)
{
    return app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void startAnnotating(App& app)
{
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard(app); }, 5s)) << "the annotation session has the keyboard";
}

TEST(FaultsE2eTest, FiveLaunchesAtOnceLeaveOneProgram)
{
    App app; // its private folders, shared by the five
    std::array<std::unique_ptr<QProcess>, 5> launches;
    for (auto& launch : launches) {
        launch = std::make_unique<QProcess>();
        launch->setProcessEnvironment(app.environment());
        launch->setProgram(programPath());
    }
    for (auto& launch : launches)
        launch->start();
    const auto running = [&] {
        int count = 0;
        for (const auto& launch : launches)
            count += launch->state() != QProcess::NotRunning ? 1 : 0;
        return count;
    };
    QByteArray output[5];
    const auto launched = [&] {
        int count = 0;
        for (std::size_t i = 0; i < launches.size(); ++i) {
            output[i] += launches[i]->readAllStandardOutput();
            count += output[i].contains("[Quelvix] launched v") ? 1 : 0;
        }
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { return running() == 1 && launched() == 1; }, 15s))
        << running() << " running, " << launched() << " launched";
    for (const auto& launch : launches) {
        if (launch->state() != QProcess::NotRunning)
            continue;
        EXPECT_EQ(launch->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(launch->exitCode(), 0) << "each later launch handed over: "
                                         << launch->readAllStandardError().toStdString();
    }
    for (auto& launch : launches) {
        if (launch->state() == QProcess::NotRunning)
            continue;
        // Still the one, and still taking what later launches bring.
        EXPECT_EQ(app.runAgain({QStringLiteral("scrivio://last")}), 0);
        QByteArray later;
        EXPECT_TRUE(waitUntil([&] {
            later += launch->readAllStandardOutput();
            return later.contains("unknown url action: last");
        }));
        launch->terminate();
        launch->waitForFinished(3000);
    }
}

} // namespace
} // namespace scrivio::e2e
