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
#include <QThreadPool>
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

// A screenshot on its way to the user.
struct Delivery {
    bool save = false;
    QString folder;
    QString name; // the file name asked for, then the one it got
    bool alsoCopy = false;
    QByteArray png;
    QString error;
};

// The clipboard, the sound and the toast belong to the main thread.
void finish(const Delivery& delivery)
{
    if (delivery.png.isEmpty())
        return;
    if (!delivery.save) {
        copyToClipboard(delivery.png);
        Platform::instance().sounds().play(Sound::tink);
        Toast::show(QStringLiteral("Screenshot copied to clipboard"), QStringLiteral("doc.on.clipboard"));
        return;
    }
    if (!delivery.error.isEmpty()) {
        Toast::show(QStringLiteral("Save failed: ") + delivery.error, Toast::warningSymbol);
        return;
    }
    if (delivery.alsoCopy)
        copyToClipboard(delivery.png);
    Platform::instance().sounds().play(Sound::tink);
    Toast::show(QStringLiteral("Screenshot saved: ") + delivery.name, QStringLiteral("checkmark.circle"));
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

QImage captureDisplay(QScreen* screen, const QList<quint64>& excludingWindows, bool excludingApp)
{
    if (!screen) {
        Log::info(QStringLiteral("screenshot error: no such display"));
        return {};
    }
    const double dpr = screen->devicePixelRatio();
    ScreenGrabber::Result result = Platform::instance().capture().grab(
        CaptureGeometry::displayPixels(screen->geometry(), dpr), excludingWindows, excludingApp);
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
    // What the user asked for is settled now; the encoding (tens of milliseconds for a display, far
    // more for a busy one) and the write happen on a worker, so that drawing goes on meanwhile.
    Delivery delivery;
    delivery.save = save;
    if (save) {
        delivery.folder = ScreenshotFile::folder(Prefs::stringFor(Pref::screenshotFolder));
        delivery.name =
            ScreenshotFile::name(QDateTime::fromMSecsSinceEpoch(std::llround(clock.wall() * 1000), Qt::UTC));
        delivery.alsoCopy = Prefs::boolFor(Pref::screenshotToClipboard);
    }
    QThreadPool::globalInstance()->start([image, delivery]() mutable {
        delivery.png = PngEncoder::encode(image);
        if (!delivery.png.isEmpty() && delivery.save) {
            const ScreenshotFile::Saved saved = ScreenshotFile::save(delivery.folder, delivery.name, delivery.png);
            delivery.name = saved.name;
            delivery.error = saved.error;
        }
        QMetaObject::invokeMethod(
            qApp, [delivery] { finish(delivery); }, Qt::QueuedConnection);
    });
}

} // namespace scrivio::ScreenCapture
