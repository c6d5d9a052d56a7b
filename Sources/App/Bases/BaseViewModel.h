#pragma once

#include "Bases/RxObject.h"

// Base of every view model; bindings live in the inherited disposeBag.
class BaseViewModel : public RxObject
{
    Q_OBJECT
public:
    explicit BaseViewModel(QObject *parent = nullptr) : RxObject(parent) {}
};
