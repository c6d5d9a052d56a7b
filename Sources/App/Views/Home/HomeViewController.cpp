#include "Views/Home/HomeViewController.h"

HomeViewController::HomeViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
{
}

QUrl HomeViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/HomeView.qml"));
}
