#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The image descriptions (alt text) of one generation: asked in the same
// request as the captions and answered in the same payload, as an "alt" list
// beside "data", one per photo in photo order.
struct AltTexts
{
    bool asked = false; // the request asked for them
    QStringList texts;  // one per photo; an empty one: none came back for that photo

    // How many photos have no description, when they were asked for.
    [[nodiscard]] int missing() const;
    [[nodiscard]] bool complete() const { return asked && missing() == 0; }

    // The descriptions a model's reply text carries: the caption payload
    // (found as for the captions: whole, fenced or inside prose, thinking
    // left out) with an "alt" list of strings, or of objects with a
    // "describe" text. One per photo: a shorter list leaves the last photos
    // without, a longer one is cut; an element of another kind is no
    // description. Null when the payload holds no such list.
    static std::optional<QStringList> fromContent(const QString &content, int photoCount);

    friend bool operator==(const AltTexts &, const AltTexts &) = default;
};
