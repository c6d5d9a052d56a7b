/*
 * Shows a file dialog for images without blocking and reports the selection through a callback;
 * the dialog frees itself once closed.
 */
#include "Platform/Widgets/PhotoFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QWindow>

bool PhotoFileDialog::isAvailable()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

void PhotoFileDialog::open(QWindow *parent, const QUrl &startFolder, std::function<void(const QList<QUrl> &)> done)
{
    // It has no widget parent, since the app's window is a QWindow; WA_DeleteOnClose takes over
    // the ownership.
    auto *dialog = new QFileDialog(nullptr, QStringLiteral("Choose photos"));
    dialog->setObjectName(QStringLiteral("photoFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectoryUrl(startFolder);
    dialog->setNameFilters({QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.heic *.heif *.gif *.bmp "
                                           "*.JPG *.JPEG *.PNG *.WEBP *.HEIC *.HEIF *.GIF *.BMP)"),
                            QStringLiteral("All files (*)")});
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->resize(860, 560);
    // windowHandle() is null until the native window has been created.
    dialog->winId(); // the native window exists now, so it can be tied to the app's
    if (parent && dialog->windowHandle())
        dialog->windowHandle()->setTransientParent(parent);

    // One answer, whichever way the dialog ends (Open, Cancel, Escape, closed).
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        // The selection is read while the dialog still exists. An empty list stands for a cancel,
        // so done must be callable in both cases.
        done(result == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>());
    });
    dialog->open();
}
