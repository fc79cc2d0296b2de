// One queued transfer: `amount` pieces of the top colour group of `from` onto `to`.
#pragma once

class PlatformPiece;

struct MovingPiece {
    PlatformPiece* from = nullptr;
    PlatformPiece* to = nullptr;
    int amount = 0;
};
