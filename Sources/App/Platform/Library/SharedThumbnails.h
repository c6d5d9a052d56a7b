#pragma once

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// The desktop's shared thumbnail cache, as the freedesktop.org Thumbnail
// Managing Standard lays it out: $XDG_CACHE_HOME/thumbnails/<flavour>/ holds
// one PNG per file, named by the MD5 of the file's URI, that says in its text
// chunks which file it shows (Thumb::URI) and how the file was then
// (Thumb::MTime, Thumb::Size). A thumbnail whose file has changed since is
// not used. The file manager reads and writes the same cache, so a photo it
// has shown is shown here at once, and the thumbnails made here spare it the
// work. fail/<program>/ marks files a program could not thumbnail.
//
// What is written is owner-only (0600) in owner-only folders (0700), written
// to a temporary name and renamed into place, as the standard asks. Safe to
// use from several threads at once.
class SharedThumbnails
{
public:
    // The cache's folder; empty: $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails).
    explicit SharedThumbnails(QString root = QString());

    // The standard's sizes: the longest side of each flavour's thumbnails.
    struct Flavour
    {
        const char *folder;
        int size;
    };
    static constexpr Flavour Flavours[] = {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};

    // What the cache knows a file by: its absolute path, its modification
    // time in whole seconds, its size.
    struct Source
    {
        QString path;
        qint64 mtime = 0;
        qint64 size = 0;
    };
    [[nodiscard]] static std::optional<Source> sourceOf(const QString &path);

    // The file's URI as GLib writes it (what every desktop hashes):
    // "file://" and the path with every byte but letters, digits and
    // !$&'()*+,-./:=@_~ percent-encoded.
    [[nodiscard]] static QByteArray uriOf(const QString &absolutePath);
    [[nodiscard]] static QString fileNameOf(const QString &absolutePath);

    // A valid thumbnail of the file whose shorter side has at least
    // `shorterSide` pixels (or that is as large as the photo itself), from the
    // smallest flavour that can have one; nothing otherwise.
    [[nodiscard]] std::optional<QImage> find(const Source &source, int shorterSide) const;
    // Stores `thumbnail` (its longest side at most the flavour's size) for
    // the file in the flavour `folder`. False when it could not be written.
    bool store(const Source &source, const QImage &thumbnail, const char *folder, const QSize &originalSize) const;
    // Marks the file as one this program cannot thumbnail, and asks.
    bool storeFailure(const Source &source) const;
    [[nodiscard]] bool hasFailed(const Source &source) const;

    // The flavour whose thumbnails, made from a photo of `size`, have a
    // shorter side of at least `shorterSide`: the smallest, or the largest.
    [[nodiscard]] static const Flavour &flavourFor(const QSize &size, int shorterSide);

    [[nodiscard]] QString root() const { return m_root; }
    [[nodiscard]] QString pathIn(const char *folder, const QString &absolutePath) const;

private:
    [[nodiscard]] bool isValid(const QImage &thumbnail, const Source &source) const;
    // Into m_root/folders…/name, creating the folders owner-only.
    bool writeAtomically(const QStringList &folders, const QString &name, const QByteArray &bytes) const;

    QString m_root;
};
