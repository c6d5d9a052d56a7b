// Renders the app's SVG icons to the PNG sizes of the hicolor icon theme, at
// build time: render_icons OUTDIR NAME=FILE.svg...
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Loads each NAME=FILE argument once and redraws the vector at every size rather than scaling a
// bitmap. Bad usage returns 2; the first read or write failure returns 1, leaving PNGs already
// saved in place.
int main(int argc, char **argv)
{
    // Must precede the QGuiApplication constructor, which picks the platform plugin; offscreen
    // needs no display server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: render_icons OUTDIR NAME=FILE.svg...\n");
        return 2;
    }
    const QDir out(args[1]);
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString name = args[i].section(QLatin1Char('='), 0, 0);
        // Takes everything after the first '=', so "a=b=c.svg" gives name "a" and path "b=c.svg".
        QSvgRenderer svg(args[i].section(QLatin1Char('='), 1));
        if (!svg.isValid()) {
            std::fprintf(stderr, "render_icons: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        for (const int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised pixels.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter, QRectF(0, 0, side, side));
            painter.end();
            // One arg() call replaces both %1 markers: 16 gives "16x16/apps".
            const QString folder = QStringLiteral("%1x%1/apps").arg(side);
            // mkpath also succeeds when the folder already exists, so reruns work.
            if (!out.mkpath(folder) || !image.save(out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png")))) {
                std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(name));
                return 1;
            }
        }
    }
    return 0;
}
