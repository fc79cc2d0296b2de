// A clear still to come: the colour of the stack's top group and the points (pieces) it will
// credit to the targets.
#pragma once

struct PendingClear {
    int color = -1;
    int amount = 0;
};
