#include "Views/Root/RootViewController.h"

RootViewController::RootViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
{
}

QUrl RootViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/RootView.qml"));
}
