/*
 * Supplies the audience-specific parts of the option grid: which stored id to match, which setter
 * saves, and each icon's tint and size. The same table serves layout and drawing: iconWidth()
 * gives the base class the unscaled width for the cell size, and cellExtras() gives the view that
 * width times k(), so the room reserved and the icon drawn agree.
 */
#include "Views/Modal/TargetAudienceModal.h"

#include "Services/Options/ModelManager.h"
#include "Services/Settings/StoredModels.h"

#include <QHash>

TargetAudienceModal::TargetAudienceModal(AppServices &services, QObject *parent)
    : OptionGridModal(services, parent)
{
}

QUrl TargetAudienceModal::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/TargetAudienceModalView.qml"));
}

TargetAudienceModal::IconStyle TargetAudienceModal::iconStyle(const QString &id)
{
    // Built once, on the first call, and shared by all later ones, since cell sizing and drawing
    // look up each option.
    static const QHash<QString, IconStyle> table{
        {QStringLiteral("audience_auto"), {QColor(255, 220, 109), 24, 24}},
        {QStringLiteral("audience_friends"), {QColor(255, 220, 109), 24, 19}},
        {QStringLiteral("audience_followers"), {QColor(236, 255, 119), 19, 19}},
        {QStringLiteral("audience_social_media"), {QColor(44, 206, 146), 19, 19}},
        {QStringLiteral("audience_close_friends"), {QColor(255, 114, 54), 23, 19}},
        {QStringLiteral("audience_professional_network"), {QColor(54, 158, 255), 23, 19}},
        {QStringLiteral("audience_family"), {QColor(252, 119, 255), 28, 19}},
        {QStringLiteral("audience_anyone"), {QColor(153, 153, 153), 34, 19}},
    };
    return table.value(id, IconStyle{QColor(Qt::transparent), 1, 19});
}

QString TargetAudienceModal::storedId(const CaptionOptionModel &stored) const
{
    return stored.targetAudienceId;
}

void TargetAudienceModal::store(ModelManager &models, const QString &id)
{
    models.updateTargetAudience(id);
}

QVariantMap TargetAudienceModal::cellExtras(const OptionItem &item) const
{
    const IconStyle style = iconStyle(item.id);
    // Scaled here because the table is in design points: "audience_friends", 24 × 19, becomes 48 ×
    // 38 at k 2.
    return {{QStringLiteral("tint"), style.tint},
            {QStringLiteral("iconWidth"), style.width * k()},
            {QStringLiteral("iconHeight"), style.height * k()}};
}
