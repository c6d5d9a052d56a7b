#pragma once

#include <QQuickImageProvider>

// Serves image://assets/<name>: the app's own picture qrc:/images/<name>.svg,
// drawn straight at the size asked for (the Image's sourceSize, in device
// pixels) with its proportions kept: fitted inside that size, or covering it
// with "?crop" after the name. No size asked: the picture's own.
//
// Qt Quick reads a picture file through Qt's image plugins, and the first file
// an Image reads makes it load every image plugin there is (with libtiff,
// libwebp and the rest), to learn which file suffixes exist. Drawing the app's
// pictures here keeps all of that out of the process.
class AssetImageProvider final : public QQuickImageProvider
{
public:
    AssetImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The picture for an id, or a null image for a name that is not one of the
    // app's pictures. `naturalSize` receives the picture's own size.
    [[nodiscard]] static QImage render(const QString &id, const QSize &requestedSize, QSize *naturalSize = nullptr);

    // Starts drawing a picture on a worker thread, for a request expected
    // soon (the splash's, while the window's QML loads). The request for
    // exactly that id and size takes it, waiting for it if need be; any other
    // request for the id drops it. One picture ahead at a time.
    static void drawAhead(const QString &id, const QSize &requestedSize);
    // How many requests in this process a picture drawn ahead has served.
    [[nodiscard]] static int picturesTakenAhead();
};
