// The "tutorial" dump section: the controller's flag and events, the hand on screen, the idle count.
#pragma once

void RegisterTutorialDumpSection();
