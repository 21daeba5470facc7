#pragma once

#include <string>
#include <vector>

namespace reliability {

// The saving child of the crash test: saves list after list (CrashLists.h)
// into pod.ini in FOLDER with the product's save, starting at list FIRST,
// and before each save tells the parent the number of the list it is about
// to save, so that the parent knows which two lists pod.ini may hold when
// the kill lands. Each save must take the way named, "new-file" or
// "in-place".
//
// Arguments: FOLDER FIRST WAY. Never returns but on a failure: 2 for wrong
// arguments, 3 when FOLDER cannot be entered, 4 when the parent cannot be
// told, 6 when a save took the other way; a failed save throws.
int saveForever(const std::vector<std::string>& arguments);

} // namespace reliability
