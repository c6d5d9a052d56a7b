#pragma once

#include "Services/Image/JpegDataUrl.h"

#include <QImage>
#include <QString>
#include <QUuid>
#include <memory>

class QTemporaryFile;

// One picked photo, as the photo strip keeps it and a generation sends it.
// Only the picked file's path is kept of the original, never its decoded
// pixels: a 48 MP photo would take 192 MB.
struct PhotoModel
{
    // Tells two picks of the same file apart, so each tile deletes its own entry.
    QUuid id;
    // The picked file.
    QString source;
    // The photo upright, the centred square a tile shows, at most 256 × 256 px.
    QImage thumbnail;
    // The upload form: the JPEG data URL of the photo scaled into the box.
    JpegDataUrl link;
    // A file made for this photo alone (a pasted bitmap), removed with the
    // photo's last copy; null for the user's own files.
    std::shared_ptr<QTemporaryFile> temporaryFile;
};
