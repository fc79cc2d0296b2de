#include "progress/energy/CounterEnergy.h"

#include <cstdio>

#include "progress/energy/EnergySystem.h"
#include "shell/MessageManager.h"

namespace {

std::string TwoNumbers(long long a, long long b) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", a, b);
    return buf;
}

}  // namespace

std::string CounterEnergy::FormatEnergy(engine::TimeSpan span) {
    if (span < engine::TimeSpan::Zero()) span = engine::TimeSpan::Zero();
    return TwoNumbers(span.Minutes(), span.Seconds());
}

std::string CounterEnergy::FormatInfinite(engine::TimeSpan span) {
    if (span < engine::TimeSpan::Zero()) span = engine::TimeSpan::Zero();
    return TwoNumbers(span.Ticks() / engine::TimeSpan::TicksPerMinute, span.Seconds());
}

void CounterEnergy::OnFrame() {
    EnergySystem* energy = EnergySystem::Instance();
    if (!energy || !energy->IsSetUp()) return;
    // Whichever runs first this frame: a clock moved forward must not make a unit look due.
    energy->FollowClockChanges();
    if (isCounterEnergy) {
        // At full energy a "due" unit would change nothing but still rewrite the save every frame.
        if (energy->IsFullEnergy()) {
            if (text) text->text = FullText;
            return;
        }
        engine::TimeSpan left = energy->GetRemainingRecharge();
        if (text) text->text = FormatEnergy(left);
        if (left <= engine::TimeSpan::Zero()) {
            energy->RegenNewEnergy();
            energy->OnEnergyChangeStateInvoke();
        }
    } else {
        engine::TimeSpan left = energy->GetRemainingInfinite();
        if (text) text->text = FormatInfinite(left);
        if (left <= engine::TimeSpan::Zero()) energy->OnEnergyChangeStateInvoke();
    }
}
