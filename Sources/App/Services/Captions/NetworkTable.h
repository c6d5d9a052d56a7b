#pragma once

#include "Services/Captions/CaptionLength.h"
#include "Services/Support/Error.h"

#include <QJsonValue>
#include <QList>

// The table of networks as the configuration's "network_limits" carries it: a
// JSON list of rows, one per network, in badge order.
//
//   {"id":"x","name":"X","badge":"X","counting":"weighted","limit":280,
//    "link_length":23,"alt_text":1000,"shown":true}
//
// Required: id (unique, not empty), name, badge, counting ("weighted",
// "graphemes", "code_points", "utf8_bytes") and limit (above 0). Optional:
// link_length, links_need_scheme, mentions ("as_written", "local_part"),
// emoji ("as_counted", "utf8_bytes"), max_bytes, max_hashtags, max_links,
// forbidden, title, alt_text, alt_counting, shown, user_limit; numbers are
// whole and not negative. Unknown members are ignored; anything else wrong
// refuses the whole table.
namespace NetworkTable {

[[nodiscard]] Result<QList<CaptionLength::Network>> fromJson(const QJsonValue &json);
// The table the app ships with: the bundled configuration's "network_limits".
[[nodiscard]] const QList<CaptionLength::Network> &bundled();
[[nodiscard]] QString describe(const QList<CaptionLength::Network> &table);

} // namespace NetworkTable
