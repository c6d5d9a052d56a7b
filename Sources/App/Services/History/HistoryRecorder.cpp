#include "Services/History/HistoryRecorder.h"

#include "Services/Generation/CaptionGenerator.h"
#include "Services/Generation/ChatWire.h"
#include "Services/History/HistoryStore.h"
#include "Services/Image/PhotoModel.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>

HistoryRecorder::HistoryRecorder(HistoryStore &store, const CaptionGenerator &generator)
    : m_store(store)
    , m_generator(generator)
{
}

std::optional<qint64> HistoryRecorder::record(const QString &context, const CaptionOptionModel &options,
                                              const QList<PhotoModel> &photos, const ResponseData &captions,
                                              const QString &model, const QString &source)
{
    if (!m_store.open())
        return std::nullopt;
    HistoryEntry entry;
    entry.context = context;
    entry.options = options;
    entry.optionsText = optionsText(options);
    entry.model = model;
    entry.source = source;
    for (const PhotoModel &photo : photos)
        entry.photos << HistoryPhoto{thumbnailJpeg(photo.thumbnail), photoKey(photo.link)};
    for (const DescriptionItem &item : captions.data)
        entry.captions << HistoryCaption{item.describe, QString(), false};
    return m_store.save(entry);
}

QString HistoryRecorder::optionsText(const CaptionOptionModel &options) const
{
    using Kind = CaptionGenerator::OptionKind;
    QStringList parts;
    if (options.isEmoji)
        parts << QStringLiteral("Emojis");
    if (options.isHashtags)
        parts << QStringLiteral("Hashtags");
    for (const auto &[kind, id] : {std::pair{Kind::length, options.lengthId}, std::pair{Kind::tone, options.toneId},
                                   std::pair{Kind::audience, options.targetAudienceId}}) {
        const QString name = m_generator.optionName(kind, id);
        if (!name.isEmpty() && !id.endsWith(QStringLiteral("_auto")))
            parts << name;
    }
    const QString language = m_generator.languageText(options.countryId, true);
    if (!language.isEmpty())
        parts << language;
    return parts.join(QStringLiteral(" · "));
}

QByteArray HistoryRecorder::thumbnailJpeg(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage small = image;
    if (small.width() > ThumbnailSide || small.height() > ThumbnailSide)
        small = small.scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A fresh image carries no text keys, so the writer has nothing but pixels to write.
    small = small.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(ThumbnailQuality);
    if (!writer.write(QImage(small.constBits(), small.width(), small.height(), small.bytesPerLine(),
                             QImage::Format_RGB32)))
        return {};
    return bytes;
}

QByteArray HistoryRecorder::photoKey(const JpegDataUrl &link)
{
    return QCryptographicHash::hash(link.urlBytes(), QCryptographicHash::Sha256);
}
