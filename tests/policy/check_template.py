"""The administrative template as the Group Policy editor loads it, against
the values the program reads.

  check_template.py POLICY-VALUES-PROGRAM POLICYDEFINITIONS-FOLDER

The program prints the one list of the values in the source, a line each:
name, then the lowest and highest value that acts. The folder is laid out
as a central store is: Morvalen.admx beside en-US/ and ja-JP/Morvalen.adml.
Prints each fault; exits non-zero on any.
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from gtest_report import write_report  # noqa: E402

NS = "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"
KEY = r"software\policies\morvalen"
LANGUAGES = ("en-US", "ja-JP")
faults = []


def fault(text):
    faults.append(text)
    print("FAIL", text)


def q(name):
    return f"{{{NS}}}{name}"


def load(path):
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as error:
        fault(f"{path}: not well-formed XML: {error}")
        return None
    if not root.tag.startswith(f"{{{NS}}}"):
        fault(f"{path}: root {root.tag} is not in the PolicyDefinitions namespace")
    return root


def references(root, kind):
    """Every $(kind.id) the file names, in any attribute."""
    found = set()
    for element in root.iter():
        for value in element.attrib.values():
            found.update(re.findall(rf"\$\({kind}\.([^)]+)\)", value))
    return found


def decimal_values(element):
    return {int(d.get("value")) for d in element.iter(q("decimal")) if d.get("value") is not None}


def main():
    program, folder = sys.argv[1], sys.argv[2]
    listed = {}
    for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
        name, low, high = line.split()
        listed[name] = (int(low), int(high))

    admx = load(f"{folder}/Morvalen.admx")
    if admx is None:
        return 1
    if admx.tag != q("policyDefinitions"):
        fault(f"the ADMX's root is {admx.tag}")
    if not admx.get("revision") or not admx.get("schemaVersion"):
        fault("the ADMX has no revision or schemaVersion")
    resources = admx.find(q("resources"))
    required = resources.get("minRequiredRevision") if resources is not None else None
    if not required:
        fault("the ADMX sets no minRequiredRevision")
    if admx.find(f"{q('policyNamespaces')}/{q('target')}") is None:
        fault("the ADMX has no target namespace")

    ids = [e.get("id") for e in admx.iter() if e.get("id") is not None]
    duplicates = sorted({i for i in ids if ids.count(i) > 1})
    if duplicates:
        fault(f"element ids used twice: {duplicates}")
    names = [p.get("name") for p in admx.iter(q("policy"))]
    if len(names) != len(set(names)):
        fault(f"policy names used twice: {names}")
    categories = {c.get("name") for c in admx.iter(q("category"))}

    # Every value the template writes, with what it may write there.
    written = {}
    policies = list(admx.iter(q("policy")))
    if len(policies) != 3:
        fault(f"{len(policies)} policies, not the three of the schedule, the watch and exit")
    for policy in policies:
        name = policy.get("name")
        if policy.get("class") != "Both":
            fault(f"{name}: class {policy.get('class')}, not machine and user (Both)")
        parent = policy.find(q("parentCategory"))
        if parent is None or parent.get("ref") not in categories:
            fault(f"{name}: not in a category of the template's own")
        key = (policy.get("key") or "").lower()
        if key != KEY:
            fault(f"{name}: key {policy.get('key')}")
        if policy.get("valueName"):
            values = decimal_values(policy.find(q("enabledValue"))) | decimal_values(policy.find(q("disabledValue")))
            written[policy.get("valueName")] = values
        elements = policy.find(q("elements"))
        for element in elements if elements is not None else []:
            if (element.get("key") or policy.get("key")).lower() != KEY:
                fault(f"{name}/{element.get('id')}: key {element.get('key')}")
            kind = element.tag[len(NS) + 2:]
            if kind == "decimal":
                values = {int(element.get("minValue", 0)), int(element.get("maxValue", 9999))}
            elif kind == "boolean":
                values = decimal_values(element)
            elif kind == "enum":
                values = decimal_values(element)
            else:
                fault(f"{name}/{element.get('id')}: an element of kind {kind} the program does not read")
                continue
            written[element.get("valueName")] = values
            written[element.get("valueName") + "#kind"] = kind

    if sorted(k for k in written if "#" not in k) != sorted(listed):
        fault(f"the template writes {sorted(k for k in written if '#' not in k)},"
              f" the program reads {sorted(listed)}")
    for value, (low, high) in listed.items():
        if value not in written:
            continue
        kind = written.get(value + "#kind")
        acts = written[value]
        if kind == "enum" and acts != set(range(low, high + 1)):
            fault(f"{value}: the list offers {sorted(acts)}, the program acts on {low} to {high}")
        elif kind != "enum" and (min(acts), max(acts)) != (low, high):
            fault(f"{value}: the template writes {min(acts)} to {max(acts)}, the program acts on {low} to {high}")

    strings = references(admx, "string")
    presentations = references(admx, "presentation")
    for language in LANGUAGES:
        path = f"{folder}/{language}/Morvalen.adml"
        adml = load(path)
        if adml is None:
            continue
        if adml.tag != q("policyDefinitionResources"):
            fault(f"{path}: root {adml.tag}")
        revision = adml.get("revision")
        if not revision or not required or float(revision) < float(required):
            fault(f"{path}: revision {revision} below the ADMX's minRequiredRevision {required}")
        table = {s.get("id"): (s.text or "") for s in adml.iter(q("string"))}
        for missing in sorted(strings - set(table)):
            fault(f"{path}: no string {missing}")
        for empty in sorted(i for i in strings if table.get(i, "x").strip() == ""):
            fault(f"{path}: string {empty} is empty")
        shown = {p.get("id"): p for p in adml.iter(q("presentation"))}
        for missing in sorted(presentations - set(shown)):
            fault(f"{path}: no presentation {missing}")
        for policy in admx.iter(q("policy")):
            ref = re.findall(r"\$\(presentation\.([^)]+)\)", policy.get("presentation") or "")
            own = {e.get("id") for e in policy.iter() if e.get("valueName") and e.get("id")}
            if not ref or ref[0] not in shown:
                if own:
                    fault(f"{path}: {policy.get('name')} has elements but no presentation")
                continue
            refs = [c.get("refId") for c in shown[ref[0]] if c.get("refId")]
            if sorted(refs) != sorted(own):
                fault(f"{path}: presentation {ref[0]} shows {sorted(refs)}, the policy has {sorted(own)}")
        # The string table and the presentation table each name their own.
        for table_name, child in (("stringTable", "string"), ("presentationTable", "presentation")):
            table_ids = [e.get("id") for e in adml.iter(q(child))]
            if len(table_ids) != len(set(table_ids)):
                fault(f"{path}: ids used twice in the {table_name}")
    print(f"{len(listed)} values, {len(policies)} policies, {len(LANGUAGES)} languages:",
          "ok" if not faults else f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    status = main()
    write_report("policy_template", "PolicyTemplate", "LoadsAsTheEditorWouldAndNamesTheProgramsValues", status)
    sys.exit(status)
