/*
 * Passes the key's release to its keyboard, if there is one.
 */
#include "options/o_back.h"

#include "options/o_keyboard.h"

void o_back::onReleased() {
    if (o_keyboard* owner = keyboard()) owner->deleteLast();
}
