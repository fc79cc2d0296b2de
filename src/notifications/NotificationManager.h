// Local reminders (full lives, rewards ready, come back). The schedule and the device service
// arrive with the notification work; until then nothing is scheduled.
#pragma once

#include "shell/Singleton.h"

class NotificationManager : public PersistentSingleton<NotificationManager> {
public:
};
