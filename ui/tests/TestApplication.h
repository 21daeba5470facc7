#pragma once

// The application of a test program, said so where a test makes one.

#include "ui/Application.h"
#include "ui/Platform.h"

namespace uitest {

// An application that reuses the toolkit's application object the test
// program's main made, where the toolkit needs one, and goes by the name the
// platform gives the test program.
inline ui::Application applicationReusingToolkit()
{
    return ui::Application(ui::platform::programName().c_str());
}

} // namespace uitest
