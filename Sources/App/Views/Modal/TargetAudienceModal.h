#pragma once

#include "Views/Modal/OptionGridModal.h"

#include <QColor>

// The audience picker: the "audience_option" group, no description, every
// option a symbol whose tint and size come from the table below (by id);
// "Save" → ModelManager::updateTargetAudience.
class TargetAudienceModal : public OptionGridModal
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
public:
    static constexpr qreal SheetTopInset = 300;

    struct IconStyle
    {
        QColor tint;
        qreal width = 1;  // design points
        qreal height = 19;
    };
    // The icon of an option id; any id not in the table: clear, 1 × 19.
    [[nodiscard]] static IconStyle iconStyle(const QString &id);

    explicit TargetAudienceModal(AppServices &services, QObject *parent = nullptr);

    [[nodiscard]] QUrl viewSource() const override;
    [[nodiscard]] const QList<OptionItem> &audienceData() const { return options(); }
    [[nodiscard]] const std::optional<OptionItem> &audience() const { return current(); }

protected:
    [[nodiscard]] QString groupId() const override { return QStringLiteral("audience_option"); }
    [[nodiscard]] QString storedId(const CaptionOptionModel &stored) const override;
    void store(ModelManager &models, const QString &id) override;
    [[nodiscard]] qreal iconWidth(const OptionItem &item) const override { return iconStyle(item.id).width; }
    [[nodiscard]] QVariantMap cellExtras(const OptionItem &item) const override;
};
