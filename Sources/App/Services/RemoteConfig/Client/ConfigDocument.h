#pragma once

#include "Services/Support/Error.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Key → value, every value a text (keys holding JSON carry it as text).
using ConfigEntries = QHash<QString, QString>;

// One configuration document as a source serves it:
//   {"entries": {"key": "value", …}}
// Hosted fetch responses also carry "state" and "templateVersion"; of those the
// state matters: "NO_CHANGE" means "keep what you have" (like a 304), and
// "NO_TEMPLATE" / "EMPTY_CONFIG" mean an empty set (then "entries" may be absent).
struct ConfigDocument
{
    enum class Kind { Entries, NoChange, Empty };

    // Larger documents are refused: the whole configuration is a few kilobytes,
    // so anything this big is a misconfigured source, not a configuration.
    static constexpr qint64 MaxBytes = 1024 * 1024;

    Kind kind = Kind::Entries;
    ConfigEntries entries;

    static Result<ConfigDocument> decode(const QByteArray &bytes);
};
