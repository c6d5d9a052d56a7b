#pragma once

#include <QString>

// What a photo tile asks of its strip.
class PhotoCellDelegate
{
public:
    virtual ~PhotoCellDelegate() = default;
    // Deletes the photo this tile shows (by its id; nothing if it is gone).
    virtual void deletePhoto(const QString &photoId) = 0;
};
