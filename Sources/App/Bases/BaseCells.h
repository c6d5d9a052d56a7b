#pragma once

#include "Bases/Reactive/Disposable.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Bases of list and grid cells drawn in QML. Each cell holds one subscription
// bag for its whole life; it is not renewed when a delegate is reused, so
// bindings made at each configuration accumulate until the cell goes.
class BaseCollectionViewCell : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BaseCollectionViewCell(QQuickItem *parent = nullptr) : QQuickItem(parent) {}
    DisposeBag &bag() { return disposeBag; }

protected:
    DisposeBag disposeBag;
};

class BaseTableViewCell : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BaseTableViewCell(QQuickItem *parent = nullptr) : QQuickItem(parent) {}
    DisposeBag &bag() { return disposeBag; }

protected:
    DisposeBag disposeBag;
};
