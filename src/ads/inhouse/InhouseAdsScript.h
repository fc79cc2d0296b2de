// The in-house ads in headless scripts: the "inhouse" dump section (what is held, the views on
// screen) and the "inhouse" command (wait for a creative, show a view). AdInhouseController
// registers both when it is created.
#pragma once

void RegisterInhouseAdsScript();
