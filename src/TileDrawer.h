#pragma once
#include "GameObjects/Actor.h"

// Draws the board; the board work fills it in.
class TileDrawer {
public:
    class TileInstance : public Bedrock::Actor {};
};
