#include "tutorial/TutorialController.h"

void TutorialController::Init() {
    tutorialIsActive = false;
}
