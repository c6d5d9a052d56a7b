#include "Services/Image/ImageDownscaler.h"

#include <QColorSpace>
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace {

// The source pixels one target pixel covers along one axis, and their weights
// (the covered length of each, normalised to add up to one).
struct AxisWeights
{
    struct Span
    {
        int first = 0;
        int count = 0;
    };
    std::vector<Span> spans;
    std::vector<float> weights; // span after span
};

AxisWeights axisWeights(int sourceLength, int targetLength)
{
    AxisWeights axis;
    const double scale = double(sourceLength) / targetLength;
    axis.spans.reserve(size_t(targetLength));
    axis.weights.reserve(size_t(targetLength) * size_t(std::ceil(scale) + 1));
    for (int i = 0; i < targetLength; ++i) {
        const double begin = i * scale;
        const double end = std::min(double(sourceLength), (i + 1) * scale);
        const int first = std::min(sourceLength - 1, int(begin));
        const int last = std::clamp(int(std::ceil(end)), first + 1, sourceLength);
        const size_t start = axis.weights.size();
        double total = 0;
        for (int s = first; s < last; ++s) {
            const double covered = std::max(0.0, std::min(end, s + 1.0) - std::max(begin, double(s)));
            axis.weights.push_back(float(covered));
            total += covered;
        }
        for (size_t k = start; k < axis.weights.size(); ++k)
            axis.weights[k] = total > 0 ? float(axis.weights[k] / total) : 1.0f / float(last - first);
        axis.spans.push_back({first, last - first});
    }
    return axis;
}

// Target row y is written only after every source row it needs has been summed
// into the accumulator, and later target rows need source rows below y only, so
// writing over the source is safe.
template <int Channels>
void scaleOneRow(uchar *bits, qsizetype stride, const QRect &source, int width, const AxisWeights &columns,
              const AxisWeights::Span rowSpan, const float *rowWeight, float *acc, int y)
{
    const int rowLength = source.width() * Channels;
    for (int t = 0; t < rowSpan.count; ++t) {
        const uchar *line = bits + qsizetype(source.y() + rowSpan.first + t) * stride + source.x() * Channels;
        const float w = rowWeight[t];
        if (t == 0) {
            for (int k = 0; k < rowLength; ++k)
                acc[k] = w * float(line[k]);
        } else {
            for (int k = 0; k < rowLength; ++k)
                acc[k] += w * float(line[k]);
        }
    }

    uchar *out = bits + qsizetype(y) * stride;
    const float *columnWeight = columns.weights.data();
#if defined(__SSE2__)
    if constexpr (Channels == 4) {
        // The four channels of a pixel as one vector: the same products and
        // sums in the same order as below, so the same bytes come out.
        const __m128 half = _mm_set1_ps(0.5f);
        const __m128 top = _mm_set1_ps(255.0f);
        for (int x = 0; x < width; ++x) {
            const AxisWeights::Span columnSpan = columns.spans[size_t(x)];
            const float *in = acc + columnSpan.first * 4;
            __m128 sum = _mm_setzero_ps();
            for (int t = 0; t < columnSpan.count; ++t)
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(*columnWeight++), _mm_loadu_ps(in + t * 4)));
            const __m128i whole = _mm_cvttps_epi32(_mm_min_ps(top, _mm_add_ps(sum, half)));
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), _mm_setzero_si128());
            const int pixel = _mm_cvtsi128_si32(bytes);
            std::memcpy(out + x * 4, &pixel, 4);
        }
        return;
    }
#endif
    for (int x = 0; x < width; ++x) {
        const AxisWeights::Span columnSpan = columns.spans[size_t(x)];
        const float *in = acc + columnSpan.first * Channels;
        float sum[Channels] = {};
        for (int t = 0; t < columnSpan.count; ++t) {
            const float w = *columnWeight++;
            for (int c = 0; c < Channels; ++c)
                sum[c] += w * in[t * Channels + c];
        }
        for (int c = 0; c < Channels; ++c)
            out[x * Channels + c] = uchar(std::min(255.0f, sum[c] + 0.5f));
    }
}

// Formats the scaler works on directly: every byte is a channel, and alpha (if
// any) is premultiplied, so channels can be averaged independently.
int channelsOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return 4;
    case QImage::Format_Grayscale8:
        return 1;
    default:
        return 0;
    }
}

// A part of the image, scaled down (or kept) on each side.
bool isScaleDown(const QImage &image, const QRect &source, const QSize &target)
{
    return !image.isNull() && !target.isEmpty() && !source.isEmpty() && image.rect().contains(source) &&
           target.width() <= source.width() && target.height() <= source.height();
}

QImage::Format workingFormat(const QImage &image)
{
    if (image.hasAlphaChannel())
        return QImage::Format_ARGB32_Premultiplied;
    if (image.pixelFormat().colorModel() == QPixelFormat::Grayscale)
        return QImage::Format_Grayscale8;
    return QImage::Format_RGB32;
}

void releaseOwner(void *owner)
{
    delete static_cast<QImage *>(owner);
}

// An image of `size` over the top-left of `owner`'s buffer that keeps the owner
// alive for as long as any copy of it exists.
QImage viewOf(QImage &&owner, const QSize &size)
{
    auto *keeper = new QImage(std::move(owner));
    QImage view(keeper->bits(), size.width(), size.height(), keeper->bytesPerLine(), keeper->format(),
                releaseOwner, keeper);
    view.setColorSpace(keeper->colorSpace());
    view.setDotsPerMeterX(keeper->dotsPerMeterX());
    view.setDotsPerMeterY(keeper->dotsPerMeterY());
    return view;
}

} // namespace

struct ImageDownscaler::RowScaler::Plan
{
    uchar *bits = nullptr;
    qsizetype stride = 0;
    int channels = 0;
    QRect source;
    QSize target;
    AxisWeights columns;
    AxisWeights rows;
    std::vector<size_t> rowWeightStart; // where each target row's weights begin
    std::vector<float> accumulator;
};

ImageDownscaler::RowScaler::RowScaler(QImage &image, const QRect &source, const QSize &target)
    : d(std::make_unique<Plan>())
{
    d->channels = channelsOf(image.format());
    d->bits = image.bits(); // detaches a shared image
    d->stride = image.bytesPerLine();
    d->source = source;
    d->target = target;
    d->columns = axisWeights(source.width(), target.width());
    d->rows = axisWeights(source.height(), target.height());
    d->rowWeightStart.reserve(size_t(target.height()));
    size_t start = 0;
    for (const AxisWeights::Span &span : d->rows.spans) {
        d->rowWeightStart.push_back(start);
        start += size_t(span.count);
    }
    d->accumulator.assign(size_t(source.width()) * size_t(std::max(1, d->channels)), 0.0f);
}

ImageDownscaler::RowScaler::~RowScaler() = default;

bool ImageDownscaler::RowScaler::takes(const QImage &image, const QRect &source, const QSize &target)
{
    return channelsOf(image.format()) != 0 && isScaleDown(image, source, target);
}

int ImageDownscaler::RowScaler::sourceRowsFor(int y) const
{
    const AxisWeights::Span span = d->rows.spans[size_t(y)];
    return d->source.y() + span.first + span.count;
}

void ImageDownscaler::RowScaler::scaleRow(int y)
{
    const float *weights = d->rows.weights.data() + d->rowWeightStart[size_t(y)];
    if (d->channels == 4)
        scaleOneRow<4>(d->bits, d->stride, d->source, d->target.width(), d->columns, d->rows.spans[size_t(y)],
                    weights, d->accumulator.data(), y);
    else
        scaleOneRow<1>(d->bits, d->stride, d->source, d->target.width(), d->columns, d->rows.spans[size_t(y)],
                    weights, d->accumulator.data(), y);
}

const uchar *ImageDownscaler::RowScaler::row(int y) const
{
    return d->bits + qsizetype(y) * d->stride;
}

QImage ImageDownscaler::RowScaler::finished(QImage &&image, const QSize &target)
{
    return viewOf(std::move(image), target);
}

QImage ImageDownscaler::downscaled(QImage image, const QRect &source, const QSize &target)
{
    if (!isScaleDown(image, source, target))
        return QImage();
    if (source == image.rect() && target == source.size())
        return image;

    if (channelsOf(image.format()) == 0)
        image.convertTo(workingFormat(image));
    if (!image.bits()) // detaches a shared image
        return QImage();
    RowScaler scaler(image, source, target);
    for (int y = 0; y < target.height(); ++y)
        scaler.scaleRow(y);
    return viewOf(std::move(image), target);
}
