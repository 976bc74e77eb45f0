# The validation rules a per-user package must pass, read from msiinfo's
# export of its tables: the SDK's validator does not run here. Sourced by
# test_msi.sh.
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

# The standard folders of the user's profile; a folder below one is the
# package's own. A per-user package resolves the shell's folders to the user's.
MSI_PROFILE_FOLDERS="AppDataFolder LocalAppDataFolder DesktopFolder StartupFolder ProgramMenuFolder
  StartMenuFolder PersonalFolder FavoritesFolder SendToFolder TemplateFolder NetHoodFolder PrintHoodFolder
  RecentFolder MyPicturesFolder"

msi_rule_violations() {  # msi_rule_violations PACKAGE
  local package=$1 table
  for table in Directory Component Registry Shortcut CreateFolder RemoveFile Feature; do
    # The column names, then the rows (the types and the key line dropped);
    # a table the package lacks is empty.
    echo "@$table"
    msiinfo export "$package" "$table" 2>/dev/null | tr -d '\r' | sed '2,3d'
  done | awk -F'\t' -v roots="$MSI_PROFILE_FOLDERS" '
    /^@/ { table = substr($0, 2); header = 1; next }
    header { for (i = 1; i <= NF; i++) column[table, $i] = i; header = 0; next }
    function get(name) { return $(column[table, name]) }
    table == "Directory" { parent[get("Directory")] = get("Directory_Parent") }
    table == "Component" {
      components[get("Component")] = 1
      folder[get("Component")] = get("Directory_")
      keypath[get("Component")] = get("KeyPath")
      byRegistry[get("Component")] = int(get("Attributes") / 4) % 2
    }
    table == "Registry" { root[get("Registry")] = get("Root") }
    table == "Shortcut" { shortcut[get("Shortcut")] = get("Component_"); target[get("Shortcut")] = get("Target") }
    table == "CreateFolder" { created[get("Directory_"), get("Component_")] = 1 }
    table == "RemoveFile" { if (get("FileName") == "") removed[get("DirProperty")] = 1 }
    table == "Feature" { feature[get("Feature")] = 1 }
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
    }'
}
