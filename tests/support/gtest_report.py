"""The one case a check script is, in the GoogleTest XML report that the test
command counts, where GTEST_OUTPUT asks for one (xml:FOLDER/)."""

import os


def write_report(report_name, suite, case, failed):
    output = os.environ.get("GTEST_OUTPUT", "")
    if not output.startswith("xml:"):
        return
    folder = output[len("xml:"):]
    # The Windows tests' runs name their folder as Wine sees the host's files,
    # on drive Z:; a check among them runs on the host.
    if folder[:2].upper() == "Z:":
        folder = folder[2:].replace("\\", "/")
    failures = 1 if failed else 0
    with open(os.path.join(folder, f"{report_name}.xml"), "w", encoding="utf-8") as report:
        report.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                     f'<testsuites tests="1" failures="{failures}" name="AllTests">\n'
                     f'  <testsuite name="{suite}" tests="1" failures="{failures}">\n'
                     f'    <testcase name="{case}"/>\n'
                     '  </testsuite>\n</testsuites>\n')
