// A widget that lives on a button's object without handling the pointer itself: its pointer
// handlers do nothing, the button next to it takes the presses.
#pragma once

#include "engine/core/Component.h"
#include "engine/input/Pointer.h"

class CustomButton : public engine::Component, public engine::PointerHandler {};
