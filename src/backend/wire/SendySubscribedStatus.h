// Where an address stands on the newsletter list.
#pragma once

namespace backend::wire {

enum class SendySubscribedStatus {
    None = 0,
    Subscribed = 1,
    Unsubscribed = 2,
    Unconfirmed = 3,
    Bounced = 4,
    SoftBounced = 5,
    Complained = 6
};

}  // namespace backend::wire
