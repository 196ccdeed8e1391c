#!/usr/bin/env bash
# The Windows installer's whole path under Wine, as a user meets it:
#  1. msiexec /i /qn installs the programs, the archives and the preview
#     picture in C:\Program Files\Velquist\Tarnwood\, Tarnwood.scr in the
#     system folder, the install directory's registry value, the Start-menu
#     entry of the settings and one entry in "Add or remove programs";
#  2. Tarnwood.scr /s from the system folder, where Screen Saver Settings
#     finds it, shows the scene, and Escape ends it with exit code 0;
#  3. settings written with the installed config.exe survive the upgrade to a
#     higher version, which leaves one entry in the list; the older package
#     then refuses to install over the newer one;
#  4. msiexec /x /qn removes every file and registry key the installer made
#     and keeps the settings files.
# Wine's prefix is left as it was, also when a step fails: what the test
# installed is uninstalled, and a Velquist registry key or settings file
# that was there before is put back.
# Usage: InstallerUnderWine.sh WINE_RUNNER CMAKE PROGRAMS_FOLDER MSI VERSION SCENE_TEST WORK_FOLDER
set -euo pipefail
wine_runner=$1 cmake=$2 programs=$3 msi=$4 version=$5 scene_test=$6 work=$7
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/saved"

# Wine would turn the Start-menu entry into a desktop entry of this Linux
# user (~/.local/share/applications/wine): outside the prefix, and nothing
# of the test's business.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
run_wine() { "$wine_runner" "$@" </dev/null; }
windows_path() { run_wine winepath -w "$1" | tr -d '\r'; }
unix_path() { run_wine winepath -u "$1" | tr -d '\r'; }
fail() {
  echo "$*" >&2
  exit 1
}

drive_c=$(unix_path 'C:\')
drive_c=${drive_c%/}
appdata=$(run_wine cmd /c 'echo %APPDATA%' | tr -d '\r')
settings_files=("$drive_c/ProgramData/velquist_Tarnwood_cfg" "$(unix_path "$appdata")/velquist_Tarnwood_cfg")
install_dir='C:\Program Files\Velquist\Tarnwood\'
installed_files=(Tarnwood.exe config.exe main.pak utils.pak debug.pak clock.pak calendar.pak preview.ppk)
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The product codes of the entries named Tarnwood in "Add or remove programs".
tarnwood_entries() {
  run_wine reg query "$uninstall_key" /s | tr -d '\r' | awk '
    /^HKEY_/ { key = $0; sub(/.*\\/, "", key) }
    /^ +DisplayName +REG_SZ +Tarnwood$/ { print key }'
}
# A text value of the registry (HKLM\KEY NAME), empty when there is none.
registry_text() {
  run_wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 \{1,\}REG_[A-Z_]* \{1,\}//p" || true
}

# Everything the test changed goes back, whichever step it stopped at.
restore_prefix() {
  local status=$? code i
  trap - EXIT
  for code in $(tarnwood_entries); do
    echo "uninstalling $code, which the test installed"
    run_wine msiexec /x "$code" /qn || echo "could not uninstall $code" >&2
  done
  for i in "${!settings_files[@]}"; do
    rm -f "${settings_files[$i]}"
    if [ -f "$work/saved/settings-$i" ]; then mv "$work/saved/settings-$i" "${settings_files[$i]}"; fi
  done
  if [ -f "$work/saved/velquist.reg" ]; then
    run_wine reg import "$(windows_path "$work/saved/velquist.reg")" || echo "could not put HKLM\\Software\\Velquist back" >&2
  fi
  exit $status
}

# One line per folder and file of drive C:, and one per registry key and
# value of HKLM and HKCU ("[KEY]" and "[KEY] "NAME"=DATA"), less what Wine
# itself rewrites whenever a program first opens the display or starts a
# service: the display devices, the hardware map (which Windows, too,
# rebuilds at every start), the session's display parameters, the service
# counter.
wine_own='^\[HKEY_LOCAL_MACHINE\\(Hardware|System\\(CurrentControlSet|ControlSet[0-9]+)\\(Control\\Video|Control\\Class\\\{4D36E968-E325-11CE-BFC1-08002BE10318\}|Control\\DeviceClasses|Control\\ServiceCurrent|Hardware Profiles|Enum))[]\\]'
wine_own+='|^\[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters[]\\]'
snapshot() {
  local name=$1 hive
  (cd "$drive_c" && find . -mindepth 1 -printf '%y %P\n') | LC_ALL=C sort >"$work/$name.files"
  for hive in HKLM HKCU; do
    run_wine reg export "$hive" "$(windows_path "$work/$name.$hive.reg")" /y >/dev/null
    iconv -f UTF-16LE -t UTF-8 "$work/$name.$hive.reg" | tr -d '\r' | awk '
      /^\[/ { key = $0; print key; next }
      key == "" || /^$/ { next }
      { sub(/^ +/, ""); value = value $0 }
      /\\$/ { sub(/\\$/, "", value); next }
      { print key " " value; value = "" }'
  done | grep -v -E "$wine_own" |
    LC_ALL=C sort >"$work/$name.registry"
}
# Lines of snapshot B that A lacks.
added() { LC_ALL=C comm -13 "$work/$1.$3" "$work/$2.$3"; }

# A Tarnwood installed in the prefix before would turn the test's install
# into an upgrade: the test needs a prefix without one.
if [ -n "$(tarnwood_entries)" ]; then
  fail "a Tarnwood is installed in the Wine prefix ($(tarnwood_entries | tr '\n' ' ')): uninstall it first (scripts/wine.sh msiexec /x CODE /qn)"
fi
trap restore_prefix EXIT
# The Velquist key (other tests leave an empty Settings key behind) and the
# settings files step aside, so that what the installer makes and removes
# shows against a prefix without them.
if run_wine reg query 'HKLM\Software\Velquist' >/dev/null 2>&1; then
  run_wine reg export 'HKLM\Software\Velquist' "$(windows_path "$work/saved/velquist.reg")" /y >/dev/null
  run_wine reg delete 'HKLM\Software\Velquist' /f >/dev/null
fi
for i in "${!settings_files[@]}"; do
  if [ -e "${settings_files[$i]}" ]; then mv "${settings_files[$i]}" "$work/saved/settings-$i"; fi
done
snapshot before

echo "== install $msi"
run_wine msiexec /i "$(windows_path "$msi")" /qn || fail "msiexec /i failed with exit code $?"
snapshot installed
for file in "${installed_files[@]}"; do
  cmp -s "$programs/$file" "$drive_c/Program Files/Velquist/Tarnwood/$file" ||
    fail "C:\\Program Files\\Velquist\\Tarnwood\\$file is missing or not the build's"
done
cmp -s "$programs/Tarnwood.scr" "$drive_c/windows/system32/Tarnwood.scr" ||
  fail "C:\\windows\\system32\\Tarnwood.scr is missing or not the build's"
# Every file it made is one of the package's, its Start-menu entry, or the
# package copy that Windows Installer keeps (C:\windows\Installer).
expected=$'d Program Files/Velquist\nd Program Files/Velquist/Tarnwood\nf windows/system32/Tarnwood.scr'
for file in "${installed_files[@]}"; do expected+=$'\n'"f Program Files/Velquist/Tarnwood/$file"; done
unexpected=$(added before installed files | grep -v -x -F "$expected" |
  grep -v -E '^f .*/Start Menu/Programs/Tarnwood Settings\.lnk$|^[df] windows/Installer(/[^/]+\.msi)?$' || true)
[ -z "$unexpected" ] || fail "the installer made files it should not have made:"$'\n'"$unexpected"
shortcut=$(added before installed files | sed -n 's|^f \(.*/Start Menu/Programs/Tarnwood Settings\.lnk\)$|\1|p')
[ -n "$shortcut" ] || fail "no Start-menu entry \"Tarnwood Settings\""
strings -a "$drive_c/$shortcut" | grep -q -x -F "${install_dir}config.exe" ||
  fail "the Start-menu entry does not start ${install_dir}config.exe"
echo "installed files:"
added before installed files | sed 's/^/  /'
echo "installed registry keys:"
added before installed registry | grep -v '^\[.*\] ' | sed 's/^/  /'

path=$(registry_text 'HKLM\Software\Velquist\Tarnwood\Settings' Path)
[ "$path" = "$install_dir" ] || fail "the registry value Path is \"$path\", not \"$install_dir\""
entries=$(tarnwood_entries)
[ "$(echo "$entries" | grep -c .)" = 1 ] || fail "not one Tarnwood in \"Add or remove programs\": $entries"
entry="$uninstall_key\\$entries"
installed_kib=$(cd "$drive_c/Program Files/Velquist/Tarnwood" && cat "${installed_files[@]}" "../../../windows/system32/Tarnwood.scr" | wc -c)
installed_kib=$(((installed_kib + 1023) / 1024))
# Wine shows the package's size (ARPSIZE) as "Size"; Windows computes
# EstimatedSize itself, which Wine leaves at 0.
for check in "DisplayVersion=$version" "Publisher=Velquist" "InstallLocation=$install_dir" "Size=$installed_kib"; do
  value=$(registry_text "$entry" "${check%%=*}")
  [ "$value" = "${check#*=}" ] || fail "\"Add or remove programs\": ${check%%=*} is \"$value\", not \"${check#*=}\""
done
echo "Add or remove programs: $entries, version $version, publisher Velquist, $installed_kib KiB"

echo "== Tarnwood.scr /s from C:\\windows\\system32"
"$scene_test" "$wine_runner" 'C:\windows\system32' "$work/scene"

echo "== settings, then the upgrade"
config="${install_dir}config.exe"
run_wine "$config" --set clock24Hour=on >/dev/null
run_wine "$config" --system --set analogClock=on >/dev/null
for i in "${!settings_files[@]}"; do
  [ -f "${settings_files[$i]}" ] || fail "config.exe wrote no ${settings_files[$i]}"
  cp "${settings_files[$i]}" "$work/settings-$i.written"
done
IFS=. read -r major minor patch <<<"$version"
newer="$major.$minor.$((patch + 1))"
newer_msi="$work/Tarnwood-$newer-x64.msi"
"$cmake" -DPROGRAMS="$programs" -DVERSION="$newer" -DOUTPUT="$newer_msi" -P "$here/BuildInstaller.cmake"
run_wine msiexec /i "$(windows_path "$newer_msi")" /qn || fail "msiexec /i of $newer failed with exit code $?"
entries=$(tarnwood_entries)
[ "$(echo "$entries" | grep -c .)" = 1 ] || fail "not one Tarnwood in \"Add or remove programs\" after the upgrade: $entries"
shown=$(registry_text "$uninstall_key\\$entries" DisplayVersion)
[ "$shown" = "$newer" ] || fail "after the upgrade \"Add or remove programs\" shows $shown, not $newer"
[ "$(registry_text 'HKLM\Software\Velquist\Tarnwood\Settings' Path)" = "$install_dir" ] ||
  fail "the upgrade lost the registry value Path"
[ -f "$drive_c/Program Files/Velquist/Tarnwood/Tarnwood.exe" ] && [ -f "$drive_c/windows/system32/Tarnwood.scr" ] ||
  fail "the upgrade lost the installed programs"
for i in "${!settings_files[@]}"; do
  cmp -s "$work/settings-$i.written" "${settings_files[$i]}" || fail "the upgrade changed ${settings_files[$i]}"
done
echo "upgraded to $newer: one entry, the settings files unchanged"
# A rebuild of the same version is another product code: it replaces the
# installed package too, instead of standing beside it.
rebuilt_msi="$work/Tarnwood-$newer-rebuilt-x64.msi"
"$cmake" -DPROGRAMS="$programs" -DVERSION="$newer" -DOUTPUT="$rebuilt_msi" -P "$here/BuildInstaller.cmake"
run_wine msiexec /i "$(windows_path "$rebuilt_msi")" /qn || fail "msiexec /i of the rebuilt $newer failed with exit code $?"
rebuilt_entries=$(tarnwood_entries)
[ "$(echo "$rebuilt_entries" | grep -c .)" = 1 ] && [ "$rebuilt_entries" != "$entries" ] ||
  fail "the rebuilt $newer package did not replace the installed one: $rebuilt_entries"
entries=$rebuilt_entries
echo "a rebuild of $newer replaced it: one entry"
if run_wine msiexec /i "$(windows_path "$msi")" /qn; then
  fail "the $version package installed over $newer"
fi
[ "$(registry_text "$uninstall_key\\$entries" DisplayVersion)" = "$newer" ] ||
  fail "the refused $version package changed the installed $newer"
echo "the $version package refuses to replace $newer"

echo "== uninstall"
run_wine msiexec /x "$(windows_path "$rebuilt_msi")" /qn || fail "msiexec /x failed with exit code $?"
snapshot uninstalled
[ -z "$(tarnwood_entries)" ] || fail "Tarnwood is still in \"Add or remove programs\""
for kind in files registry; do
  gone=$(added uninstalled before $kind)
  [ -z "$gone" ] || fail "the install and uninstall removed what was there before:"$'\n'"$gone"
done
# What may stay: the settings files (user data, kept on purpose), and the
# empty folder and keys in which Windows Installer keeps its own records.
left=$(added before uninstalled files)
[ "$left" = "$(printf 'd windows/Installer\nf ProgramData/velquist_Tarnwood_cfg\nf %s\n' \
  "${settings_files[1]#"$drive_c/"}" | LC_ALL=C sort | grep -v -x -F -f "$work/before.files")" ] ||
  fail "the uninstall left files it should have removed:"$'\n'"$left"
installer_records='^\[HKEY_LOCAL_MACHINE\\Software\\(Classes\\Installer(\\(Features|Products|UpgradeCodes))?|Microsoft\\Windows\\CurrentVersion\\Installer\\(UpgradeCodes|UserData(\\S-1-5-18(\\(Components|Products))?)?))\]$'
left_keys=$(added before uninstalled registry | grep -v -E "$installer_records" || true)
[ -z "$left_keys" ] || fail "the uninstall left registry keys or values it should have removed:"$'\n'"$left_keys"
for i in "${!settings_files[@]}"; do
  cmp -s "$work/settings-$i.written" "${settings_files[$i]}" || fail "the uninstall changed or removed ${settings_files[$i]}"
done
echo "left after uninstall (besides Windows Installer's own empty records):"
added before uninstalled files | grep -v 'windows/Installer' | sed 's/^/  /'
echo "the installer's files and keys are gone; the settings files stay"

echo "== a folder of the user's choice"
# INSTALLDIR on msiexec's command line: the registry value follows it, and
# the uninstall finds the files there through that value. (A folder name
# without a space: Wine 10 hands msiexec an argument that ends in a
# backslash and holds a space with that backslash escaping the closing
# quote. The default folder, Program Files, has its space.)
chosen='C:\Tarnwood-elsewhere\'
chosen_unix=$(unix_path "$chosen")
run_wine msiexec /i "$(windows_path "$msi")" /qn "INSTALLDIR=$chosen" || fail "msiexec /i INSTALLDIR=$chosen failed with exit code $?"
[ "$(registry_text 'HKLM\Software\Velquist\Tarnwood\Settings' Path)" = "$chosen" ] ||
  fail "installed in $chosen, the registry value Path is not \"$chosen\""
cmp -s "$programs/Tarnwood.exe" "$chosen_unix/Tarnwood.exe" || fail "no Tarnwood.exe in $chosen"
run_wine msiexec /x "$(windows_path "$msi")" /qn || fail "msiexec /x of the install in $chosen failed with exit code $?"
[ ! -e "$chosen_unix" ] || fail "the uninstall left $chosen: $(ls -A "$chosen_unix" | tr '\n' ' ')"
! run_wine reg query 'HKLM\Software\Velquist' >/dev/null 2>&1 || fail "the uninstall left HKLM\\Software\\Velquist"
echo "installed in $chosen and uninstalled from there"
