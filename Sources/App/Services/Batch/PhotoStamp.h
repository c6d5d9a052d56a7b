#pragma once

#include <QString>
#include <optional>

// A photo file as a results file records it: its size and modification time.
// A photo whose stamp changed since its result was written is a new photo.
struct PhotoStamp
{
    qint64 size = 0;
    qint64 modifiedMs = 0; // since 1970, UTC

    // The file's stamp now; nothing when it is not there.
    [[nodiscard]] static std::optional<PhotoStamp> of(const QString &path);
    // As written in a result: "2026-05-01T09:30:00.250Z".
    [[nodiscard]] QString modifiedText() const;
    [[nodiscard]] static std::optional<qint64> parseModified(const QString &text);

    friend bool operator==(const PhotoStamp &, const PhotoStamp &) = default;
};
