// How an analytics event travels: at once, or in the next batch.
#pragma once

namespace backend::wire {

enum class EventType { SendNow = 0, SendBatch = 1 };

}  // namespace backend::wire
