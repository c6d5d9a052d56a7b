#pragma once

// Shared pieces of the fuzz targets: a failed property ends the run with
// abort() (libFuzzer then saves the input), and Qt's chatter is dropped so
// that millions of runs do not drown the fuzzer's own output.

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

// Fails the run when a property the decoder promises does not hold.
inline void check(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz property violated: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void dropMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Critical and fatal messages still show; Qt aborts by itself after a fatal one.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Once per process: drops Qt's debug, info and warning output (the app's
// console lines go through qDebug too).
inline void quietQt()
{
    static const bool installed = [] {
        qInstallMessageHandler(dropMessages);
        return true;
    }();
    Q_UNUSED(installed);
}

// Once per process: the QCoreApplication that plugin loading and file
// access expect, as the app has one.
inline void coreApplication()
{
    static int argc = 1;
    static char name[] = "quillora-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
}

// Once per process: a folder for the files a target reads back, removed at
// exit. In memory where the system has a tmpfs, since the configuration cache
// syncs every file it saves to disk, which costs a disk's worth of time.
inline const QString &scratchFolder()
{
    static QTemporaryDir dir = [] {
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        if (memory.isDir() && memory.isWritable())
            return QTemporaryDir(memory.filePath() + QStringLiteral("/quillora-fuzz-XXXXXX"));
        return QTemporaryDir();
    }();
    check(dir.isValid(), "no temporary folder");
    static const QString path = dir.path();
    return path;
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// True when the bytes are UTF-8 that converts to text and back unchanged.
inline bool isCleanUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// Qt 6.4's JSON parser drops a byte order mark (U+FEFF) at the start of a
// string or member name that has no escapes in it (the text goes through
// QString::fromUtf8, which skips a leading BOM), so such text does not read
// back as written; two member names that differ only in it even end up as
// duplicates in one QJsonObject. That is Qt's behaviour, not the app's, and the
// round-trip checks leave inputs that bring a BOM along to the decoders alone.
inline bool mentionsByteOrderMark(const QByteArray &text)
{
    return text.contains("\xEF\xBB\xBF") || text.toLower().contains("\\ufeff");
}

// Equal JSON, but for a leading U+FEFF the parser dropped from a string (see above).
inline bool sameJsonAfterParsing(const QJsonValue &read, const QJsonValue &written)
{
    if (written.isString() && read.isString()) {
        const QString text = written.toString();
        return read.toString() == text || (text.startsWith(QChar(0xfeff)) && read.toString() == text.mid(1));
    }
    if (written.isArray() && read.isArray()) {
        const QJsonArray a = read.toArray();
        const QJsonArray b = written.toArray();
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!sameJsonAfterParsing(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    if (written.isObject() && read.isObject()) {
        const QJsonObject a = read.toObject();
        const QJsonObject b = written.toObject();
        if (a.size() != b.size())
            return false;
        for (auto it = b.constBegin(); it != b.constEnd(); ++it) {
            if (!a.contains(it.key()) || !sameJsonAfterParsing(a.value(it.key()), it.value()))
                return false;
        }
        return true;
    }
    return read == written;
}

} // namespace Fuzz
