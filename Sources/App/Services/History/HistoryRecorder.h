#pragma once

#include "Services/History/HistoryEntry.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <optional>

class JpegDataUrl;

class CaptionGenerator;
class HistoryStore;
struct AltTexts;
struct CaptionOptionModel;
struct PhotoModel;
struct ResponseData;

// Turns a generation whose captions are shown into a history entry and saves
// it: the options by id and by name, a small JPEG of each photo made from its
// strip thumbnail (no metadata, never the file or its path), a digest of each
// upload, the model, the captions in order and each photo's description.
class HistoryRecorder
{
public:
    static constexpr int ThumbnailSide = 256;
    static constexpr int ThumbnailQuality = 80;

    HistoryRecorder(HistoryStore &store, const CaptionGenerator &generator);

    std::optional<qint64> record(const QString &context, const CaptionOptionModel &options,
                                 const QList<PhotoModel> &photos, const ResponseData &captions,
                                 const QString &model, const QString &source = QStringLiteral("app"),
                                 const AltTexts *altTexts = nullptr);

    // "Emojis · Hashtags · Short · Funny · Friends · English": what was on.
    [[nodiscard]] QString optionsText(const CaptionOptionModel &options) const;
    // A JPEG of at most ThumbnailSide px per side, written from pixels only.
    [[nodiscard]] static QByteArray thumbnailJpeg(const QImage &image);
    // Tells uploads apart without keeping them: SHA-256 of the data URL.
    [[nodiscard]] static QByteArray photoKey(const JpegDataUrl &link);

private:
    HistoryStore &m_store;
    const CaptionGenerator &m_generator;
};
