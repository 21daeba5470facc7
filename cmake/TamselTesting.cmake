# tamsel_gtest(TARGET [TIMEOUT SECONDS] [PROGRAM_TIMEOUT SECONDS] [COST N]
#              [LABELS LABEL...] [ALONE CASE...] [NOTHING_ELSE])
#
# Adds a GoogleTest program's tests to CTest. Natively each test case is a
# CTest test of its own, so that CTest runs them in parallel and names the one
# that failed. A cross-built program runs under Wine, where every start of a
# process costs a second or more, far more than most of its cases take: there
# the whole program is one CTest test, one Wine process, and GoogleTest's own
# output names what failed. TIMEOUT bounds one case natively, PROGRAM_TIMEOUT
# the whole program under Wine. COST puts long cases first when CTest runs
# several at once, so that they do not start last and run alone. Under Wine,
# each ALONE case (Suite.Name) runs in a process of its own beside the rest,
# for cases long enough to be worth a start of Wine. NOTHING_ELSE says that
# the ALONE cases are all the program has: a process for the rest would run
# no case, which fails.
#
# A program's files are compiled a few at a time, as one unit each: most of a
# test file's compile time goes to instantiating GoogleTest's and the standard
# library's templates, which a unit of eight files then does once, not eight
# times. The product's own libraries are compiled file by file as released.
include(GoogleTest)

function(tamsel_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NOTHING_ELSE" "TIMEOUT;PROGRAM_TIMEOUT;COST" "LABELS;ALONE")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  if(NOT arg_PROGRAM_TIMEOUT)
    set(arg_PROGRAM_TIMEOUT 300)
  endif()
  if(NOT arg_COST)
    set(arg_COST 0)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(CMAKE_CROSSCOMPILING)
    set(names)
    if(arg_ALONE)
      if(NOT arg_NOTHING_ELSE)
        list(JOIN arg_ALONE ":" alone)
        add_test(NAME ${target} COMMAND ${target} --gtest_filter=-${alone})
        list(APPEND names ${target})
      endif()
      foreach(case IN LISTS arg_ALONE)
        add_test(NAME ${target}.${case} COMMAND ${target} --gtest_filter=${case})
        list(APPEND names ${target}.${case})
      endforeach()
    else()
      add_test(NAME ${target} COMMAND ${target})
      list(APPEND names ${target})
    endif()
    set_tests_properties(${names} PROPERTIES TIMEOUT ${arg_PROGRAM_TIMEOUT} COST ${arg_COST})
    if(arg_LABELS)
      set_tests_properties(${names} PROPERTIES LABELS "${arg_LABELS}")
    endif()
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${arg_TIMEOUT} COST ${arg_COST} LABELS "${arg_LABELS}")
  endif()
endfunction()
