#pragma once

#include "Bases/BaseViewController.h"
#include "Services/RemoteConfig/RemoteConfigModels.h"

#include <QRectF>
#include <QVariantList>
#include <memory>
#include <optional>

class ModelManager;
class Throttle;
struct CaptionOptionModel;

// What the mood and audience pickers share: the options of one remote group
// in a left-packed grid, one of them current (highlighted), a tap making
// another current without storing it, and "Save" (throttled 200 ms) storing
// the current option through the model manager and closing the sheet.
// Subclasses name the group, the stored id and the setter, and the icon.
//
// QML-facing: `cells` is one map per option, in order, with its frame in the
// grid (x, y, width, height), id, name, icon and `current`; `hasCurrent` is
// false while no option is current (the grid then draws empty cells);
// `gridWidth` and `layoutScale` (the view's k) are set by the view,
// `gridHeight` follows.
class OptionGridModal : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariantList cells READ cells NOTIFY cellsChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY cellsChanged)
    Q_PROPERTY(qreal gridWidth READ gridWidth WRITE setGridWidth NOTIFY cellsChanged)
    Q_PROPERTY(qreal gridHeight READ gridHeight NOTIFY cellsChanged)
    /// The width factor the view lays out with: it follows the window's column.
    Q_PROPERTY(qreal layoutScale READ k WRITE setLayoutScale NOTIFY cellsChanged)
public:
    explicit OptionGridModal(AppServices &services, QObject *parent = nullptr);
    ~OptionGridModal() override;

    [[nodiscard]] const QList<OptionItem> &options() const { return m_options; }
    [[nodiscard]] const std::optional<OptionItem> &current() const { return m_current; }
    [[nodiscard]] QVariantList cells() const;
    [[nodiscard]] bool hasCurrent() const { return m_current.has_value(); }
    [[nodiscard]] qreal gridWidth() const { return m_gridWidth; }
    void setGridWidth(qreal width);
    [[nodiscard]] qreal gridHeight() const { return m_gridHeight; }
    [[nodiscard]] const QList<QRectF> &frames() const { return m_frames; }
    // The width factor: the screen's (the window's column) width ÷ 393 until
    // the view says otherwise.
    [[nodiscard]] qreal k() const { return m_scale; }
    void setLayoutScale(qreal k);

    // A cell's size: the name's width in the label font (17 regular) × k, then
    // 32 and the icon's width, scaled; 40 high, scaled.
    [[nodiscard]] QSizeF cellSize(const OptionItem &item) const;
    // The width of a text as one line in the label font (17 regular).
    [[nodiscard]] static qreal labelWidth(const QString &text);

    Q_INVOKABLE void itemTapped(int index);
    Q_INVOKABLE void saveTapped();
    void viewDidAppear() override;

Q_SIGNALS:
    void cellsChanged();

protected:
    void setupRx() override;

    [[nodiscard]] virtual QString groupId() const = 0;
    [[nodiscard]] virtual QString storedId(const CaptionOptionModel &stored) const = 0;
    virtual void store(ModelManager &models, const QString &id) = 0;
    // The icon's width in design points.
    [[nodiscard]] virtual qreal iconWidth(const OptionItem &item) const = 0;
    // What else a cell needs to draw its option.
    [[nodiscard]] virtual QVariantMap cellExtras(const OptionItem &item) const = 0;
    // Called whenever an option becomes current.
    virtual void currentChanged(const OptionItem &item) { Q_UNUSED(item) }

    void receive(const QList<WritingOptionModel> &groups);

private:
    void makeCurrent(const OptionItem &item);
    void relayout();

    QList<OptionItem> m_options;
    std::optional<OptionItem> m_current;
    qreal m_scale = 1;
    qreal m_gridWidth = 0;
    qreal m_gridHeight = 0;
    QList<QRectF> m_frames;
    std::unique_ptr<Throttle> m_saveThrottle;
};
