#pragma once

#include "Services/Generation/ChatWire.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Paths of fixtures under Tests/data (found through QUILLORA_TEST_DATA, which
// ctest sets, or next to the sources when run by hand).
QString testDataPath(const QString &relative);

// What a file holds now; empty when it cannot be read.
[[nodiscard]] QByteArray fileContents(const QString &path);

// A decoded caption payload holding these captions, in this order.
[[nodiscard]] ResponseData captionsData(const QStringList &texts);
