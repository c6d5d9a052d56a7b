/*
 * Produces shadow patches, blurred rounded rectangles in one colour, for ids of the form
 * corner/blur/colour. requestImage() parses and bounds the id, and render() draws the shape as an
 * alpha mask, blurs it along rows and then columns, and tints the result. The margin leaves room
 * for the blur around the shape, and the border is the part of each side outside the flat
 * two-pixel middle. Both come from the same deviation as the blur kernel, so the three must change
 * together.
 */
#include "Bases/ShadowImageProvider.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <vector>

namespace {
// A blur of 9 gives a sigma of about 3. A blur of 0 still gives about 0.3, which keeps the
// kernel's division by sigma valid.
double deviation(double blur)
{
    return (std::max(0.0, blur) + 1.0) / 3.3333;
}

// One pass of a separable Gaussian over the alpha values, along rows
// (stride 1) or columns (stride = width).
void blurPass(std::vector<float> &values, int width, int height, bool alongRows, const std::vector<float> &kernel)
{
    const int half = int(kernel.size() / 2);
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const int step = alongRows ? 1 : width;
    // Each line is copied first, because results written in place would otherwise feed into the
    // pixels after them.
    std::vector<float> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        float *start = values.data() + (alongRows ? size_t(l) * size_t(width) : size_t(l));
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = start[size_t(i) * size_t(step)];
        for (int i = 0; i < length; ++i) {
            float sum = 0;
            for (int k = -half; k <= half; ++k) {
                const int j = i + k;
                // Samples beyond the image count as zero alpha.
                if (j >= 0 && j < length)
                    sum += line[size_t(j)] * kernel[size_t(k + half)];
            }
            start[size_t(i) * size_t(step)] = sum;
        }
    }
}
} // namespace

ShadowImageProvider::ShadowImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

int ShadowImageProvider::margin(double blur)
{
    // For a blur of 9, three sigmas come to 9.00009, which rounds up to 10, and the extra pixel
    // makes 11.
    return int(std::ceil(3.0 * deviation(blur))) + 1;
}

int ShadowImageProvider::border(double corner, double blur)
{
    return int(std::ceil(std::max(0.0, corner))) + 2 * margin(blur);
}

QImage ShadowImageProvider::render(double corner, double blur, const QColor &color)
{
    const int m = margin(blur);
    const int b = border(corner, blur);
    // A rectangle just wide enough that its middle is flat: two borders and a
    // two-pixel stretch, less the margin on each side.
    const int side = 2 * b + 2;
    // With corner 12 and blur 9 the border is 12 + 22 = 34, the side 70, and the shape 48 wide,
    // starting at 11.
    const QRectF shape(m, m, side - 2 * m, side - 2 * m);

    QImage mask(side, side, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const double r = std::clamp(corner, 0.0, shape.width() / 2);
        painter.drawRoundedRect(shape, r, r);
    }

    std::vector<float> alpha(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < side; ++x)
            alpha[size_t(y) * size_t(side) + size_t(x)] = float(row[x]) / 255.0f;
    }
    const double sigma = deviation(blur);
    // The kernel reaches exactly as far as the margin, so the image edge does not cut the blur
    // off.
    const int half = m;
    std::vector<float> kernel(size_t(2 * half + 1));
    float total = 0;
    for (int k = -half; k <= half; ++k)
        total += kernel[size_t(k + half)] = float(std::exp(-double(k * k) / (2 * sigma * sigma)));
    // Scaled to sum to 1, so the flat middle keeps its full alpha.
    for (float &w : kernel)
        w /= total;
    blurPass(alpha, side, side, true, kernel);
    blurPass(alpha, side, side, false, kernel);

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    const QRgb base = color.rgba();
    for (int y = 0; y < side; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            // The colour's own alpha scales the mask: 0.5 with an alpha of 128 ends up as 64.
            const float a = std::clamp(alpha[size_t(y) * size_t(side) + size_t(x)], 0.0f, 1.0f) * float(qAlpha(base)) / 255.0f;
            row[x] = qPremultiply(qRgba(qRed(base), qGreen(base), qBlue(base), qRound(a * 255.0f)));
        }
    }
    return image;
}

QImage ShadowImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    QImage image;
    if (parts.size() == 3) {
        bool cornerOk = false, blurOk = false;
        const double corner = parts[0].toDouble(&cornerOk);
        const double blur = parts[1].toDouble(&blurOk);
        const QColor color = QColor::fromString(QLatin1Char('#') + parts[2]);
        // Bounded so a stray id cannot ask for a huge image.
        if (cornerOk && blurOk && color.isValid() && corner >= 0 && corner <= 512 && blur >= 0 && blur <= 256)
            image = render(corner, blur, color);
    }
    // A rejected id leaves a null image, reported as 0 by 0.
    if (size)
        *size = image.size();
    return image;
}
