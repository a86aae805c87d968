// A desktop to take screenshots of, for bench/screenshot.sh: one window over the whole primary
// display showing what a screenshot might hold.
//
//   screenshot_desktop flat|text|noise|FILE.png
//       flat: one colour, which PNG compresses to almost nothing;
//       text: pages of text in several sizes and colours, as an editor or a browser shows;
//       noise: random pixels, which PNG can hardly compress;
//       FILE.png: that picture (scripts/readme-pictures.sh shows a slide with it).
// It prints "shown" once the window is on the screen and stays until killed. The window leaves the
// display's last row free: a window over a whole display counts as a screen locker, which our
// overlays stay below.

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QImage picture(const QString& kind, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (kind == u"noise") {
        QRandomGenerator random(7);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        return image;
    }
    image.fill(QColor(0xf4, 0xf1, 0xea));
    if (kind != u"text")
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QStringList words =
        QStringLiteral("the quick brown fox jumps over the lazy dog while presenters draw arrows on "
                       "slides and code listings scroll past in an editor with numbered lines")
            .split(u' ');
    int seed = 0;
    for (int column = 0; column < 2; ++column) {
        int y = 30;
        const int x = 40 + column * size.width() / 2;
        while (y < size.height() - 20) {
            const int pointSize = (seed % 7 == 0) ? 18 : 11;
            QFont font(QStringLiteral("DejaVu Sans"), pointSize, seed % 7 == 0 ? QFont::Bold : QFont::Normal);
            painter.setFont(font);
            painter.setPen(seed % 5 == 0 ? QColor(0x20, 0x50, 0xa0) : QColor(0x20, 0x20, 0x20));
            QString line;
            for (int w = 0; w < 12; ++w)
                line += words[(seed * 7 + w * 3) % words.size()] + u' ';
            painter.drawText(x, y, line);
            y += QFontMetrics(font).height() + 2;
            ++seed;
        }
    }
    return image;
}

class Desktop final : public QWidget {
public:
    explicit Desktop(QImage image) : m_image(std::move(image))
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    QImage m_image;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool file = kind.endsWith(u".png");
    if (kind != u"flat" && kind != u"text" && kind != u"noise" && !file) {
        std::fprintf(stderr, "usage: screenshot_desktop flat|text|noise|FILE.png\n");
        return 2;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry().adjusted(0, 0, 0, -1);
    const QImage image = file ? QImage(kind) : picture(kind, screen.size());
    if (image.isNull()) {
        std::fprintf(stderr, "screenshot_desktop: cannot read %s\n", argv[1]);
        return 1;
    }
    Desktop desktop(image);
    desktop.setGeometry(screen);
    desktop.show();
    QTimer::singleShot(500, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return app.exec();
}
