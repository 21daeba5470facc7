#!/usr/bin/env python3
"""Counts the test cases of one CTest run from the results the test programs
wrote themselves, and checks that the run tested what it claims.

Every test program writes its cases into TAMSEL_TEST_RESULTS: GoogleTest as
its XML, Qt Test and the script suites as JUnit (tests/support/TestResults.h,
scripts/lib/junit.py), one file per process, named after the program. CTest
tells which of its tests ran, how each ended and what each runs (its JUnit
output and `ctest --show-only=json-v1`). From these:

- a case counts once for each time it ran; a case that skipped is listed by
  name with its reason, and never counted as passed;
- a set-up step (a CTest fixture) is no test: only its failure is told;
- a CTest test labelled "whole" (a script that checks one thing) is one case;
- any other CTest test must have written its cases: one that wrote none, or a
  result file without a case, fails the count, and so does a run in which
  CTest found no test;
- a CTest test that failed without a failed case (a crash, a time-out) is a
  failure of its own.

Prints the lists and a closing line, writes "PASSED FAILED SKIPPED" to
--counts, and ends with 1 where a case failed, the count found a fault, or
--no-skips is given and a case skipped.
"""

import argparse
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# Qt Test's set-up and clean-up functions, which JUnit lists as cases.
QT_FIXTURES = {"initTestCase", "cleanupTestCase", "init", "cleanup"}
RESULT_NAME = re.compile(r"^(?P<program>.+)-\d+-\d+\.xml$")


class Case:
    def __init__(self, program, name, outcome, message=""):
        self.program, self.name, self.outcome, self.message = program, name, outcome, message


def reason(message):
    """A skip's or failure's message on one line: GoogleTest puts the file
    and line first, on a line of their own."""
    lines = [line.strip() for line in (message or "").strip().splitlines() if line.strip()]
    if len(lines) > 1 and re.match(r"^.*:\d+$", lines[0]):
        lines = lines[1:] + ["(%s)" % os.path.basename(lines[0])]
    return " ".join(lines)


def read_results(folder, faults):
    """The cases of every result file, and the programs that wrote one."""
    cases = []
    programs = set()
    for file in sorted(os.listdir(folder)):
        match = RESULT_NAME.match(file)
        if not match:
            continue
        program = match.group("program")
        programs.add(program)
        try:
            root = ElementTree.parse(os.path.join(folder, file)).getroot()
        except ElementTree.ParseError as error:
            faults.append("%s: the result file %s cannot be read (%s)" % (program, file, error))
            continue
        real = 0
        for case in root.iter("testcase"):
            name = case.get("name", "?")
            suite = case.get("classname", "")
            full = "%s.%s" % (suite, name) if suite else name
            failure = case.find("failure")
            if failure is None:
                failure = case.find("error")
            skipped = case.find("skipped")
            if failure is not None:
                cases.append(Case(program, full, "failed", reason(failure.get("message") or failure.text)))
            elif name in QT_FIXTURES and root.tag == "testsuite":
                continue  # a set-up or clean-up that went well
            elif skipped is not None or case.get("result") == "skipped":
                cases.append(Case(program, full, "skipped", reason(skipped.get("message") if skipped is not None else "")))
            elif case.get("status") == "notrun":
                cases.append(Case(program, full, "skipped", "disabled"))
            else:
                cases.append(Case(program, full, "passed"))
            real += 1
        if real == 0:
            faults.append("%s ran no case (%s)" % (program, file))
    return cases, programs


def ctest_tests(json_file):
    """CTest's tests by name: what each runs and its properties."""
    with open(json_file, encoding="utf-8") as f:
        tests = json.load(f)["tests"]
    found = {}
    for test in tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        found[test["name"]] = (test.get("command", []), properties)
    return found


def ctest_outcomes(junit_file):
    """How each CTest test of the run ended: run, fail, notrun or disabled."""
    root = ElementTree.parse(junit_file).getroot()
    return {case.get("name"): case.get("status") for case in root.iter("testcase")}


def stem(path):
    name = os.path.basename(path)
    return name[:-4] if name.lower().endswith(".exe") else name


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--name", required=True, help="the suite, for the closing line")
    parser.add_argument("--results", required=True, help="the folder of the programs' result files")
    parser.add_argument("--ctest-json", help="ctest --show-only=json-v1 of the run")
    parser.add_argument("--ctest-junit", help="ctest --output-junit of the run")
    parser.add_argument("--counts", help="where to write PASSED FAILED SKIPPED")
    parser.add_argument("--no-skips", action="store_true", help="a skipped case fails the run")
    arguments = parser.parse_args()

    faults = []
    cases, programs = read_results(arguments.results, faults)
    if arguments.ctest_json and arguments.ctest_junit:
        tests = ctest_tests(arguments.ctest_json)
        outcomes = ctest_outcomes(arguments.ctest_junit)
        if not outcomes:
            faults.append("CTest found no test to run")
        failed_programs = {case.program for case in cases if case.outcome == "failed"}
        case_names = {case.name for case in cases}
        for name, status in sorted(outcomes.items()):
            command, properties = tests.get(name, ([], {}))
            labels = properties.get("LABELS", [])
            if "FIXTURES_SETUP" in properties:
                if status == "fail":
                    cases.append(Case(name, name, "failed", "the set-up step failed"))
                continue
            stems = {stem(part) for part in command} & programs
            if status in ("notrun", "disabled"):
                # A case that skipped itself is among its program's results.
                if not stems:
                    cases.append(Case(name, name, "skipped", "CTest did not run it (%s)" % status))
                continue
            if "whole" in labels:
                cases.append(Case(name, name, "passed" if status == "run" else "failed"))
                continue
            if not stems:
                if status == "fail":
                    cases.append(Case(name, name, "failed", "it failed before writing its results"))
                else:
                    faults.append("%s passed without writing its results: its program does not write them" % name)
                continue
            # A native case runs alone, named by its filter: it must be among
            # the results, or it ended before GoogleTest could write them.
            single = [part[len("--gtest_filter="):] for part in command if part.startswith("--gtest_filter=")]
            if single and not re.search(r"[*?:-]", single[0]):
                if single[0] not in case_names:
                    cases.append(Case(name, name, "failed", "it ended without a result (a crash or a time-out)"))
                continue
            if status == "fail" and not stems & failed_programs:
                cases.append(Case(name, name, "failed", "it failed outside its cases (no case ran, or a crash or a time-out)"))

    if not cases and not faults:
        faults.append("no test case ran: nothing wrote its results")
    passed = [c for c in cases if c.outcome == "passed"]
    failed = [c for c in cases if c.outcome == "failed"]
    skipped = [c for c in cases if c.outcome == "skipped"]
    for case in failed:
        print("FAILED  %s (%s)%s" % (case.name, case.program, ": " + case.message if case.message else ""))
    for case in skipped:
        print("SKIPPED %s (%s): %s" % (case.name, case.program, case.message or "no reason given"))
    for fault in faults:
        print("COUNT FAULT: %s" % fault)
    print("%s: %d cases passed, %d failed, %d skipped" % (arguments.name, len(passed), len(failed), len(skipped)))
    if arguments.counts:
        with open(arguments.counts, "w", encoding="utf-8") as f:
            f.write("%d %d %d\n" % (len(passed), len(failed), len(skipped)))
    if skipped and arguments.no_skips:
        print("%s: cases skipped where nothing may skip (TAMSEL_NO_SKIPS)" % arguments.name)
        return 1
    return 1 if failed or faults else 0


if __name__ == "__main__":
    sys.exit(main())
