// Writes the seeds that are not plain text files: pictures in every format
// Qt writes (a JPEG with an EXIF orientation among them), SNTP replies, and
// the value of each JSON key of the configuration fixtures as a seed of its
// own for the configuration model decoders.
//
//   quillora_fuzz_seeds <corpus folder> <configuration document>...

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtEndian>

#include <cstdio>

namespace {
bool failed = false;

void save(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        failed = true;
    }
}

// A picture with edges, a gradient and some transparency, so that every
// encoder has something to do.
QImage picture(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xff,
                                       x < size.width() / 8 ? 128 : 255));
    }
    return image;
}

QByteArray encoded(const QImage &image, const QByteArray &format, int quality = -1,
                   QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone,
                   bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setTransformation(transformation);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return {};
    return bytes;
}

void writePictures(const QString &folder)
{
    const QImage small = picture(QSize(48, 32));
    const QImage photo = picture(QSize(320, 240)).convertToFormat(QImage::Format_RGB32);
    int written = 0;
    const auto add = [&](const QString &name, const QByteArray &bytes) {
        if (bytes.isEmpty())
            return; // a format this Qt does not write
        save(folder, name, bytes);
        ++written;
    };
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        if (format == "jpg" || format == "jpeg" || format == "tif" || format == "svg" || format == "svgz")
            continue; // written once below, or not a bitmap format
        add(QStringLiteral("small.%1").arg(QString::fromLatin1(format)), encoded(small, format));
    }
    add(QStringLiteral("photo.jpeg"), encoded(photo, "jpeg", 90));
    add(QStringLiteral("photo-progressive.jpeg"), encoded(photo, "jpeg", 75, QImageIOHandler::TransformationNone, true));
    add(QStringLiteral("photo-rotated.jpeg"), encoded(photo, "jpeg", 80, QImageIOHandler::TransformationRotate90));
    add(QStringLiteral("small-mirrored.jpeg"), encoded(small.convertToFormat(QImage::Format_RGB32), "jpeg", 60,
                                                      QImageIOHandler::TransformationMirror));
    add(QStringLiteral("gray.jpeg"), encoded(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg", 70));
    add(QStringLiteral("small.tiff"), encoded(small, "tiff"));
    add(QStringLiteral("photo.png"), encoded(photo, "png"));
    add(QStringLiteral("indexed.png"), encoded(small.convertToFormat(QImage::Format_Indexed8), "png"));
    // Qt reads GIF but does not write it: one pixel, two colours, by hand.
    add(QStringLiteral("pixel.gif"), QByteArray::fromHex("474946383961" "01000100" "800000" // header, 1x1, table of 2
                                                         "000000" "ffffff"
                                                         "21f904" "0100000000"     // transparency
                                                         "2c00000000010001000002" // image descriptor, LZW minimum 2
                                                         "024401" "00" "3b"));
    // An SVG of our own, text included.
    add(QStringLiteral("text.svg"),
        QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"40\">"
                          "<rect x=\"2\" y=\"2\" width=\"60\" height=\"36\" fill=\"#3a7\"/>"
                          "<text x=\"6\" y=\"26\" font-size=\"14\">Hi!</text></svg>"));
    std::printf("%d pictures\n", written);
}

// A reply as a server sends it, followed by the bytes the fuzz target reads
// from the end of its input: the round trip, the local send time, a stamp of
// another request, and 1 for "echo our stamp".
QByteArray sntpSeed(quint8 first, quint8 stratum, quint64 receive, quint64 transmit, const char *referenceId)
{
    QByteArray packet(48, '\0');
    packet[0] = char(first);
    packet[1] = char(stratum);
    packet[2] = 6;            // poll
    packet[3] = char(0xec);   // precision
    packet.replace(12, 4, QByteArray(referenceId, 4));
    qToBigEndian<quint64>(0xe9b1c4a000000000ull, packet.data() + 16); // reference time
    qToBigEndian<quint64>(0xe9b1c4b112345678ull, packet.data() + 24); // originate: our stamp
    qToBigEndian<quint64>(receive, packet.data() + 32);
    qToBigEndian<quint64>(transmit, packet.data() + 40);
    QByteArray tail(21, '\0');
    tail[0] = 0x10;  // round trip, low bytes
    tail[6] = 0x42;  // local send time
    tail[14] = 0x7f; // another stamp
    return packet + tail + QByteArray(1, '\x01');
}

void writeSntpReplies(const QString &folder)
{
    save(folder, QStringLiteral("reply-v4"), sntpSeed(0x24, 2, 0xe9b1c4b1a0000000ull, 0xe9b1c4b1a0100000ull, "GPS\0"));
    save(folder, QStringLiteral("reply-v3"), sntpSeed(0x1c, 1, 0xe9b1c4b1a0000000ull, 0xe9b1c4b1a0000001ull, "PPS\0"));
    save(folder, QStringLiteral("reply-era1"), sntpSeed(0x24, 3, 0x0000000500000000ull, 0x0000000580000000ull, "\x0a\0\0\x01"));
    save(folder, QStringLiteral("kiss-rate"), sntpSeed(0x24, 0, 0, 0, "RATE"));
    save(folder, QStringLiteral("unsynchronised"), sntpSeed(0xe4, 16, 0xe9b1c4b1a0000000ull, 0xe9b1c4b1a0000000ull, "INIT"));
}

// Each JSON-valued entry of a configuration document, as the text a key holds.
void writeConfigValues(const QString &folder, const QStringList &documents)
{
    int written = 0;
    for (const QString &path : documents) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            failed = true;
            continue;
        }
        const QJsonObject entries = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("entries")).toObject();
        const QString base = QFileInfo(path).completeBaseName();
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
            const QByteArray text = it.value().toString().toUtf8();
            const QByteArray trimmed = text.trimmed();
            if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
                save(folder, QStringLiteral("%1-%2.json").arg(base, it.key()), text);
                ++written;
            }
        }
    }
    std::printf("%d configuration values\n", written);
}
} // namespace

int main(int argc, char **argv)
{
    // Encoders need no display; the SVG plugin is only read, never written.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: quillora_fuzz_seeds <corpus folder> <configuration document>...\n");
        return 2;
    }
    const QDir corpus(arguments.at(1));
    writePictures(corpus.filePath(QStringLiteral("fuzz_photo_prepare")));
    writeSntpReplies(corpus.filePath(QStringLiteral("fuzz_sntp_packet")));
    writeConfigValues(corpus.filePath(QStringLiteral("fuzz_config_models")), arguments.mid(2));
    return failed ? 1 : 0;
}
