// The text/event-stream parser behind the configuration change stream. The
// network hands the bytes over in pieces cut anywhere, so the stream is fed
// once whole and once in pieces whose sizes follow from the input; both must
// give the same events and the same state. A third parser first sees a
// broken-off line, is reset as on a reconnection, and must then read the
// stream as if it had been new.

#include "FuzzSupport.h"

#include "Services/Support/ServerSentEventParser.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

namespace {
// splitmix64: cheap, and every bit of the seed matters.
quint64 nextRandom(quint64 &state)
{
    quint64 z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

QList<ServerSentEvent> feedInPieces(ServerSentEventParser &parser, QByteArrayView stream, quint64 seed)
{
    QList<ServerSentEvent> events;
    qsizetype at = 0;
    while (at < stream.size()) {
        const quint64 r = nextRandom(seed);
        // Mostly short pieces (a CR and its LF apart, a UTF-8 sequence cut),
        // sometimes empty ones, now and then a long one.
        qsizetype length = 0;
        switch (r % 8) {
        case 0: length = 0; break;
        case 1: length = 1; break;
        case 7: length = qsizetype((r >> 8) % 4096); break;
        default: length = qsizetype((r >> 8) % 16); break;
        }
        length = std::min(length, stream.size() - at);
        events += parser.feed(stream.sliced(at, length));
        at += length;
    }
    return events;
}

void checkSameState(const ServerSentEventParser &a, const ServerSentEventParser &b, const char *what)
{
    Fuzz::check(a.lastEventId() == b.lastEventId(), what);
    Fuzz::check(a.retryMs() == b.retryMs(), what);
    Fuzz::check(a.overflowed() == b.overflowed(), what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    FuzzedDataProvider input(data, size);
    const quint64 seed = input.ConsumeIntegral<quint64>();
    // A small limit now and then, so the overflow path is reached too.
    const bool smallLimit = input.ConsumeIntegralInRange<int>(0, 3) == 0;
    const qsizetype limit =
        smallLimit ? input.ConsumeIntegralInRange<qsizetype>(1, 512) : ServerSentEventParser::DefaultMaxEventBytes;
    const std::string text = input.ConsumeRemainingBytesAsString();
    const QByteArrayView stream(text.data(), qsizetype(text.size()));

    ServerSentEventParser whole(limit);
    const QList<ServerSentEvent> expected = whole.feed(stream);

    for (const ServerSentEvent &event : expected) {
        Fuzz::check(!event.type.isEmpty(), "an event without a type");
        Fuzz::check(!event.data.contains(QLatin1Char('\r')), "a CR inside an event's data");
        Fuzz::check(!event.type.contains(QLatin1Char('\n')) && !event.type.contains(QLatin1Char('\r')),
                    "a line break inside an event's type");
        Fuzz::check(!event.lastEventId.contains(QChar(u'\0')), "a NUL inside an event id");
    }
    if (const auto retry = whole.retryMs())
        Fuzz::check(*retry >= 0, "a negative retry delay");

    ServerSentEventParser pieces(limit);
    const QList<ServerSentEvent> split = feedInPieces(pieces, stream, seed);
    Fuzz::check(split == expected, "events depend on how the stream was cut");
    checkSameState(whole, pieces, "parser state depends on how the stream was cut");

    // A connection that broke off inside a line (no line end in what it sent),
    // then a reconnection.
    QByteArray brokenLine = stream.first(std::min<qsizetype>(stream.size(), qsizetype(seed % 64))).toByteArray();
    brokenLine.replace('\r', ' ').replace('\n', ' ');
    ServerSentEventParser reconnected(limit);
    Fuzz::check(reconnected.feed(brokenLine).isEmpty(), "an event without a line end");
    reconnected.reset();
    const QList<ServerSentEvent> afterReset = feedInPieces(reconnected, stream, seed ^ 0x5bd1e995u);
    Fuzz::check(afterReset == expected, "a reset parser does not read like a new one");
    checkSameState(whole, reconnected, "a reset parser keeps state of the broken connection");
    return 0;
}
