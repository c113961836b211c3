#include "services/o_HOUSE_APP.h"

void o_HOUSE_APP::onCreate() {
    persistent = true;
    visible = false;
    destroy();
}
