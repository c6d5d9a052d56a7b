#pragma once

#include "Services/RemoteConfig/Client/SourceReply.h"
#include "Services/Support/Error.h"

#include <QString>
#include <QUrl>

// file: and qrc: sources: a configuration on disk or bundled into the app, so
// the app starts offline and a publisher can try a configuration without a server.
namespace LocalDocumentSource {

[[nodiscard]] bool handles(const QUrl &url);

// The path QFile opens for the URL (":/…" for qrc:).
[[nodiscard]] QString pathOf(const QUrl &url);

// Modification time and size of a file: source, which plays the ETag's part:
// a cached copy whose stamp differs from the file's is out of date. Empty for
// qrc: sources (they change only with the app) and for missing files.
[[nodiscard]] QString stampOf(const QUrl &url);

// Reads the whole document, refusing one larger than maxBytes.
Result<SourceReply> read(const QUrl &url, qint64 maxBytes);

} // namespace LocalDocumentSource
