/*
 * Builds a history entry from a finished generation and hands it to the store. record() opens the
 * store first, so a history that is not available costs no image work, then fills the entry with
 * the option names, a reduced JPEG and a digest per photo, and the captions in their order. It
 * returns the id the store gave, or nothing when opening or saving failed.
 */
#include "Services/History/HistoryRecorder.h"

#include "Services/Generation/AltTexts.h"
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
                                              const QString &model, const QString &source,
                                              const AltTexts *altTexts)
{
    // open() returns at once when the store is already open, so no earlier call is needed.
    if (!m_store.open())
        return std::nullopt;
    HistoryEntry entry;
    entry.context = context;
    entry.options = options;
    entry.optionsText = optionsText(options);
    entry.model = model;
    entry.source = source;
    entry.altTextAsked = altTexts && altTexts->asked;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        // A description that did not come back is kept as none (null).
        const QString alt = entry.altTextAsked ? altTexts->texts.value(i) : QString();
        entry.photos << HistoryPhoto{thumbnailJpeg(photos[i].thumbnail), photoKey(photos[i].link),
                                     alt.isEmpty() ? QString() : alt, QString()};
    }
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
    // An option without a name, or with an id ending in "_auto", is left out: a tone of
    // "tone_auto" would add nothing between length and audience.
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
    // Only shrinks: 1024 x 768 becomes 256 x 192, while 200 x 100 keeps its size.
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
    // The wrapper borrows the pixels of small without copying them, so small must stay alive and
    // unchanged until write() returns.
    if (!writer.write(QImage(small.constBits(), small.width(), small.height(), small.bytesPerLine(),
                             QImage::Format_RGB32)))
        return {};
    return bytes;
}

QByteArray HistoryRecorder::photoKey(const JpegDataUrl &link)
{
    // The digest is 32 raw bytes. It covers the encoded upload, so the same picture encoded
    // differently gets another key.
    return QCryptographicHash::hash(link.urlBytes(), QCryptographicHash::Sha256);
}
