// The settings popup (sound switches, restart, home, support). Its controls arrive with the
// screens work; the popup itself opens and closes.
#pragma once

#include "shell/UICanvas.h"

class SettingPopup : public Popup {};
