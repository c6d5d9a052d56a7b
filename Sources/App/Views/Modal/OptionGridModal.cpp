/*
 * Turns one group of remote options into a laid-out grid and tracks which option is current. Lists
 * enter through receive(), relayout() computes one frame per option, and cells() joins m_options
 * and m_frames by index for the view. Code that changes the options, the width or the scale must
 * call relayout() before emitting cellsChanged(), or the view would read old frames. A tap changes
 * only m_current; saveTapped() hands its id to the subclass's store() and closes the sheet.
 */
#include "Views/Modal/OptionGridModal.h"

#include "Bases/AlignLeftFlowLayout.h"
#include "Bases/Reactive/Throttle.h"
#include "Platform/PhoneColumn.h"
#include "Platform/Platform.h"
#include "Services/AppServices.h"
#include "Services/Generation/HomeViewModel.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"

#include <QFont>
#include <QFontMetricsF>

OptionGridModal::OptionGridModal(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
{
    // Until the view says otherwise: the sheet's width less 16 on each side.
    const qreal width = services.platform().screenSize().width();
    // A screen 393 wide gives k 1 and a grid width of 361. Without a usable width k falls back to
    // 1, so the scale stays positive, which setLayoutScale() also ensures.
    m_scale = width > 0 ? width / PhoneColumn::DesignWidth : 1.0;
    m_gridWidth = width - 32 * k();
}

OptionGridModal::~OptionGridModal() = default;

void OptionGridModal::setLayoutScale(qreal k)
{
    if (k <= 0 || qFuzzyCompare(k, m_scale))
        return;
    m_scale = k;
    relayout();
    Q_EMIT cellsChanged();
}

qreal OptionGridModal::labelWidth(const QString &text)
{
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(17);
    return QFontMetricsF(font).horizontalAdvance(text);
}

QSizeF OptionGridModal::cellSize(const OptionItem &item) const
{
    // The text is measured at design size and only then scaled: a name 60 wide with an icon of 24
    // gives 116 × 40 at k 1 and 232 × 80 at k 2.
    return QSizeF(labelWidth(item.name) * k() + 32 * k() + iconWidth(item) * k(), 40 * k());
}

void OptionGridModal::setupRx()
{
    BaseViewController::setupRx();
    services.remoteConfig()
        .writingOptionPublisher()
        .subscribe(this, [this](const QList<WritingOptionModel> &groups) { receive(groups); })
        .disposed(disposeBag);
}

void OptionGridModal::viewDidAppear()
{
    BaseViewController::viewDidAppear();
    services.homeViewModel().requestTimeAndRefresh(); // the outcome is not ours to act on
}

void OptionGridModal::receive(const QList<WritingOptionModel> &groups)
{
    const QString id = groupId();
    const auto group = std::find_if(groups.cbegin(), groups.cend(), [&id](const WritingOptionModel &g) { return g.id == id; });
    // When the list lacks this picker's group, the previous options, frames and current option all
    // stay.
    if (group == groups.cend())
        return;
    m_options = group->data;
    relayout();
    for (const OptionItem &item : std::as_const(m_options)) {
        // The stored record is read for each item, as it may change meanwhile.
        if (item.id == storedId(services.userDefault().captionOption.get())) {
            // makeCurrent() emits cellsChanged() itself, hence the return. A newly published list
            // that holds the stored option also replaces a tapped but unsaved choice.
            makeCurrent(item);
            return;
        }
    }
    Q_EMIT cellsChanged(); // the list changed; the current option did not
}

void OptionGridModal::makeCurrent(const OptionItem &item)
{
    // A copy, so the current option outlives the replacement of m_options in receive().
    m_current = item;
    currentChanged(item);
    Q_EMIT cellsChanged();
}

void OptionGridModal::itemTapped(int index)
{
    if (index < 0 || index >= m_options.size())
        return;
    makeCurrent(m_options[index]);
}

void OptionGridModal::saveTapped()
{
    if (!m_saveThrottle)
        m_saveThrottle = std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Save, this);
    m_saveThrottle->push([this] {
        // With no current option the sheet neither stores nor closes. The option is read when the
        // callback runs, not captured at the tap.
        if (!m_current)
            return;
        store(services.modelManager(), m_current->id);
        dismiss(true);
    });
}

void OptionGridModal::setGridWidth(qreal width)
{
    if (qFuzzyCompare(width, m_gridWidth))
        return;
    m_gridWidth = width;
    relayout();
    Q_EMIT cellsChanged();
}

void OptionGridModal::relayout()
{
    QList<QSizeF> sizes;
    for (const OptionItem &item : std::as_const(m_options))
        sizes.append(cellSize(item));
    AlignLeftFlowLayout::Parameters parameters;
    parameters.containerWidth = m_gridWidth;
    parameters.minimumInteritemSpacing = 15 * k();
    parameters.minimumLineSpacing = 15 * k();
    m_frames = AlignLeftFlowLayout::frames(sizes, parameters);
    m_gridHeight = AlignLeftFlowLayout::contentHeight(m_frames, parameters);
}

QVariantList OptionGridModal::cells() const
{
    QVariantList out;
    for (qsizetype i = 0; i < m_options.size() && i < m_frames.size(); ++i) {
        const OptionItem &item = m_options[i];
        // The subclass's extras go in first, so the common keys below win if a name occurs twice.
        QVariantMap cell = cellExtras(item);
        cell.insert(QStringLiteral("id"), item.id);
        cell.insert(QStringLiteral("name"), item.name);
        cell.insert(QStringLiteral("icon"), item.icon);
        cell.insert(QStringLiteral("current"), m_current && m_current->id == item.id);
        cell.insert(QStringLiteral("x"), m_frames[i].x());
        cell.insert(QStringLiteral("y"), m_frames[i].y());
        cell.insert(QStringLiteral("width"), m_frames[i].width());
        cell.insert(QStringLiteral("height"), m_frames[i].height());
        out.append(cell);
    }
    return out;
}
