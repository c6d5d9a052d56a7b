#pragma once

#include <QString>

// Paths of fixtures under Tests/data (found through QUILLORA_TEST_DATA, which
// ctest sets, or next to the sources when run by hand).
QString testDataPath(const QString &relative);
