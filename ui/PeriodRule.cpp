#include "ui/PeriodRule.h"

namespace ui {

std::string applyPeriodRule(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > 0x2E)
        message += '.';
    return message;
}

} // namespace ui
