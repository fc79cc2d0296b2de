// The "store" and "prefs" sections of the state dump (headless `dump`/`expect`).
#pragma once

// Registers both sections; calling it again replaces them. DataControl does it when it is created.
void RegisterStoreDumpSections();
