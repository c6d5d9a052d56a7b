/*
 * Makes library thumbnails for QML on a thread pool of its own. Each request becomes a response
 * object that is also the pool's task; it calls the static thumbnail function, which tries the
 * cheapest source first: the shared cache, then the photo's embedded EXIF thumbnail, then a full
 * decode whose result is stored in the cache. Decodes reserve memory from one budget shared by the
 * workers, which limits how many large photos are open together. Cancel flags registered in the
 * shared request list let pending work be given up, and the destructor waits for the workers
 * before that shared state goes.
 */
#include "Platform/Library/LibraryThumbnailProvider.h"

#include "Platform/Library/ThumbnailRequests.h"
#include "Services/Image/ImageFit.h"
#include "Services/Image/JpegDecoder.h"
#include "Services/Image/PickedImageReader.h"

#include <QBuffer>
#include <QRunnable>
#include <QThread>
#include <QUrl>
#include <cmath>

namespace {

// Without a requested size: a large flavour's worth.
constexpr int DefaultSide = 256;

// The path is the id after its second slash.
QString pathOf(const QString &id)
{
    // For "a/b/%2Fhome%2Fx.jpg" the slashes are at 1 and 3, and the rest decodes to /home/x.jpg.
    // With fewer than two slashes the path is empty, and thumbnail answers with no image.
    const qsizetype first = id.indexOf(QLatin1Char('/'));
    const qsizetype second = first < 0 ? -1 : id.indexOf(QLatin1Char('/'), first + 1);
    return second < 0 ? QString() : QUrl::fromPercentEncoding(id.mid(second + 1).toUtf8());
}

// Shrinks the image until it just covers the requested cell, keeping its aspect: 512x384 for a
// 100x100 cell becomes 133x100. An image that is no larger than the cell in either direction is
// returned untouched, so nothing is enlarged.
QImage covering(QImage image, const QSize &requested)
{
    if (image.isNull() || !requested.isValid() || requested.isEmpty())
        return image;
    if (image.width() <= requested.width() || image.height() <= requested.height())
        return image;
    return image.scaled(requested, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

// The EXIF thumbnail upright, when it shows what the photo shows at the size asked.
std::optional<QImage> exifThumbnail(const PickedImageReader &reader, int shorterSide)
{
    QByteArray bytes = reader.exifThumbnail();
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    JpegDecoder::Result decoded = JpegDecoder::decode(buffer, 8);
    if (decoded.outcome != JpegDecoder::Outcome::decoded)
        return std::nullopt;
    const QImage image = reader.upright(std::move(decoded.image));
    const QSize photo = reader.size();
    // The caller passes the longer side of the cell, so a thumbnail that passes covers the cell in
    // both directions.
    if (image.isNull() || std::min(image.width(), image.height()) < shorterSide)
        return std::nullopt;
    // A letterboxed thumbnail (a 16:9 photo's in a 4:3 frame) would show its bars.
    const double photoAspect = double(photo.width()) / photo.height();
    const double aspect = double(image.width()) / image.height();
    // The tolerance is two percent of the photo's aspect. A 160x107 thumbnail of a 3:2 photo
    // (1.495 against 1.5) passes; a 4:3 one of a 16:9 photo (1.333 against 1.778) does not. Both
    // sizes must be upright, or a turned photo would fail the test.
    if (std::abs(aspect - photoAspect) > 0.02 * photoAspect)
        return std::nullopt;
    return image;
}

// One request as both the engine's response and the pool's task. The cancel flag is atomic because
// cancel and the worker may run on different threads.
class ThumbnailResponse final : public QQuickImageResponse, public QRunnable
{
public:
    ThumbnailResponse(QString id, QSize requested, const SharedThumbnails &cache,
                      std::shared_ptr<ThumbnailRequests> requests, DecodeBudget *budget, DecodeBudget &share)
        : m_id(std::move(id))
        , m_requested(requested)
        , m_cache(cache)
        , m_requests(std::move(requests))
        , m_budget(budget)
        , m_share(share)
    {
        setAutoDelete(false); // the image provider machinery deletes the response
        // The list holds the address of the flag, so the destructor has to take it out before the
        // flag's memory goes.
        m_requests->add(&m_cancelled);
    }
    ~ThumbnailResponse() override { m_requests->remove(&m_cancelled); }

    void run() override
    {
        // A request cancelled while it waited in the queue skips the work but still reports
        // finished, which the engine waits for before it lets go of the response.
        if (!m_cancelled) {
            LibraryThumbnailProvider::Made made =
                LibraryThumbnailProvider::thumbnail(m_id, m_requested, m_cache, {m_budget, &m_cancelled}, nullptr,
                                                    &m_share);
            m_image = std::move(made.image);
            m_refusal = std::move(made.refusal);
        }
        // Must stay the last step: after this signal the engine may delete the response.
        Q_EMIT finished();
    }

    void cancel() override { m_cancelled = true; }
    QString errorString() const override
    {
        // A cancelled request is not an error, even though it has no image.
        if (m_cancelled || !m_image.isNull())
            return QString();
        return m_refusal.isEmpty() ? QStringLiteral("Not a readable picture") : m_refusal;
    }
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

private:
    QString m_id;
    QSize m_requested;
    SharedThumbnails m_cache;
    std::shared_ptr<ThumbnailRequests> m_requests;
    DecodeBudget *m_budget;
    DecodeBudget &m_share; // the provider's, which outlives its workers
    QImage m_image;
    QString m_refusal;
    std::atomic<bool> m_cancelled{false};
};

} // namespace

LibraryThumbnailProvider::LibraryThumbnailProvider(SharedThumbnails cache, std::shared_ptr<ThumbnailRequests> requests,
                                                   DecodeBudget *budget)
    : m_cache(std::move(cache))
    , m_requests(requests ? std::move(requests) : std::make_shared<ThumbnailRequests>())
    , m_budget(budget)
{
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

LibraryThumbnailProvider::~LibraryThumbnailProvider()
{
    // The order matters: queued tasks are dropped first so that freed threads do not pick them up,
    // the running ones are then told to stop, and only then does the wait begin. Workers use
    // m_share by reference, so they must end before the members are destroyed.
    m_pool.clear();
    m_requests->cancelAll();
    m_pool.waitForDone();
}

QQuickImageResponse *LibraryThumbnailProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new ThumbnailResponse(id, requestedSize, m_cache, m_requests, m_budget, m_share);
    m_pool.start(response);
    return response;
}

// Tries the sources in order of cost and returns an image, a refusal text, or neither when the
// file is missing, unreadable or the request was cancelled. The optional source pointer is reset
// first, so it reads none unless a picture was made.
LibraryThumbnailProvider::Made LibraryThumbnailProvider::thumbnail(const QString &id, const QSize &requested,
                                                                   const SharedThumbnails &cache,
                                                                   const DecodeConditions &conditions, Source *source,
                                                                   DecodeBudget *share)
{
    if (source)
        *source = Source::none;
    const auto cancelled = [&conditions] { return conditions.cancelled && conditions.cancelled->load(); };
    const QString path = pathOf(id);
    const std::optional<SharedThumbnails::Source> file = path.isEmpty() ? std::nullopt : SharedThumbnails::sourceOf(path);
    if (!file)
        return {};
    const int side = requested.isValid() && !requested.isEmpty() ? std::max(requested.width(), requested.height())
                                                                 : DefaultSide;
    if (std::optional<QImage> shared = cache.find(*file, side)) {
        if (source)
            *source = Source::sharedCache;
        return {covering(std::move(*shared), requested), QString()};
    }
    // A photo already marked as failed is not opened again, which spares a decode attempt each
    // time its cell scrolls into view.
    if (cache.hasFailed(*file) || cancelled())
        return {};

    PickedImageReader reader(file->path);
    if (!reader.isReadable()) {
        cache.storeFailure(*file);
        return {};
    }
    // An EXIF picture is returned without being stored in the shared cache; only decoded ones are.
    if (std::optional<QImage> exif = exifThumbnail(reader, side)) {
        if (source)
            *source = Source::exifThumbnail;
        return {covering(std::move(*exif), requested), QString()};
    }
    // The flavour whose thumbnail covers the cell, the photo's aspect kept
    // and never enlarged.
    const SharedThumbnails::Flavour &flavour = SharedThumbnails::flavourFor(reader.size(), side);
    const std::optional<QSize> target = ImageFit::fittedPixelSize(reader.size(), flavour.size, flavour.size);
    std::optional<DecodeBudget::Reservation> turn;
    if (share && target) {
        // The reservation is capped at the whole budget, so a photo whose peak is above it asks
        // for everything there is and not for more than could be granted.
        const qint64 bytes = std::min(reader.peakBytes(*target), share->totalBytes());
        turn = share->reserve(bytes, conditions.cancelled).reservation;
        if (!turn)
            return {}; // cancelled while waiting
    }
    std::optional<QImage> made = target ? reader.read(*target, conditions) : std::nullopt;
    // The memory is given back as soon as decoding ends, so the next worker need not wait for the
    // cache file to be written.
    turn.reset();
    if (!made) {
        // A refusal is passed on as text and not recorded as a failure, so a later request tries
        // the photo again.
        if (!reader.refusal().isEmpty())
            return {QImage(), reader.refusal()};
        // A cancelled decode says nothing about the file; marking it as failed would keep a good
        // photo from getting a thumbnail.
        if (!cancelled() && target)
            cache.storeFailure(*file);
        return {};
    }
    // The full flavour size is stored before covering shrinks the image to this request, so the
    // cached file can serve other cell sizes too.
    cache.store(*file, *made, flavour.folder, reader.size());
    if (source)
        *source = Source::decoded;
    return {covering(std::move(*made), requested), QString()};
}
