"""The administrative template as the Group Policy editor and Intune load it,
against the values the program reads.

  check_template.py POLICY-VALUES-PROGRAM POLICYDEFINITIONS-FOLDER VERSION

The program prints the one list of the values in the source, a line each:
name, then the lowest and highest value that acts; then each end action's
code and name. The folder is laid out as a central store is: Morvalen.admx
beside en-US/ and ja-JP/Morvalen.adml. VERSION is the product's, to which
the template's revision is tied. Then each row of MUTATIONS, a fault put into
a copy of the template, must be caught. Prints each fault; exits non-zero on
any.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from gtest_report import write_report  # noqa: E402

NS = "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"
KEY = r"software\policies\morvalen"
LANGUAGES = ("en-US", "ja-JP")
SCHEMA = os.path.join(os.path.dirname(__file__), "..", "schemas", "admx", "PolicyDefinitionFiles.xsd")
# Intune's ingestion refuses ids of other characters, a template that uses
# another namespace (Microsoft.Policies.Windows among them), keys below
# these, where it does not write, and a file of 1 MB or more:
# https://learn.microsoft.com/en-us/mem/intune/configuration/administrative-templates-import-custom#known-issues-and-limitations
# https://learn.microsoft.com/en-us/windows/client-management/win32-and-centennial-app-policy-configuration
ID = re.compile(r"^[A-Za-z0-9_]+$")
REFUSED_KEYS = ("software\\microsoft", "software\\policies\\microsoft", "system")
SIZE_LIMIT = 1 << 20
# The kind of presentation control that shows each kind of element.
CONTROLS = {"boolean": "checkBox", "decimal": "decimalTextBox", "enum": "dropdownList"}
faults = []


def fault(text):
    faults.append(text)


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


def schema_faults(folder):
    """What xmllint says of each file against the published schema."""
    for path in [f"{folder}/Morvalen.admx"] + [f"{folder}/{language}/Morvalen.adml" for language in LANGUAGES]:
        run = subprocess.run(["xmllint", "--noout", "--schema", SCHEMA, path], capture_output=True, text=True)
        if run.returncode != 0:
            fault(f"{path}: the schema refuses it: {' '.join(run.stderr.split())[:300]}")
        if os.path.getsize(path) >= SIZE_LIMIT:
            fault(f"{path}: {os.path.getsize(path)} bytes, not under 1 MB")


def intune_faults(admx):
    for element in admx.iter():
        for attribute in ("id", "name", "refId"):
            value = element.get(attribute)
            if value is not None and not ID.match(value) and element.tag != q("target"):
                fault(f"{element.tag[len(NS) + 2:]} {attribute} {value!r}: not letters, digits and _ alone")
        key = (element.get("key") or "").lower()
        if key and any(key == refused or key.startswith(refused + "\\") for refused in REFUSED_KEYS):
            fault(f"key {element.get('key')}: below one Intune does not write")
    for using in admx.iter(q("using")):
        fault(f"the ADMX uses the namespace {using.get('namespace')}")


def revision_faults(admx, version):
    """The revision is the product's major and minor version."""
    tied = ".".join(version.split(".")[:2])
    resources = admx.find(q("resources"))
    for what, value in (("revision", admx.get("revision")),
                        ("minRequiredRevision", resources.get("minRequiredRevision") if resources is not None else None)):
        if value != tied:
            fault(f"the ADMX's {what} is {value}, not {tied}, the version's {version} first two fields")


def item_faults(admx, adml_strings, actions, path):
    """Each list item's name against the action the program takes for its
    value, in the language's own words for the program's action names."""
    for enum in admx.iter(q("enum")):
        for item in enum.iter(q("item")):
            values = decimal_values(item)
            ref = re.findall(r"\$\(string\.([^)]+)\)", item.get("displayName") or "")
            shown = adml_strings.get(ref[0]) if ref else None
            for value in values:
                if value in actions and shown != actions[value]:
                    fault(f"{path}: {enum.get('id')} names {value} {shown!r}; the program does {actions[value]!r}")


def switch_faults(policy, listed):
    """A switch's enabled value turns it on and its disabled value off."""
    name = policy.get("valueName")
    if name not in listed:
        return
    low, high = listed[name]
    enabled, disabled = decimal_values(policy.find(q("enabledValue"))), decimal_values(policy.find(q("disabledValue")))
    if enabled != {high} or disabled != {low}:
        fault(f"{policy.get('name')}: enabled writes {sorted(enabled)}, disabled {sorted(disabled)};"
              f" the program is on at {high} and off at {low}")


def boolean_faults(policy):
    for element in policy.iter(q("boolean")):
        true, false = element.find(q("trueValue")), element.find(q("falseValue"))
        if true is None or false is None or decimal_values(true) != {1} or decimal_values(false) != {0}:
            fault(f"{policy.get('name')}/{element.get('id')}: ticked must write 1 and unticked 0")


def presentation_faults(policy, presentation, path):
    """The presentation shows the policy's elements in their order, each by
    the control of its kind."""
    elements = policy.find(q("elements"))
    own = [(e.get("id"), CONTROLS.get(e.tag[len(NS) + 2:])) for e in (elements if elements is not None else [])]
    shown = [(c.get("refId"), c.tag[len(NS) + 2:]) for c in presentation if c.get("refId")]
    if shown != own:
        fault(f"{path}: presentation {presentation.get('id')} shows {shown}, the policy has {own} in that order")


def read_listing(program):
    listed, actions = {}, {}
    for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
        if line.startswith("action:"):
            _, code, name = line.split()
            actions[int(code)] = bytes.fromhex(name).decode("cp932")
        else:
            name, low, high = line.split()
            listed[name] = (int(low), int(high))
    return listed, actions


def check(listed, actions, folder, version):
    """The faults of the template in folder."""
    faults.clear()
    schema_faults(folder)
    admx = load(f"{folder}/Morvalen.admx")
    if admx is None:
        return list(faults)
    intune_faults(admx)
    revision_faults(admx, version)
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
            switch_faults(policy, listed)
        boolean_faults(policy)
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
        if not revision or revision != required:
            fault(f"{path}: revision {revision}, not the ADMX's minRequiredRevision {required}")
        intune_faults(adml)
        table = {s.get("id"): (s.text or "") for s in adml.iter(q("string"))}
        if language == "ja-JP":
            item_faults(admx, table, actions, path)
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
            presentation_faults(policy, shown[ref[0]], path)
        # The string table and the presentation table each name their own.
        for table_name, child in (("stringTable", "string"), ("presentationTable", "presentation")):
            table_ids = [e.get("id") for e in adml.iter(q(child))]
            if len(table_ids) != len(set(table_ids)):
                fault(f"{path}: ids used twice in the {table_name}")
    return list(faults)


def mutated(folder, scratch, file, before, after):
    """A copy of the template with one text of one file (or of every file,
    for None) replaced; None when the text is not there."""
    copy = os.path.join(scratch, "PolicyDefinitions")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(folder, copy)
    found = False
    for name in ["Morvalen.admx"] + [f"{language}/Morvalen.adml" for language in LANGUAGES]:
        if file is not None and name != file:
            continue
        with open(os.path.join(copy, name), encoding="utf-8") as source:
            text = source.read()
        found |= before in text
        with open(os.path.join(copy, name), "w", encoding="utf-8") as target:
            target.write(text.replace(before, after))
    return copy if found else None


SHUTDOWN = '<item displayName="$(string.Shutdown)"><value><decimal value="1" /></value></item>'
POWER_OFF = '<item displayName="$(string.PowerOff)"><value><decimal value="2" /></value></item>'
HOUR = '<decimalTextBox refId="Hour" defaultValue="0" spinStep="1">時（0～23）</decimalTextBox>'
MINUTE = '<decimalTextBox refId="Min" defaultValue="0" spinStep="1">分（0～59）</decimalTextBox>'
WATCH_ON = 'valueName="TimerWatch">\n      <parentCategory ref="Morvalen" />\n      <supportedOn ref="SUPPORTED_Morvalen_1" />\n      <enabledValue><decimal value="1" /></enabledValue>\n      <disabledValue><decimal value="0" /></disabledValue>'
# A fault put into a copy of the template: the file (None: every file), the
# text replaced and what replaces it. Each must be caught.
MUTATIONS = [
    ("Shutdown and PowerOff swap their values", "Morvalen.admx", SHUTDOWN + "\n          " + POWER_OFF,
     SHUTDOWN.replace('"1"', '"2"') + "\n          " + POWER_OFF.replace('"2"', '"1"')),
    ("the watch's switch inverted", "Morvalen.admx", WATCH_ON,
     WATCH_ON.replace('value="1"', 'value="X"').replace('value="0"', 'value="1"').replace('value="X"', 'value="0"')),
    ("a slot's tick writing 0", "Morvalen.admx", '<trueValue><decimal value="1" /></trueValue>',
     '<trueValue><decimal value="0" /></trueValue>'),
    ("the hour and minute boxes swapped", "ja-JP/Morvalen.adml", HOUR + "\n        " + MINUTE,
     MINUTE + "\n        " + HOUR),
    ("an id with a hyphen", None, "SUPPORTED_Morvalen_1", "SUPPORTED-Morvalen-1"),
    ("Windows' namespace used", "Morvalen.admx", '<target prefix="morvalen" namespace="Morvalen.Policies.Morvalen" />',
     '<target prefix="morvalen" namespace="Morvalen.Policies.Morvalen" />\n'
     '    <using prefix="windows" namespace="Microsoft.Policies.Windows" />'),
    ("a key below Software\\Microsoft", "Morvalen.admx", 'key="SOFTWARE\\Policies\\Morvalen" valueName="AllowExit"',
     'key="SOFTWARE\\Microsoft\\Morvalen" valueName="AllowExit"'),
    ("a revision of its own", "Morvalen.admx", 'revision="', 'revision="9'),
    ("an attribute the schema refuses", "ja-JP/Morvalen.adml", 'spinStep="1"', 'spinStep="one"'),
    ("a file of 1 MB", "ja-JP/Morvalen.adml", "</policyDefinitionResources>",
     "</policyDefinitionResources>\n<!-- " + "x" * SIZE_LIMIT + " -->"),
]


def main():
    program, folder, version = sys.argv[1], sys.argv[2], sys.argv[3]
    listed, actions = read_listing(program)
    found = check(listed, actions, folder, version)
    missed = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, file, before, after in MUTATIONS:
            copy = mutated(folder, scratch, file, before, after)
            if copy is None:
                missed.append(f"mutation '{name}': the template no longer holds {before!r}")
            elif not check(listed, actions, copy, version):
                missed.append(f"mutation '{name}' is not caught")
    for text in found + missed:
        print("FAIL", text)
    print(f"{len(listed)} values, {len(actions)} actions, {len(LANGUAGES)} languages, {len(MUTATIONS)} faults put in:",
          "ok" if not found + missed else f"{len(found + missed)} faults")
    return 1 if found + missed else 0


if __name__ == "__main__":
    status = main()
    write_report("policy_template", "PolicyTemplate", "LoadsAsTheEditorWouldAndNamesTheProgramsValues", status)
    sys.exit(status)
