/*
 * Releasing types a blank only if keyboard() finds an owner with a field.
 */
#include "options/o_space.h"

#include "options/o_keyboard.h"

void o_space::onReleased() {
    if (o_keyboard* owner = keyboard()) owner->typeSpace();
}
