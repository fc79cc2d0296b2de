// Stages of a weekly task as the task records report them; values are sent on the wire. The
// backend's analytics vocabulary owns the enumeration.
#pragma once

#include "backend/analytics/TrackingEnums.h"

using TaskQuestStatus = backend::TaskQuestStatus;
