#pragma once

#include "mountlist/IoError.h"

namespace mountlist::testing {

// The code of the IoError that the call throws, or 0 when it throws none.
template<class Call>
int IoErrorCode(Call&& call)
{
    try {
        call();
        return 0;
    } catch (const IoError& error) {
        return error.code();
    }
}

} // namespace mountlist::testing
