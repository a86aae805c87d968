#include "ui/capture/ScreenCapture.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Screens.h"
#include "core/capture/CaptureGeometry.h"
#include "core/capture/Pixelate.h"
#include "core/capture/PngEncoder.h"
#include "core/capture/ScreenshotFile.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"
#include "ui/toast/Toast.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace scrivio::ScreenCapture {

namespace {

void later(std::function<void(const QImage&)> done, QImage image)
{
    QTimer::singleShot(0, qApp, [done = std::move(done), image = std::move(image)] { done(image); });
}

void copyToClipboard(const QByteArray& png)
{
    // The encoded file itself, so that pasting does not encode the picture again.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

QScreen* display(quint32 displayID)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (Screens::displayID(screen) == displayID)
            return screen;
    }
    return nullptr;
}

QImage captureDisplay(QScreen* screen, const QList<quint64>& excludingWindows)
{
    if (!screen) {
        Log::info(QStringLiteral("screenshot error: no such display"));
        return {};
    }
    const double dpr = screen->devicePixelRatio();
    ScreenGrabber::Result result = Platform::instance().capture().grab(
        CaptureGeometry::displayPixels(screen->geometry(), dpr), excludingWindows, false);
    if (result.image.isNull()) {
        Log::info(QStringLiteral("screenshot error: ") + result.error);
        return {};
    }
    result.image.setDevicePixelRatio(dpr);
    return result.image;
}

void pixelatedRegion(const QRectF& globalRect, QScreen* screen, bool excludingApp,
                     std::function<void(const QImage&)> done)
{
    if (!screen) {
        Log::info(QStringLiteral("screenshot error: no such display"));
        later(std::move(done), {});
        return;
    }
    const double dpr = screen->devicePixelRatio();
    const CaptureGeometry::RegionSource source = CaptureGeometry::regionSource(globalRect, Screens::frame(screen), dpr);
    const QRect pixels = CaptureGeometry::devicePixels(source, screen->geometry(), dpr);
    const ScreenGrabber::Result result = Platform::instance().capture().grab(pixels, {}, excludingApp);
    if (result.image.isNull()) {
        Log::info(QStringLiteral("screenshot error: ") + result.error);
        later(std::move(done), {});
        return;
    }
    // About a millisecond for a region of a few hundred points: cheaper here than a thread's handover.
    QImage pixelated = Pixelate::pixelate(result.image, Pixelate::blockSize(globalRect.size(), dpr));
    pixelated.setDevicePixelRatio(dpr);
    later(std::move(done), std::move(pixelated));
}

PixelatedRegion pixelatedRegionService()
{
    return [](const QRectF& globalRect, quint32 displayID, bool excludingApp, std::function<void(const QImage&)> done) {
        pixelatedRegion(globalRect, display(displayID), excludingApp, std::move(done));
    };
}

void deliver(const QImage& image, bool save, const Clock& clock)
{
    const QByteArray png = PngEncoder::encode(image);
    if (png.isEmpty())
        return;
    if (!save) {
        copyToClipboard(png);
        Platform::instance().sounds().play(Sound::tink);
        Toast::show(QStringLiteral("Screenshot copied to clipboard"), QStringLiteral("doc.on.clipboard"));
        return;
    }
    const QString folder = ScreenshotFile::folder(Prefs::stringFor(Pref::screenshotFolder));
    const QString name =
        ScreenshotFile::name(QDateTime::fromMSecsSinceEpoch(std::llround(clock.wall() * 1000), Qt::UTC));
    if (const QString error = ScreenshotFile::write(folder, name, png); !error.isEmpty()) {
        Toast::show(QStringLiteral("Save failed: ") + error, Toast::warningSymbol);
        return;
    }
    if (Prefs::boolFor(Pref::screenshotToClipboard))
        copyToClipboard(png);
    Platform::instance().sounds().play(Sound::tink);
    Toast::show(QStringLiteral("Screenshot saved: ") + name, QStringLiteral("checkmark.circle"));
}

} // namespace scrivio::ScreenCapture
