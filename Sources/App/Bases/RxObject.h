#pragma once

#include "Bases/Reactive/Disposable.h"

#include <QObject>

// A plain object whose bindings end with it.
class RxObject : public QObject
{
    Q_OBJECT
public:
    explicit RxObject(QObject *parent = nullptr) : QObject(parent) {}

protected:
    DisposeBag disposeBag;
};
