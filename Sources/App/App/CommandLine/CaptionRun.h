#pragma once

#include "Services/Batch/BatchPlan.h"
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
    int jobs = 1;
    BatchPlan plan;     // the photos, their folders walked
    QString outputPath; // results added to this file; empty: stdout
};

// Writes the captions the request asks for with the session's services and
// prints them; answers the exit code.
int runCaptions(CommandSession &session, CaptionRequest request);

} // namespace CommandLine
