#include "Services/Image/JpegEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace {
// Formats Qt's JPEG writer takes without a colour table.
QImage writablePixels(const QImage &image)
{
    if (image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return image.convertToFormat(QImage::Format_RGB32);
    default:
        return image;
    }
}
} // namespace

QByteArray JpegEncoder::encode(const QImage &image, int quality)
{
    if (image.isNull())
        return QByteArray();
    const QImage pixels = writablePixels(image);
    // A second image over the same pixels carries none of the source's text keys
    // or colour space, so none can reach the file.
    QImage bare(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), pixels.format());
    // A new image takes its density from the screen (100 dpi with no screen at
    // all), which would make the same photo different bytes on different
    // machines, and in the app and the command line. Always 96 dpi.
    bare.setDotsPerMeterX(DotsPerMeter);
    bare.setDotsPerMeterY(DotsPerMeter);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(bare))
        return QByteArray();
    buffer.close();
    return bytes;
}
