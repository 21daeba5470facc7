#include "FaultInjection.h"

#ifdef MOUNTLIST_FAULT_INJECTION

namespace mountlist::faults {

namespace {
Plan g_plan;
bool g_armed = false;
int g_seen = 0;
}

void arm(const Plan& plan)
{
    g_plan = plan;
    g_armed = true;
    g_seen = 0;
}

void disarm()
{
    g_armed = false;
}

int operationsSeen()
{
    return g_seen;
}

int check(Op)
{
    if (!g_armed)
        return 0;
    ++g_seen;
    if (g_seen == g_plan.failAt || (g_plan.persistent && g_seen > g_plan.failAt))
        return g_plan.error;
    return 0;
}

} // namespace mountlist::faults

#endif
