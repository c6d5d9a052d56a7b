/*
 * Hands Qt Quick a square atlas size through two environment variables, then removes both when a
 * window's scene graph has initialized.
 */
#include "Bases/ImageAtlasSize.h"

#include <QByteArray>
#include <QQuickWindow>

namespace {
constexpr const char *Width = "QSG_ATLAS_WIDTH";
constexpr const char *Height = "QSG_ATLAS_HEIGHT";
} // namespace

bool ImageAtlasSize::useSmall()
{
    // One variable set by the user is enough to leave both untouched.
    if (qEnvironmentVariableIsSet(Width) || qEnvironmentVariableIsSet(Height))
        return false;
    qputenv(Width, QByteArray::number(Side));
    qputenv(Height, QByteArray::number(Side));
    return true;
}

void ImageAtlasSize::forgetOnceRead(QQuickWindow *window)
{
    QObject::connect(
        window, &QQuickWindow::sceneGraphInitialized, window,
        [] {
            qunsetenv(Width);
            qunsetenv(Height);
        },
        Qt::DirectConnection); // on the render thread, where Qt read them
}
