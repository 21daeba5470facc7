// The error box's period rule, which works on the undecoded bytes.

#include "PeriodRuleCases.h"

#include "ui/PeriodRule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PeriodRule, AppendsAPeriodAfterAByteAboveIt)
{
    for (const uitest::PeriodRuleCase& c : uitest::PeriodRuleCases)
        EXPECT_EQ(ui::applyPeriodRule(std::string(c.message)), c.shown) << c.name;
}

} // namespace
