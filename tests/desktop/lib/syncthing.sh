# shellcheck shell=bash
# Two Syncthing instances on this machine, loopback only, sharing one folder,
# and a Brevant on each side in an X display of its own. Source after
# session.sh and brevant.sh, then call sync_pair_start; the sides are named A
# and B. Syncthing's state, the shared folders and the second display live in
# the session's folder and end with it.
#
#   SIDE_CONFIG[A]   the XDG_CONFIG_HOME of side A; its Brevant folder is the share
#   on_side A CMD    runs CMD with the display and folders of side A

declare -A SIDE_CONFIG=() SIDE_RUNTIME=() SIDE_DISPLAY=() SIDE_PID=() SIDE_BAR=()
declare -A ST_HOME=() ST_ID=() ST_GUI=() ST_LISTEN=() ST_KEY=() ST_PID=()

# A port nothing listens on, above 20000.
_sync_free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 30000))
    ss -Htan "sport = :$port" 2>/dev/null | grep -q . || break
  done
  printf '%s\n' "$port"
}

# on_side SIDE CMD [ARG...]: CMD with that side's display, config and runtime folders.
on_side() {
  local side=$1
  shift
  DISPLAY=${SIDE_DISPLAY[$side]} XDG_CONFIG_HOME=${SIDE_CONFIG[$side]} \
    XDG_RUNTIME_DIR=${SIDE_RUNTIME[$side]} "$@"
}

# side_store SIDE: the store file of that side.
side_store() { printf '%s/Brevant/Brevant.conf\n' "${SIDE_CONFIG[$1]}"; }

_sync_config() {
  local side=$1 other=$2 folder=$3
  cat >"${ST_HOME[$side]}/config.xml" <<EOF
<configuration version="36">
    <folder id="brevant" label="Brevant" path="$folder" type="sendreceive" rescanIntervalS="3600" fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
        <device id="${ST_ID[$side]}"></device>
        <device id="${ST_ID[$other]}"></device>
        <maxConflicts>10</maxConflicts>
    </folder>
    <device id="${ST_ID[$side]}" name="$side"><address>dynamic</address></device>
    <device id="${ST_ID[$other]}" name="$other"><address>tcp://127.0.0.1:${ST_LISTEN[$other]}</address></device>
    <gui enabled="true" tls="false">
        <address>127.0.0.1:${ST_GUI[$side]}</address>
        <apikey>${ST_KEY[$side]}</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${ST_LISTEN[$side]}</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <urAccepted>-1</urAccepted>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <startBrowser>false</startBrowser>
        <crashReportingEnabled>false</crashReportingEnabled>
        <stunServer></stunServer>
    </options>
</configuration>
EOF
}

# st_rest SIDE METHOD PATH: one call of that side's REST interface.
st_rest() {
  curl -fsS --max-time 5 -X "$2" -H "X-API-Key: ${ST_KEY[$1]}" \
    "http://127.0.0.1:${ST_GUI[$1]}$3"
}

_sync_connected() {
  st_rest "$1" GET /rest/system/connections 2>/dev/null | tr -d ' \n' |
    grep -q "\"${ST_ID[$2]}\":{[^}]*\"connected\":true"
}

# st_pause SIDE / st_resume SIDE: that side stops or starts talking to the other.
st_pause() { st_rest "$1" POST "/rest/system/pause?device=${ST_ID[$2]}" >/dev/null; }
st_resume() { st_rest "$1" POST "/rest/system/resume?device=${ST_ID[$2]}" >/dev/null; }

# sync_pair_start: the second display, two Syncthings connected to each other,
# each side's Brevant folder the share (with the lock file of the store left out of it).
sync_pair_start() {
  command -v curl >/dev/null || fail "curl is not installed"
  local side other
  SIDE_CONFIG[A]=$XDG_CONFIG_HOME SIDE_RUNTIME[A]=$XDG_RUNTIME_DIR SIDE_DISPLAY[A]=$DISPLAY
  mkdir -p "$SESSION_DIR"/b/{config,runtime} "$SESSION_DIR/b/wm"
  chmod 700 "$SESSION_DIR/b/runtime"
  SIDE_CONFIG[B]=$SESSION_DIR/b/config SIDE_RUNTIME[B]=$SESSION_DIR/b/runtime
  timeout -k 5 "${SESSION_MAX_SECONDS:-600}" \
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$SESSION_DIR/b/display" >"$SESSION_DIR/logs/xvfb-b.log" 2>&1 &
  session_track $!
  wait_until 10 _sync_display_b || fail "the second Xvfb did not report a display within 10s"
  SIDE_DISPLAY[B]=:$(<"$SESSION_DIR/b/display")
  DISPLAY=${SIDE_DISPLAY[B]} XDG_CONFIG_HOME=$SESSION_DIR/b/wm XDG_CACHE_HOME=$SESSION_DIR/b/wm \
    session_spawn openbox-b openbox --sm-disable
  DISPLAY=${SIDE_DISPLAY[B]} wait_until 10 _session_wm_ready ||
    fail "openbox did not start on the second display within 10s"
  for side in A B; do
    ST_HOME[$side]=$SESSION_DIR/syncthing-$side
    ST_ID[$side]=$(syncthing generate --home="${ST_HOME[$side]}" --no-default-folder 2>&1 |
      sed -nE 's/.*Device ID: ([A-Z0-9-]+).*/\1/p')
    [[ -n ${ST_ID[$side]} ]] || fail "syncthing generate gave no device id"
    ST_GUI[$side]=$(_sync_free_port) ST_LISTEN[$side]=$(_sync_free_port)
    ST_KEY[$side]=brevant-test-$side-$RANDOM$RANDOM
    mkdir -p "${SIDE_CONFIG[$side]}/Brevant/.stfolder"
    printf '.Brevant.conf.lock\n' >"${SIDE_CONFIG[$side]}/Brevant/.stignore"
  done
  for side in A B; do
    other=B
    [[ $side == B ]] && other=A
    _sync_config "$side" "$other" "${SIDE_CONFIG[$side]}/Brevant"
  done
  for side in A B; do
    STNOUPGRADE=1 STNORESTART=1 session_spawn "syncthing-$side" \
      timeout -k 5 "${SESSION_MAX_SECONDS:-600}" \
      syncthing serve --home="${ST_HOME[$side]}" --no-browser --no-restart --no-upgrade
    ST_PID[$side]=$SPAWNED_PID
  done
  wait_until 30 _sync_connected A B || fail "the two Syncthings did not connect within 30s"
  wait_until 30 _sync_connected B A || fail "the two Syncthings did not connect within 30s"
  log "syncthing A ${ST_ID[A]:0:7} on ${ST_LISTEN[A]}, B ${ST_ID[B]:0:7} on ${ST_LISTEN[B]}: connected"
}

_sync_display_b() { [[ -s $SESSION_DIR/b/display ]]; }

# side_start SIDE: that side's Brevant, its bar shown.
side_start() {
  local side=$1
  DISPLAY=${SIDE_DISPLAY[$side]} XDG_CONFIG_HOME=${SIDE_CONFIG[$side]} \
    XDG_RUNTIME_DIR=${SIDE_RUNTIME[$side]} session_spawn "brevant-$side" "$BREVANT_BIN"
  SIDE_PID[$side]=$SPAWNED_PID
  SIDE_BAR[$side]=$(DISPLAY=${SIDE_DISPLAY[$side]} wait_for_window "${SIDE_PID[$side]}" 10)
  log "side $side: Brevant pid ${SIDE_PID[$side]}"
}

# side_add SIDE URL: adds a row to that side's running list (not saved).
side_add() {
  on_side "$1" timeout 10 "$BREVANT_BIN" --add "$2" >/dev/null 2>&1 ||
    fail "side $1: brevant --add $2 failed"
}

# side_command SIDE NAME: picks a command of that side's menu.
side_command() {
  local side=$1
  shift
  DISPLAY=${SIDE_DISPLAY[$side]} xdotool windowactivate --sync "${SIDE_BAR[$side]}" 2>/dev/null || true
  DISPLAY=${SIDE_DISPLAY[$side]} BREVANT_PID=${SIDE_PID[$side]} menu_named "$@"
}

# side_rows SIDE: that side's running list, one address a line.
side_rows() {
  on_side "$1" timeout 10 "$BREVANT_BIN" --export - 2>/dev/null |
    tr -d '\r' | sed -nE 's/^ *<DT><A HREF="([^"]*)".*/\1/p'
}

# stored_rows FILE: the rows of a store file, in order.
stored_rows() {
  awk -F= '/^\[/ { s = ($0 == "[Settings]"); next }
    s && $1 ~ /^[0-9]+$/ && $0 != $1 "=" { sub(/^[^=]*=/, ""); print }' "$1" 2>/dev/null
}

# Both sides' store files hold the same text.
_stores_agree() { cmp -s "$(side_store A)" "$(side_store B)"; }

_side_has() { side_rows "$1" | grep -qxF -- "$2"; }
_side_lacks() { ! side_rows "$1" | grep -qxF -- "$2"; }
_file_has() { stored_rows "$1" | grep -qxF -- "$2"; }

# side_shows SIDE URL SECONDS: waits for the row in that side's running list.
side_shows() {
  wait_until "$3" _side_has "$1" "$2" || fail "side $1 does not show $2 within $3s (it shows: $(side_rows "$1" | tr '\n' ' '))"
  log "ok: side $1 shows $2"
}

# side_drops SIDE URL SECONDS: waits until the row is gone from that side's list.
side_drops() {
  wait_until "$3" _side_lacks "$1" "$2" || fail "side $1 still shows $2 after $3s"
  log "ok: side $1 no longer shows $2"
}

# store_gets SIDE URL SECONDS: waits until the row is in that side's store file.
store_gets() {
  wait_until "$3" _file_has "$(side_store "$1")" "$2" ||
    fail "the store of side $1 does not hold $2 within $3s"
}

# only_loopback: every socket of the two Syncthings talks to 127.0.0.1 alone (and
# each has its sockets: the check saw them).
_st_tree() {
  local child
  printf '%s\n' "$1"
  for child in $(pgrep -P "$1"); do _st_tree "$child"; done
}
only_loopback() {
  local side pids sockets addresses
  for side in A B; do
    pids=$(_st_tree "${ST_PID[$side]}" | sed 's/.*/pid=&,/')
    sockets=$(ss -Htanup 2>/dev/null | grep -F "$pids") || fail "syncthing $side has no socket"
    addresses=$(awk '{print $5; print $6}' <<<"$sockets" | sed -E 's/:[0-9*]+$//' |
      grep -vxE '127\.0\.0\.1|\[::ffff:127\.0\.0\.1\]|\*|0\.0\.0\.0|\[::\]' || true)
    [[ -z $addresses ]] || fail "syncthing $side talks to $(tr '\n' ' ' <<<"$addresses")"
  done
  log "ok: the Syncthings talk to 127.0.0.1 alone"
}

# side_select SIDE URL: clicks that row of the side's list.
side_select() {
  local n
  n=$(side_rows "$1" | grep -nxF -- "$2" | cut -d: -f1 | head -n 1)
  [[ -n $n ]] || fail "side $1 has no row $2 to select"
  DISPLAY=${SIDE_DISPLAY[$1]} xdotool mousemove 60 $((139 + 13 * (n - 1))) click 1
}

# side_told_of_copy SIDE SECONDS: the side's box about a conflict copy it took rows
# from, closed.
side_told_of_copy() {
  DISPLAY=${SIDE_DISPLAY[$1]} box_says "conflict copy" "$2"
}
