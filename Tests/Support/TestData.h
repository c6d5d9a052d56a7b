#pragma once

#include <QByteArray>
#include <QString>

// Paths of fixtures under Tests/data (found through QUILLORA_TEST_DATA, which
// ctest sets, or next to the sources when run by hand).
QString testDataPath(const QString &relative);

// What a file holds now; empty when it cannot be read.
[[nodiscard]] QByteArray fileContents(const QString &path);
