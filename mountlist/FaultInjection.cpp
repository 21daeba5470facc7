/*
 * Counts file operations against one armed plan, kept in plain globals without locking, and
 * answers each check with 0 or the plan's errno.
 */
#include "FaultInjection.h"

#ifdef MOUNTLIST_FAULT_INJECTION

namespace mountlist::faults {

namespace {
Plan g_plan;
bool g_armed = false;
int g_seen = 0;
int g_failed = 0;
Op g_firstFailed = Op::Open;
}

void arm(const Plan& plan)
{
    g_plan = plan;
    g_armed = true;
    g_seen = 0;
    g_failed = 0;
    g_firstFailed = Op::Open;
}

void disarm()
{
    // The counts stay readable until the next arm().
    g_armed = false;
}

int operationsSeen()
{
    return g_seen;
}

int failuresInjected()
{
    return g_failed;
}

Op firstFailedOp()
{
    return g_firstFailed;
}

int check(Op op)
{
    if (!g_armed || (g_plan.ops & bit(op)) == 0)
        return 0;
    ++g_seen;
    // With failAt 3, the third counted operation fails; persistent also fails the fourth and
    // later.
    if (g_seen == g_plan.failAt || (g_plan.persistent && g_seen > g_plan.failAt)) {
        if (g_failed++ == 0)
            g_firstFailed = op;
        return g_plan.error;
    }
    return 0;
}

} // namespace mountlist::faults

#endif
