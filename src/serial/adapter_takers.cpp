#include "adapter_takers.h"

LikelyTaker LikelyTakerOf(const TakerFacts& facts)
{
    if (facts.orphans.empty())
        return LikelyTaker::None;
    // brltty unbinds the adapter's driver, so its serial device goes away for good;
    // ModemManager only holds a new port for a while.
    if (facts.brlttyRunning || facts.brlttyRules)
        return LikelyTaker::Brltty;
    return facts.modemManagerRunning ? LikelyTaker::ModemManager : LikelyTaker::None;
}
