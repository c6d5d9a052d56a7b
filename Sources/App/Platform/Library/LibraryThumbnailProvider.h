#pragma once

#include "Platform/Library/SharedThumbnails.h"
#include "Services/Image/DecodeBudget.h"

#include <QQuickAsyncImageProvider>
#include <QThreadPool>
#include <atomic>
#include <memory>

class ThumbnailRequests;

// Thumbnails for the photo library sheet ("image://library/<ms>/<bytes>/<path>",
// see PhotoLibraryModel::thumbnailSource), made on worker threads, upright,
// with the photo's own aspect (the sheet crops them to squares). In the order
// it costs least:
// 1. the desktop's shared cache (SharedThumbnails), where the file manager may
//    have put one: read at once;
// 2. a JPEG's own EXIF thumbnail, when it is at least the size shown and has
//    the photo's aspect (some cameras letterbox a wide photo into 4:3);
// 3. the photo itself, decoded under the decode budget, then kept in the
//    shared cache for next time and for the file manager. A photo past the
//    budget is refused and shown as such; a file that does not decode is
//    marked in the cache's fail/ folder and not tried again until it changes.
//    The sheet's decodes also hold from a share of their own (SheetShareBytes):
//    scrolling past a folder of progressive photos keeps a few of them in
//    memory at once, not as many as the process's budget would let in, and
//    one that needs more than the share runs alone.
// Requests for cells scrolled away, and all of them when the sheet closes
// (ThumbnailRequests::cancelAll), stop at the decoder's next row or read.
class LibraryThumbnailProvider : public QQuickAsyncImageProvider
{
public:
    // What the sheet's decodes hold at once (a progressive 12 MP photo holds
    // about 36 MB of coefficients), beyond the process's budget.
    static constexpr qint64 SheetShareBytes = qint64(96) << 20;

    // Budget null: the process's; requests null: a registry of its own.
    LibraryThumbnailProvider(SharedThumbnails cache, std::shared_ptr<ThumbnailRequests> requests = nullptr,
                             DecodeBudget *budget = nullptr);
    ~LibraryThumbnailProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // What became of one request.
    struct Made
    {
        QImage image;    // fits `requested` (covering it), or null
        QString refusal; // set when the photo is past the decode budget
    };
    enum class Source { none, sharedCache, exifThumbnail, decoded };
    // The thumbnail for one id, covering `requested` when that is valid (at
    // most 256 pixels on its shorter side otherwise). `source`, when given,
    // says where it came from. A decode holds from `share`, when given, what
    // it takes (all of the share when it takes more) while it runs.
    [[nodiscard]] static Made thumbnail(const QString &id, const QSize &requested, const SharedThumbnails &cache,
                                        const DecodeConditions &conditions = {}, Source *source = nullptr,
                                        DecodeBudget *share = nullptr);

private:
    SharedThumbnails m_cache;
    std::shared_ptr<ThumbnailRequests> m_requests;
    DecodeBudget *m_budget;
    DecodeBudget m_share{SheetShareBytes};
    QThreadPool m_pool;
};
