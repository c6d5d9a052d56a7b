#pragma once

#include "Services/Settings/StoredModels.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One caption of a stored generation: as the service wrote it, the user's edit
// (null when there is none), whether it was ever copied, and the network the
// edit was rewritten to fit ("Fit for X"; empty for an edit of the user's own).
struct HistoryCaption
{
    QString text;
    QString edited;
    bool copied = false;
    QString fittedFor{};

    [[nodiscard]] bool isEdited() const { return !edited.isNull(); }
    // What the results show and COPY copies.
    [[nodiscard]] QString shown() const { return isEdited() ? edited : text; }
    friend bool operator==(const HistoryCaption &, const HistoryCaption &) = default;
};

// A photo of a stored generation. Never the original or its path: a small JPEG
// made from the strip's thumbnail, and a digest of the upload that tells
// whether the same photo is still in the strip. With it its description (alt
// text) as the service wrote it (null: none came back, or none was asked for)
// and the user's edit of it (null: none).
struct HistoryPhoto
{
    QByteArray thumbnailJpeg;
    QByteArray key;
    QString altText{};
    QString altEdited{};

    [[nodiscard]] QString shownAltText() const { return altEdited.isNull() ? altText : altEdited; }
    friend bool operator==(const HistoryPhoto &, const HistoryPhoto &) = default;
};

// One generation whose captions were shown.
struct HistoryEntry
{
    qint64 id = 0; // given by the store
    QDateTime createdAt;
    QString context;
    CaptionOptionModel options;
    // The options as the user read them: "Emojis · Hashtags · Short · Funny · …".
    QString optionsText;
    QString model;
    QString source = QStringLiteral("app"); // "app" or "command line"
    bool altTextAsked = false;                // descriptions of the photos were asked for
    QList<HistoryPhoto> photos;
    QList<HistoryCaption> captions;
};

// A row of the history list.
struct HistorySummary
{
    qint64 id = 0;
    QDateTime createdAt;
    QString context;
    QString optionsText;
    QString firstCaption; // as shown: the edit when there is one
    int captionCount = 0;
    int photoCount = 0;
};
