"""The Japanese guide against the programs it describes.

  check_guide.py SOURCE-ROOT

Every text the guide quotes in 「」 must be one the programs show (a menu
item, a caption, a control, a message, a tip, a countdown filled in), a file
the package has, or one of the few texts of Windows' own the guide sends
the user to; so the guide never names an item the program does not have.
Its lines fit Notepad's window without wrapping, and its version is the
build's. Then each row of MUTATIONS, a fault put into the guide, must be
caught. Prints each fault; exits non-zero on any.
"""

import os
import re
import sys
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from gtest_report import write_report  # noqa: E402

GUIDE = "installer/dist/Morvalen.txt.in"
RESOURCES = ("scheduler/resources/scheduler.rc", "scheduler/resources/setting_dlg.rc",
             "scheduler/resources/about_dlg.rc", "installer/resources/setup.rc")
TEXTS = ("scheduler/core/texts.h", "installer/core/texts.h")
# Notepad at its first size shows some 76 half-width columns in its font.
COLUMNS = 72
# What Windows itself names where the guide sends the user: the Run box, the
# Startup folder's shell name, the installed apps' places, a folder to avoid.
WINDOWS_TEXTS = {"ファイル名を指定して実行", "shell:startup", "設定", "アプリ", "インストールされているアプリ",
                 "アプリと機能", "プログラムと機能", r"C:\Program Files"}
# Files the package does not list in setup.ini but has: the installer, its
# description, and what the program writes beside itself.
OTHER_FILES = {"setup.exe", "setup.ini", "Morvalen.ini"}
FILE_NAME = re.compile(r"^[\w.-]+\.[A-Za-z]{3,4}$|^LICENSE$")


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as source:
        return source.read()


def literal(text):
    return re.sub(r"\\(.)", lambda m: "\n" if m.group(1) == "n" else m.group(1), text)


def program_texts(root):
    """Each text of the resources and of the texts headers, with the macros
    the headers join to their literals filled in."""
    found = set()
    for path in RESOURCES:
        for text in re.findall(r'"((?:[^"\\]|\\.)*)"', read(root, path)):
            if "\\x" not in text:
                found.add(literal(text))
    for path in TEXTS:
        source = read(root, path)
        macros = dict(re.findall(r'^#define (\w+) "([^"]*)"$', source, re.MULTILINE))
        for body in re.findall(r"constexpr char k\w+\[\] =\s*(.*?);\s*$", source, re.MULTILINE | re.DOTALL):
            parts = re.findall(r'"((?:[^"\\]|\\.)*)"|(\b[A-Z_]+\b)', body)
            found.add("".join(literal(text) if text else macros.get(macro, "") for text, macro in parts))
    return found


def as_pattern(text):
    """A text as a pattern its shown forms match: each %d a number, each %s
    any text."""
    pieces = re.split(r"(%d|%s)", text)
    return re.compile("".join({"%d": r"-?\d+", "%s": ".*"}.get(p, re.escape(p)) for p in pieces) + "$")


def package_files(root):
    section = re.search(r"^\[FILES\]\n(.*?)(?:^\[|\Z)", read(root, "installer/dist/setup.ini"), re.MULTILINE | re.DOTALL)
    listed = re.findall(r"^[1-9]\d*=(.+)$", section.group(1), re.MULTILINE)
    return set(listed) | OTHER_FILES


def width(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def check(guide, texts, files):
    faults = []
    lines = [line for text in texts for line in text.split("\n")]
    # A line that is a placeholder alone (a path on a line of its own) would match anything.
    patterns = [as_pattern(text) for text in lines if "%" in text and re.sub(r"%[ds]", "", text).strip()]
    for quoted in re.findall(r"「([^「」]*)」", guide):
        if FILE_NAME.match(quoted):
            if quoted not in files:
                faults.append(f"「{quoted}」 is no file the package has")
        elif quoted not in lines and quoted not in WINDOWS_TEXTS and not any(p.match(quoted) for p in patterns):
            faults.append(f"「{quoted}」 is no text of the programs")
    for number, line in enumerate(guide.split("\n"), 1):
        if width(line) > COLUMNS:
            faults.append(f"line {number} is {width(line)} columns wide, more than {COLUMNS}")
    if "@VERSION@" not in guide or re.search(r"\b\d+\.\d+\.\d+\.\d+\b", guide):
        faults.append("the guide names a version of its own, not the build's @VERSION@")
    return faults


# A fault put into the guide (the text replaced, and what replaces it) that
# the check must catch.
MUTATIONS = [
    ("an item the menu does not have",     "「タイマ監視する」\n",      "「タイマー監視する」\n"),
    ("a control renamed",                  "「スタートアップに登録」",   "「スタートアップへ登録」"),
    ("a countdown of another form",        "「あと1時間0分後に電源断します」", "「あと1時間0分で電源断します」"),
    ("a caption of another dialog",        "「時刻・動作設定」",         "「時刻と動作の設定」"),
    ("a file the package lacks",           "「LICENSE」",              "「LICENSE.txt」"),
    ("a line too long for Notepad",        "■ 動作環境",               "■ 動作環境" + "あ" * 36),
    ("a version written in",               "バージョン  @VERSION@",     "バージョン  1.0.1.1"),
]


def main():
    root = sys.argv[1]
    guide = read(root, GUIDE)
    texts, files = program_texts(root), package_files(root)
    faults = check(guide, texts, files)
    for name, before, after in MUTATIONS:
        if before not in guide:
            faults.append(f"mutation '{name}': the guide no longer holds {before!r}")
        elif not check(guide.replace(before, after, 1), texts, files):
            faults.append(f"mutation '{name}' is not caught")
    for text in faults:
        print("FAIL", text)
    print(f"guide: {len(re.findall('「', guide))} quotes, {len(MUTATIONS)} faults put in:",
          "ok" if not faults else f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    status = main()
    write_report("guide_texts", "Guide", "QuotesOnlyTheProgramsOwnTexts", status)
    sys.exit(status)
