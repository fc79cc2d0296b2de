// The "ads" section of the state dump (headless `dump`/`expect`): the policy's view of the player,
// the cooldown clocks, the counters and what each adapter has loaded and on screen.
#pragma once

// Registers the section; calling it again replaces it. AdsController does it when it is created.
void RegisterAdsDumpSection();
