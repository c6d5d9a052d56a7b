#pragma once

#include <QQuickImageProvider>

// Serves image://shadow/<corner>/<blur>/<color>: the soft shadow of a rounded
// rectangle whose corners have radius <corner> pixels, blurred as a Gaussian of
// radius <blur> pixels (deviation (blur + 1) / 3.3333, as Qt's DropShadow
// uses), in <color> (aarrggbb, hex digits without '#', which would end a URL). The image is a nine-patch: a BorderImage
// with borders of border(corner, blur) on every side, laid `margin(blur)`
// beyond the rectangle on every side, draws the shadow of a rectangle of any
// size. One small image per look replaces an offscreen layer per item, and it
// draws the same with every scene graph backend.
class ShadowImageProvider final : public QQuickImageProvider
{
public:
    ShadowImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // How far the shadow reaches beyond the rectangle.
    static int margin(double blur);
    // The nine-patch border of the image.
    static int border(double corner, double blur);
    // The shadow image itself, for tests.
    static QImage render(double corner, double blur, const QColor &color);
};
