#pragma once

#include "Services/Settings/StoredModels.h"

#include <QString>
#include <QStringList>

class CommandSession;

namespace CommandLine {

// How results are printed (see `quillora caption --help`).
enum class Format { text, json, jsonl };

// What `quillora caption` was asked to do, its arguments checked.
struct CaptionRequest
{
    QString context;
    CaptionOptionModel options;
    Format format = Format::text;
    bool each = false;
    QStringList photos;
};

// Writes the captions the request asks for with the session's services and
// prints them on stdout; answers the exit code.
int runCaptions(CommandSession &session, CaptionRequest request);

} // namespace CommandLine
