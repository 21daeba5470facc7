"""JUnit results of a script's test suite, for the test command's count
(scripts/lib/test_results.py): one file a run, in the folder that
TAMSEL_TEST_RESULTS names, named after the suite as a program's would be."""

import os
import time
import xml.etree.ElementTree as ElementTree


def write(suite, results):
    """results: (case name, "passed" | "failed" | "skipped", message) each.
    Writes nothing where TAMSEL_TEST_RESULTS names no folder."""
    folder = os.environ.get("TAMSEL_TEST_RESULTS")
    if not folder:
        return
    root = ElementTree.Element("testsuites")
    element = ElementTree.SubElement(root, "testsuite", name=suite, tests=str(len(results)),
                                     failures=str(sum(1 for r in results if r[1] == "failed")),
                                     skipped=str(sum(1 for r in results if r[1] == "skipped")))
    for name, outcome, message in results:
        case = ElementTree.SubElement(element, "testcase", classname=suite, name=name)
        if outcome in ("failed", "skipped"):
            ElementTree.SubElement(case, "failure" if outcome == "failed" else "skipped", message=message or "")
    path = os.path.join(folder, "%s-%d-%d.xml" % (suite, os.getpid(), time.monotonic_ns()))
    ElementTree.ElementTree(root).write(path, encoding="utf-8", xml_declaration=True)
