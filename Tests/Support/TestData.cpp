/*
 * Locates test fixtures, reads files whole and builds decoded caption payloads from plain strings.
 */
#include "Support/TestData.h"

#include <QDir>
#include <QFile>

QString testDataPath(const QString &relative)
{
    QString root = qEnvironmentVariable("QUILLORA_TEST_DATA");
    // A variable set to nothing counts as unset. An absolute path passed as relative comes back
    // from filePath unchanged.
    if (root.isEmpty())
        root = QStringLiteral(QUILLORA_SOURCE_DIR "/Tests/data");
    return QDir(root).filePath(relative);
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ResponseData captionsData(const QStringList &texts)
{
    ResponseData data;
    for (const QString &t : texts)
        data.data.append(DescriptionItem{t});
    return data;
}
