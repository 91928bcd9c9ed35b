#!/usr/bin/env bash
# The Windows installer under wine, silent as a deployment runs it: it installs
# the program, its help file, the Start-menu shortcut and the Apps & features
# entry for the current user, and the sign-in start only when asked for; the
# installed program starts and its "Help" hands the installed BrevantHelp.chm
# to the help viewer; installing or uninstalling while Brevant runs changes
# nothing; so does uninstalling while the help window holds the help file
# (exit code 2, nothing half-removed); the uninstaller removes everything it
# installed and leaves the user's list byte for byte.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

[[ -n ${BREVANT_INSTALLER:-} && -f ${BREVANT_INSTALLER:-} ]] ||
  fail "no installer was built (BREVANT_INSTALLER='${BREVANT_INSTALLER:-}'): makensis, chmcmd, LICENSE?"
wine_session_start

user_dir=$WINEPREFIX/drive_c/users/$(id -un)
install_dir=$user_dir/AppData/Local/Programs/Brevant
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Brevant.lnk"
installed_files=(brevant.exe BrevantHelp.chm LICENSE.txt README.txt uninstall.exe)
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brevant'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# run_wine OUT PROGRAM ARG...: runs a Windows program to its end; its exit
# status in WINE_STATUS, its output in the file OUT (never a pipe: wine's
# background processes would keep it open).
run_wine() {
  local out=$1
  shift
  WINE_STATUS=0
  timeout 120 wine "$@" >"$out" 2>&1 </dev/null || WINE_STATUS=$?
}

# reg_value KEY NAME: the value's data as `reg query` shows it, or nothing.
reg_value() {
  local out=$SESSION_DIR/reg.out
  run_wine "$out" reg query "$1" /v "$2"
  ((WINE_STATUS == 0)) || return 0
  tr -d '\r' <"$out" | awk -v n="$2" '$1 == n { sub(/^ *[^ ]+ +REG_[A-Z_]+ +/, ""); print; exit }'
}
reg_key_exists() {
  run_wine "$SESSION_DIR/reg.out" reg query "$1"
  ((WINE_STATUS == 0))
}

# install_state: what an install put in place, as one text to compare.
install_state() {
  local f
  for f in "${installed_files[@]}"; do
    [[ -f $install_dir/$f ]] && printf '%s %s\n' "$f" "$(md5sum <"$install_dir/$f" | cut -c1-32)"
  done
  [[ -f $shortcut ]] && echo "shortcut"
  printf 'run: %s\n' "$(reg_value "$run_key" Brevant)"
  printf 'uninstall: %s\n' "$(reg_value "$uninstall_key" DisplayVersion)"
}

# The user's list is there before Brevant is: an install must not touch it.
write_store $'; my list\r\n[Settings]\r\n0=|kept.example\r\nFont=10\r\n'
cp "$(STORE_FILE)" "$SESSION_DIR/store.before"

# A silent install without the sign-in start.
run_wine "$SESSION_DIR/install1.out" "$BREVANT_INSTALLER" /S
expect_eq "silent install's exit status" 0 "$WINE_STATUS"
for f in "${installed_files[@]}"; do
  [[ -f $install_dir/$f ]] || fail "the install holds no $f"
done
cmp -s "$install_dir/brevant.exe" "$BREVANT_EXE" || fail "the installed brevant.exe is not the one built"
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
grep -aq 'brevant.exe' "$shortcut" || fail "the shortcut does not start brevant.exe"
exe_win='C:\users\'"$(id -un)"'\AppData\Local\Programs\Brevant\brevant.exe'
expect_eq "DisplayName" "Brevant" "$(reg_value "$uninstall_key" DisplayName)"
expect_eq "DisplayVersion" "$BREVANT_VERSION" "$(reg_value "$uninstall_key" DisplayVersion)"
expect_eq "Publisher" "The Brevant developers" "$(reg_value "$uninstall_key" Publisher)"
expect_eq "DisplayIcon" "$exe_win,0" "$(reg_value "$uninstall_key" DisplayIcon)"
expect_eq "UninstallString" "\"${exe_win%brevant.exe}uninstall.exe\"" "$(reg_value "$uninstall_key" UninstallString)"
expect_eq "QuietUninstallString" "\"${exe_win%brevant.exe}uninstall.exe\" /S" \
  "$(reg_value "$uninstall_key" QuietUninstallString)"
expect_eq "InstallLocation" "${exe_win%\\brevant.exe}" "$(reg_value "$uninstall_key" InstallLocation)"
expect_eq "NoModify" 0x1 "$(reg_value "$uninstall_key" NoModify)"
[[ $(reg_value "$uninstall_key" EstimatedSize) =~ ^0x[0-9a-f]+$ ]] || fail "no EstimatedSize"
expect_eq "sign-in start when not chosen" "" "$(reg_value "$run_key" Brevant)"

# Again over it, with the sign-in start chosen.
run_wine "$SESSION_DIR/install2.out" "$BREVANT_INSTALLER" /S /AUTOSTART=1
expect_eq "second install's exit status" 0 "$WINE_STATUS"
expect_eq "sign-in start when chosen" "\"$exe_win\"" "$(reg_value "$run_key" Brevant)"
# The installed program's --autostart reads and writes that same value.
run_wine "$SESSION_DIR/autostart.out" "$exe_win" --autostart
expect_eq "--autostart after the installer's choice" "on" "$(tr -d '\r' <"$SESSION_DIR/autostart.out")"
run_wine "$SESSION_DIR/autostart.out" "$exe_win" --autostart=on
expect_eq "--autostart=on's status" 0 "$WINE_STATUS"
expect_eq "sign-in start after --autostart=on" "\"$exe_win\"" "$(reg_value "$run_key" Brevant)"

# The installed program, started by its Windows path as the shortcut does.
cat >"$SESSION_DIR/bin/brevant" <<EOF2
#!/bin/sh
exec wine '$exe_win' "\$@"
EOF2
start_bar
take_screenshot 01_installed_bar
LIST_X=60 LIST_Y=400

# "Help": the shell finds the installed help file and hands it on; Brevant
# shows no failure. Wine opens a .chm with its hh.exe.
# help_viewers: the process ids of hh.exe in this test's prefix, with their command lines.
# wine_processes PATTERN: the processes of this prefix whose command line matches
# the extended regular expression (case ignored), "PID COMMAND-LINE" a line.
wine_processes() {
  local dir cmdline
  for dir in /proc/[0-9]*; do
    cmdline=$(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null) || continue
    grep -qiE -- "$1" <<<"$cmdline" || continue
    tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      printf '%s %s\n' "${dir#/proc/}" "$cmdline"
  done
  return 0
}
# An NSIS uninstaller copies itself to a temporary folder, runs the copy and
# returns at once: no_uninstaller is true once no copy runs any more.
no_uninstaller() { [[ -z $(wine_processes 'uninstall\.exe|[\\/](Au|Un)_[^ ]*\.exe') ]]; }

help_viewers() {
  local dir cmdline
  for dir in /proc/[0-9]*; do
    cmdline=$(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null) || continue
    [[ $cmdline == *hh.exe* ]] || continue
    tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      printf '%s %s\n' "${dir#/proc/}" "$cmdline"
  done
  return 0
}
menu_pick "$MENU_HELP"
viewer_has_help() { help_viewers | grep -qi 'BrevantHelp\.chm'; }
wait_until 15 viewer_has_help || fail "no help viewer with BrevantHelp.chm started: $(help_viewers)"
log "ok: help viewer started: $(help_viewers | head -n 1)"
no_box_comes 1 || fail "Help showed a message box: $(window_text Brevant)"
take_screenshot 02_help

# While Brevant runs, a silent install fails and changes nothing; so does a
# silent uninstall.
before=$(install_state)
run_wine "$SESSION_DIR/install3.out" "$BREVANT_INSTALLER" /S
((WINE_STATUS != 0)) || fail "a silent install over a running Brevant reported success"
log "ok: install over a running Brevant ended with $WINE_STATUS"
expect_eq "install state after the refused install" "$before" "$(install_state)"
run_wine "$SESSION_DIR/uninstall1.out" "$install_dir/uninstall.exe" /S
wait_until 30 no_uninstaller || fail "the uninstaller still runs after 30s: $(wine_processes 'uninstall|(Au|Un)_')"
expect_eq "install state after the refused uninstall" "$before" "$(install_state)"

exit_brevant

# The help viewer still holds the help file open: a silent uninstall removes
# nothing and ends with exit code 2. (With _?= the uninstaller runs in place and
# its caller gets its exit code; without, it copies itself away and returns at once.)
viewer_has_help || fail "the help viewer ended before the uninstall"
before=$(install_state)
run_wine "$SESSION_DIR/uninstall_help_open.out" "$install_dir/uninstall.exe" /S "_?=${exe_win%\brevant.exe}"
expect_eq "silent uninstall with the help window open: exit status" 2 "$WINE_STATUS"
expect_eq "install state after the uninstall refused for the help window" "$before" "$(install_state)"
viewer_has_help || fail "the help viewer ended during the uninstall"

# The user closes the help window.
for pid in $(help_viewers | cut -d' ' -f1); do kill "$pid" 2>/dev/null || true; done
no_viewer() { [[ -z $(help_viewers) ]]; }
wait_until 10 no_viewer || fail "the help viewer did not end"

# The silent uninstall copies itself away and returns at once: wait for what it removes.
# Wine lets go of the viewer's open file a moment after its process has gone: until
# then the uninstall refuses (2), as it should, and is run again as a user would.
attempt=0
uninstalled() {
  attempt=$((attempt + 1))
  run_wine "$SESSION_DIR/uninstall2.out" "$install_dir/uninstall.exe" /S
  ((WINE_STATUS == 2)) || return 0
  log "the uninstall found the help file still in use (attempt $attempt)"
  return 1
}
wait_until 10 uninstalled || true
expect_eq "silent uninstall's exit status" 0 "$WINE_STATUS"
# Its last step is the Apps & features entry: the folder can be gone before the
# shortcut is.
uninstalled() { [[ ! -e $install_dir && ! -e $shortcut ]] && ! reg_key_exists "$uninstall_key"; }
wait_until 30 uninstalled || true
[[ ! -e $install_dir ]] || fail "the install folder stayed: $(ls -A "$install_dir")"
[[ ! -e $shortcut ]] || fail "the shortcut stayed"
expect_eq "sign-in start after uninstall" "" "$(reg_value "$run_key" Brevant)"
reg_key_exists "$uninstall_key" && fail "the Apps & features entry stayed"
log "ok: the uninstaller removed the program, the shortcut and both registry entries"
cmp "$SESSION_DIR/store.before" "$(STORE_FILE)" || fail "the user's list changed"
log "ok: the user's list is byte for byte as it was"
