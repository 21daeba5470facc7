// The main of every GoogleTest program here, in place of gtest_main. Besides
// running the cases, it writes their results where the test command counts
// them, and it fails a run in which no case ran: a name filter that matches
// nothing, or a program whose cases were all moved elsewhere, would otherwise
// pass without testing anything.
#include "TestResults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    // GoogleTest sets up its result file while it reads its flags, so the
    // file is named first. Listing the cases (CTest's discovery) is not a
    // run, and GoogleTest would write the list itself into that file.
    const bool listing = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::string_view(argument).starts_with("--gtest_list_tests");
    });
    if (!listing && GTEST_FLAG_GET(output).empty()) {
        const std::string file = tamsel::testing::resultFile(argc > 0 ? argv[0] : "tests");
        if (!file.empty())
            GTEST_FLAG_SET(output, "xml:" + file);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (listing)
        return status;
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "No test case ran: the filter \"%s\" matches none of this program's cases.\n",
            GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    return status;
}
