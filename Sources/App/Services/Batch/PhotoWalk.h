#pragma once

#include <QString>
#include <QStringList>

// The photos a batch is given: each file argument as it is, each folder
// argument walked for the photo types the app reads (by their name endings,
// the photo library's list). Within a folder, photos come in byte order of
// their paths (`LC_ALL=C sort`), the same on every machine; arguments keep
// their order. Hidden files and folders (a name starting with ".") are
// skipped; a linked folder is walked, but a folder already walked (a link
// back up the tree, two links to one place) is not walked again.
namespace PhotoWalk {

struct Found
{
    QStringList photos;
    // Folders that could not be read, and folder arguments holding no photo:
    // "path: why", one each, for the user.
    QStringList problems;
};

enum class Depth { folderOnly, recursive };

[[nodiscard]] Found expand(const QStringList &arguments, Depth depth);

// Whether the file name ends as a photo the app reads ("a.JPG", "b.heic").
[[nodiscard]] bool isPhotoName(const QString &fileName);

} // namespace PhotoWalk
