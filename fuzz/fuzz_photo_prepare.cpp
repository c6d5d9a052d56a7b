// A picked photo file, prepared as a pick prepares it: header read, decoded
// scaled into the upload box, turned upright, encoded as a JPEG data URL, and
// cut into a thumbnail. Every format Qt reads is in play (its own and the
// image-format plugins: JPEG, GIF, WebP, TIFF, SVG, ICO, ...), detected from
// the content as it is for a picked file. A prepared photo must hold what its
// header promised: the upload JPEG at exactly the fitted size of the upright
// picture, a square thumbnail of the right side.
//
// The app decodes under a QGuiApplication (an SVG with text needs the font
// database), so this target makes one too, on the offscreen platform.

#include "FuzzSupport.h"

#include "Services/Image/ImageFit.h"
#include "Services/Image/PhotoPreparation.h"
#include "Services/Image/PhotoThumbnail.h"
#include "Services/Image/PickedImageReader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

namespace {
// The upload box of the shipped configuration, and a small one that makes
// every picture go through scaled decoding.
constexpr QSize configuredBox(1568, 1568);
constexpr QSize smallBox(40, 30);
const QLatin1StringView dataUrlPrefix("data:image/jpeg;base64,");

void guiApplication()
{
    static int argc = 1;
    static char name[] = "quillora-fuzz";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
    // The app keeps Qt's limit of 128 MB for one decoded picture. Here it is
    // 16 MB (2048 x 2048 in 32 bits): a 45-byte GIF can claim a 100 MB canvas,
    // and with every line of the scaling code instrumented such a picture
    // takes longer than the fuzzer's timeout (about 1.5 s in a release build).
    // Scaled decoding still reaches pictures of any size the app accepts.
    QImageReader::setAllocationLimit(16);
}

const QString &pickedPath()
{
    // No suffix: the format is found from the content.
    static const QString path = QDir(Fuzz::scratchFolder()).filePath(QStringLiteral("picked"));
    return path;
}

// True when a photo was prepared for the box.
bool prepareInto(const QString &path, const QSize &upright, const QSize &box)
{
    const std::optional<PhotoModel> photo = PhotoPreparation::prepare(path, box.width(), box.height());
    if (!photo)
        return false;
    Fuzz::check(photo->source == path, "the photo forgot its file");
    Fuzz::check(!photo->id.isNull(), "a photo without an id");

    const int side = PhotoThumbnail::sideFor(upright);
    Fuzz::check(photo->thumbnail.width() == side && photo->thumbnail.height() == side,
                "the thumbnail is not the square its photo calls for");

    const QString url = photo->link.url();
    Fuzz::check(url.startsWith(dataUrlPrefix), "the upload form is not a JPEG data URL");
    const QByteArray jpeg = QByteArray::fromBase64(url.sliced(dataUrlPrefix.size()).toLatin1());
    QImage uploaded;
    Fuzz::check(uploaded.loadFromData(jpeg, "JPEG"), "the upload JPEG does not decode");
    const std::optional<QSize> fitted = ImageFit::fittedPixelSize(upright, box.width(), box.height());
    Fuzz::check(fitted.has_value(), "a photo was prepared for a box it does not fit");
    Fuzz::check(uploaded.size() == *fitted, "the upload JPEG is not the fitted size");
    return true;
}
} // namespace

// fontconfig, which the font database loads for an SVG with text, keeps its
// configuration in memory it never frees; LeakSanitizer reports that at exit.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    guiApplication();
    const QString &path = pickedPath();
    {
        QFile file(path);
        Fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the picked file");
        Fuzz::check(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
                    "cannot write the picked file");
    }

    QSize upright;
    {
        const PickedImageReader header(path);
        if (!header.isReadable()) {
            Fuzz::check(!PhotoPreparation::prepare(path, configuredBox.width(), configuredBox.height()),
                        "a picture whose header does not read was prepared");
            return 0;
        }
        upright = header.size();
        Fuzz::check(!upright.isEmpty(), "a readable picture without pixels");
    }
    if (prepareInto(path, upright, configuredBox))
        prepareInto(path, upright, smallBox);
    return 0;
}
