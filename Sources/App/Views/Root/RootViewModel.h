#pragma once

#include "Bases/BaseViewModel.h"

// The splash's view model; the splash needs no state of its own.
class RootViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    using BaseViewModel::BaseViewModel;
};
