// Stages of a weekly task as the task records report them; values are sent on the wire.
#pragma once

#include <cstdint>

enum class TaskQuestStatus : int32_t {
    start = 0,
    candone = 1,
    done = 2,
};
