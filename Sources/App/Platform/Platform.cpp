/*
 * Defines the base class's constructor and destructor, which do nothing more.
 */
#include "Platform/Platform.h"

Platform::Platform(QObject *parent)
    : QObject(parent)
{
}

Platform::~Platform() = default;
