# The validation rules the packages must pass, read from msiinfo's export
# of their tables: the SDK's validator does not run here. Sourced by
# test_msi.sh and test_msi_machine.sh; the per-machine rules hold of a
# package with ALLUSERS=1, and the others of both.
#   msi_rule_violations PACKAGE: one line "RULE: what is wrong" for each fault
#
#   ICE18  a component whose key path is its folder lists that folder in
#          CreateFolder, or the installer may remove a folder still in use
#   ICE38  a component in the user's profile has a value under HKCU as its
#          key path: a file or a folder there does not say whether this user
#          has the component
#   ICE43  a component with shortcuts that are not advertised has a value
#          under HKCU as its key path, for the same reason
#   ICE64  each folder the package makes in the user's profile has its
#          RemoveFile row without a file name, so a removal takes it again
#
# and the rules of Windows Installer that Wine's msiexec does not apply, so
# that only the tables can show them:
#   VERSIONED     a file with a version resource carries its version and
#                 language in the File table and has no MsiFileHash row: an
#                 unversioned row never replaces a versioned file on disk
#   FIRSTINSTALL  Morvalen.ini's keys are written on the first install
#                 alone, never by a repair, a repeat or an upgrade
#   KEEPONUPGRADE the older copy's removal in an upgrade leaves the keys
#   SAMEVERSION   a package of the installed version upgrades it, and only a
#                 newer one is refused as a downgrade
#   ROLLBACK      the copy the close ended is started again on rollback, in
#                 the user's session, without waiting for it
#   LANGUAGE      ProductLanguage is one of the summary's Template languages,
#                 from which Windows Installer takes the product's language
#
# and for the per-machine package:
#   PERMACHINE    it asks for elevation (the summary's word count without 8)
#                 and installs into the 32-bit Program Files folder
#   HKCU          it writes nothing under HKCU: per machine, that is the
#                 installing account's hive (SYSTEM's, for a deployment
#                 tool), never the users'
#   RUNENTRY      the program starts at every logon from HKLM's Run key, its
#                 path quoted: unquoted, a path with blanks runs the first
#                 word that names a program (C:\Program.exe)
#   SESSIONSTART  a start of the program at the end of the install runs on a
#                 first install only, and never as SYSTEM, which has no
#                 user's session
#   RESTARTMANAGER Restart Manager closes the running copies: the package
#                 leaves MSIRESTARTMANAGERCONTROL, MSIRMSHUTDOWN and
#                 MSIDISABLERMRESTART unset, and a package with dialogs has
#                 MsiRMFilesInUse among them
#                 https://learn.microsoft.com/en-us/windows/win32/msi/using-windows-installer-with-restart-manager

# The standard folders of the user's profile; a folder below one is the
# package's own. A per-user package resolves the shell's folders to the user's.
MSI_PROFILE_FOLDERS="AppDataFolder LocalAppDataFolder DesktopFolder StartupFolder ProgramMenuFolder
  StartMenuFolder PersonalFolder FavoritesFolder SendToFolder TemplateFolder NetHoodFolder PrintHoodFolder
  RecentFolder MyPicturesFolder"

# The property the close action sets when it ended a copy, and the
# program's row in the File table.
MSI_CLOSED_PROPERTY=MorvalenWasClosed
MSI_PROGRAM_FILE=MorvalenExe
MSI_FILE_VERSION="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/installer/msi/file_version.py"

# msi_file_versions PACKAGE: "FILE<tab>VERSION<tab>LANGUAGE" for each file of
# the package that has a version resource, read from the file itself.
msi_file_versions() {
  local package=$1 files key name found
  files=$(mktemp -d) || return 1
  msiextract -C "$files" "$package" >/dev/null 2>&1
  echo "File	Version	Language"
  while IFS=$'\t' read -r key name; do
    found=$(find "$files" -type f -name "${name#*|}" | head -1)
    [ -n "$found" ] || continue
    python3 "$MSI_FILE_VERSION" "$found" | sed "s/^/$key\t/; s/ /\t/"
  done < <(msiinfo export "$package" File 2>/dev/null | tr -d '\r' | tail -n +4 | cut -f1,3)
  rm -rf "$files"
}

msi_rule_violations() {  # msi_rule_violations PACKAGE
  local package=$1 table word_count
  word_count=$(msiinfo suminfo "$package" 2>/dev/null | sed -n 's/^Source: \([0-9]*\).*/\1/p')
  {
    for table in Directory Component Registry Shortcut CreateFolder RemoveFile Feature File MsiFileHash IniFile \
      InstallExecuteSequence CustomAction Upgrade Property Dialog; do
      # The column names, then the rows (the types and the key line dropped);
      # a table the package lacks is empty.
      echo "@$table"
      msiinfo export "$package" "$table" 2>/dev/null | tr -d '\r' | sed '2,3d'
    done
    echo "@Versioned"
    msi_file_versions "$package"
    echo "@Summary"
    echo "Field	Value"
    msiinfo suminfo "$package" 2>/dev/null | tr -d '\r' | sed -n 's/^\([^:]*\): /\1\t/p'
  } | awk -F'\t' -v roots="$MSI_PROFILE_FOLDERS" -v closed="$MSI_CLOSED_PROPERTY" -v programFile="$MSI_PROGRAM_FILE" -v wordCount="${word_count:-0}" '
    /^@/ { table = substr($0, 2); header = 1; next }
    header { for (i = 1; i <= NF; i++) column[table, $i] = i; header = 0; next }
    function get(name) { return $(column[table, name]) }
    # The parts of a condition joined by AND outside any parentheses or
    # quotes, each without blanks around it, into list; gives their count.
    function conjuncts(condition, list,   n, depth, quoted, start, i, c) {
      n = 0; depth = 0; quoted = 0; start = 1
      for (i = 1; i <= length(condition); i++) {
        c = substr(condition, i, 1)
        if (c == "\"") quoted = !quoted
        else if (!quoted && c == "(") depth++
        else if (!quoted && c == ")") depth--
        else if (!quoted && depth == 0 && toupper(substr(condition, i, 5)) == " AND ") {
          list[++n] = trim(substr(condition, start, i - start)); start = i + 5; i += 4
        }
      }
      list[++n] = trim(substr(condition, start))
      return n
    }
    function trim(text) { gsub(/^ +| +$/, "", text); return text }
    # Whether the condition holds only where the term given holds too.
    function requires(condition, term,   list, n, i) {
      n = conjuncts(condition, list)
      for (i = 1; i <= n; i++) if (toupper(list[i]) == toupper(term)) return 1
      return 0
    }
    function bit(value, flag) { return int(value / flag) % 2 }
    table == "Directory" { parent[get("Directory")] = get("Directory_Parent") }
    table == "Component" {
      components[get("Component")] = 1
      folder[get("Component")] = get("Directory_")
      keypath[get("Component")] = get("KeyPath")
      byRegistry[get("Component")] = int(get("Attributes") / 4) % 2
    }
    table == "Registry" {
      root[get("Registry")] = get("Root"); regKey[get("Registry")] = get("Key")
      regName[get("Registry")] = get("Name"); regValue[get("Registry")] = get("Value")
      regComponent[get("Registry")] = get("Component_")
    }
    table == "Dialog" { dialog[get("Dialog")] = 1; dialogs++ }
    table == "Shortcut" { shortcut[get("Shortcut")] = get("Component_"); target[get("Shortcut")] = get("Target") }
    table == "CreateFolder" { created[get("Directory_"), get("Component_")] = 1 }
    table == "RemoveFile" { if (get("FileName") == "") removed[get("DirProperty")] = 1 }
    table == "Feature" { feature[get("Feature")] = 1 }
    table == "File" { fileVersion[get("File")] = get("Version"); fileLanguage[get("File")] = get("Language") }
    table == "MsiFileHash" { hashed[get("File_")] = 1 }
    table == "Versioned" { resourceVersion[get("File")] = get("Version"); resourceLanguage[get("File")] = get("Language") }
    table == "IniFile" { iniWrites++ }
    table == "InstallExecuteSequence" { sequenced[get("Action")] = 1; condition[get("Action")] = get("Condition"); at[get("Action")] = get("Sequence") }
    table == "CustomAction" { actionType[get("Action")] = get("Type"); actionSource[get("Action")] = get("Source") }
    table == "File" { fileComponent[get("File")] = get("Component_") }
    table == "Upgrade" {
      upgrades++
      upgradeMin[upgrades] = get("VersionMin"); upgradeMax[upgrades] = get("VersionMax")
      upgradeAttributes[upgrades] = get("Attributes"); upgradeProperty[upgrades] = get("ActionProperty")
    }
    table == "Property" { property[get("Property")] = get("Value") }
    table == "Summary" { summary[get("Field")] = get("Value") }
    function inProfile(dir,   steps) {
      for (steps = 0; dir != "" && steps < 100; steps++) {
        if (dir in root_folder) return 1
        dir = parent[dir]
      }
      return 0
    }
    function hkcuKeyPath(c) { return byRegistry[c] && keypath[c] != "" && root[keypath[c]] == "1" }
    END {
      n = split(roots, list, /[ \n]+/)
      for (i = 1; i <= n; i++) if (list[i] != "") root_folder[list[i]] = 1
      for (c in components) {
        if (keypath[c] == "" && !((folder[c], c) in created))
          print "ICE18: " c " has its folder " folder[c] " as key path, not in CreateFolder"
        if (inProfile(folder[c]) && !hkcuKeyPath(c))
          print "ICE38: " c " is in the user profile with key path \"" keypath[c] "\", not a value under HKCU"
      }
      for (s in shortcut)
        if (!(target[s] in feature) && !hkcuKeyPath(shortcut[s]))
          print "ICE43: shortcut " s " is not advertised and its component " shortcut[s] " has no HKCU key path"
      for (d in parent)
        if (!(d in root_folder) && inProfile(d) && !(d in removed))
          print "ICE64: folder " d " is in the user profile without a RemoveFile row to remove it"

      for (f in resourceVersion) {
        if (fileVersion[f] != resourceVersion[f] || fileLanguage[f] != resourceLanguage[f])
          print "VERSIONED: file " f " is " fileVersion[f] "/" fileLanguage[f] " in the File table, " \
            resourceVersion[f] "/" resourceLanguage[f] " in its version resource"
        if (f in hashed) print "VERSIONED: the versioned file " f " has an MsiFileHash row"
      }

      # The upgrade property (of each row that is more than a detection) and
      # Installed each keep the writes from a later run.
      if (iniWrites > 0) {
        if (!("WriteIniValues" in sequenced)) print "FIRSTINSTALL: the IniFile rows are never written"
        else if (!requires(condition["WriteIniValues"], "NOT Installed"))
          print "FIRSTINSTALL: WriteIniValues (" condition["WriteIniValues"] ") runs in a repair or a repeat"
        for (u = 1; u <= upgrades; u++)
          if (("WriteIniValues" in sequenced) && !bit(upgradeAttributes[u], 2) &&
              !requires(condition["WriteIniValues"], "NOT " upgradeProperty[u]))
            print "FIRSTINSTALL: WriteIniValues (" condition["WriteIniValues"] ") runs in an upgrade"
        if (("RemoveIniValues" in sequenced) && !requires(condition["RemoveIniValues"], "NOT UPGRADINGPRODUCTCODE"))
          print "KEEPONUPGRADE: RemoveIniValues (" condition["RemoveIniValues"] ") runs when an upgrade removes the older copy"
      }

      # 2 only detects, 256 and 512 take the bounds in.
      version = property["ProductVersion"]; sameUpgrades = 0
      for (u = 1; u <= upgrades; u++) {
        if (!bit(upgradeAttributes[u], 2) && upgradeMax[u] == version && bit(upgradeAttributes[u], 512)) sameUpgrades++
        if (bit(upgradeAttributes[u], 2) && upgradeMin[u] == version && bit(upgradeAttributes[u], 256))
          print "SAMEVERSION: " upgradeProperty[u] " takes version " version " in: a same version is refused"
      }
      if (sameUpgrades == 0) print "SAMEVERSION: no Upgrade row upgrades a product of version " version

      # The Template is "platform;language,language...".
      languages = summary["Template"]; sub(/^[^;]*;/, "", languages)
      if (index("," languages ",", "," property["ProductLanguage"] ",") == 0)
        print "LANGUAGE: ProductLanguage " property["ProductLanguage"] " is not among the Template languages of " \
          summary["Template"]

      # 1280 runs on rollback only, 2048 outside the user, 192 without a wait;
      # below InstallFiles in the script, it runs after the files are back.
      for (a in actionType) {
        t = actionType[a]
        if (!(a in sequenced) || bit(t, 1024) || t % 64 != 18 || !requires(condition[a], closed)) continue
        counterpart = ""
        for (r in actionType)
          if ((r in sequenced) && bit(actionType[r], 1024) && bit(actionType[r], 256) && actionType[r] % 64 == 18 &&
              actionSource[r] == actionSource[a] && requires(condition[r], closed))
            counterpart = r
        if (counterpart == "") { print "ROLLBACK: " a " has no rollback counterpart"; continue }
        t = actionType[counterpart]
        if (bit(t, 2048)) print "ROLLBACK: " counterpart " runs outside the user session"
        if (int(t / 64) % 4 != 3) print "ROLLBACK: " counterpart " waits for the program it starts"
        if (!(at[counterpart] > at["InstallInitialize"] && at[counterpart] < at["InstallFiles"]))
          print "ROLLBACK: " counterpart " at " at[counterpart] " is not in the script before InstallFiles"
      }

      if (property["ALLUSERS"] == "1") machineRules()
    }
    function machineRules(   r, d, steps, a, t, runs) {
      if (int(wordCount / 8) % 2) print "PERMACHINE: the summary word count " wordCount " says no elevation"
      d = "INSTALLDIR"
      for (steps = 0; d != "" && d != "TARGETDIR" && d != "ProgramFilesFolder" && steps < 100; steps++) d = parent[d]
      if (d != "ProgramFilesFolder") print "PERMACHINE: INSTALLDIR is not in ProgramFilesFolder"
      for (r in root)
        if (root[r] == "1") print "HKCU: the registry row " r " writes under HKCU"
      runs = 0
      for (r in root) {
        if (tolower(regKey[r]) != "software\\microsoft\\windows\\currentversion\\run") continue
        runs++
        if (root[r] != "2") print "RUNENTRY: the Run entry " r " is not under HKLM"
        if (regValue[r] !~ /^"[^"]*"( .*)?$/) print "RUNENTRY: the Run entry " r " has an unquoted path: " regValue[r]
        if (regComponent[r] != fileComponent[programFile])
          print "RUNENTRY: the Run entry " r " is not in the component of the program file " programFile
      }
      if (runs == 0) print "RUNENTRY: no Run entry under HKLM starts the program at logon"
      for (a in actionType) {
        t = actionType[a]
        if (!(a in sequenced) || bit(t, 1024) || t % 64 != 18 || requires(condition[a], closed)) continue
        if (!requires(condition[a], "NOT Installed"))
          print "SESSIONSTART: " a " (" condition[a] ") starts the program after a repair or a removal too"
        if (!requires(condition[a], "UserSID <> \"S-1-5-18\""))
          print "SESSIONSTART: " a " (" condition[a] ") starts the program as SYSTEM too"
      }
      if ("MSIRESTARTMANAGERCONTROL" in property) print "RESTARTMANAGER: MSIRESTARTMANAGERCONTROL is set to " property["MSIRESTARTMANAGERCONTROL"]
      if ("MSIRMSHUTDOWN" in property) print "RESTARTMANAGER: MSIRMSHUTDOWN is set to " property["MSIRMSHUTDOWN"]
      if ("MSIDISABLERMRESTART" in property) print "RESTARTMANAGER: MSIDISABLERMRESTART is set"
      if (dialogs > 0 && !("MsiRMFilesInUse" in dialog)) print "RESTARTMANAGER: the package has dialogs but no MsiRMFilesInUse"
    }'
}

# msi_plant PACKAGE COPY FAULT: a copy of the package with the fault planted:
# one statement, or several joined by " ;; ", with the package's version and
# UpgradeCode for @ProductVersion@ and @UpgradeCode@.
msi_plant() {
  local package=$1 copy=$2 fault=$3 statements=() properties
  properties=$(msiinfo export "$package" Property 2>/dev/null | tr -d '\r')
  fault=${fault//@ProductVersion@/$(awk -F'\t' '$1 == "ProductVersion" { print $2 }' <<<"$properties")}
  fault=${fault//@UpgradeCode@/$(awk -F'\t' '$1 == "UpgradeCode" { print $2 }' <<<"$properties")}
  while [ -n "$fault" ]; do
    statements+=(-q "${fault%% ;; *}")
    [ "${fault#* ;; }" = "$fault" ] && fault= || fault=${fault#* ;; }
  done
  cp "$package" "$copy" && msibuild "$copy" "${statements[@]}" >/dev/null 2>&1
}

# check_msi_rules PACKAGE...: a row for each package, naming the rules it
# breaks (check and the work folder are the calling script's).
check_msi_rules() {
  local package violations
  for package; do
    violations=$(msi_rule_violations "$package")
    check "$(basename "$package") passes the validation rules${violations:+: $(tr '\n' ';' <<<"$violations")}" \
      test -z "$violations"
  done
}

# check_planted_faults PACKAGE: for each RULE|FAULT line of the input, the
# rule finds its fault planted in a copy of the package.
check_planted_faults() {
  local package=$1 rule fault planted="$work/planted.msi"
  while IFS='|' read -r rule fault; do
    msi_plant "$package" "$planted" "$fault"
    check "$rule finds: $fault" eval 'msi_rule_violations "$planted" | grep -q "^$rule: "'
  done
}
