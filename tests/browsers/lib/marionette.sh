# shellcheck shell=bash
# A clean quit of a Firefox started with -marionette, spoken over bash's /dev/tcp:
# Marionette's messages are LENGTH:JSON. A clean quit is what makes Firefox write
# its bookmarks.html (browser.bookmarks.autoExportHTML); a signal skips it.
#   marionette_quit PORT [SECONDS]   -> 0 when Firefox accepted the quit

_marionette_read() {  # fd seconds -> the message in MARIONETTE_REPLY
  local fd=$1 seconds=$2 length="" c
  MARIONETTE_REPLY=""
  while IFS= read -r -d '' -n 1 -t "$seconds" -u "$fd" c; do
    [[ $c == : ]] && break
    [[ $c == [0-9] ]] || return 1
    length+=$c
  done
  [[ -n $length ]] || return 1
  IFS= read -r -d '' -N "$length" -t "$seconds" -u "$fd" MARIONETTE_REPLY
}

_marionette_send() {  # fd json
  printf '%d:%s' "${#2}" "$2" >&"$1"
}

marionette_quit() {
  local port=$1 seconds=${2:-30} fd
  local LC_ALL=C  # lengths in bytes
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" || return 1
  _marionette_read "$fd" "$seconds" || { exec {fd}>&-; return 1; }
  _marionette_send "$fd" '[0,1,"WebDriver:NewSession",{"capabilities":{}}]'
  _marionette_read "$fd" "$seconds" || { exec {fd}>&-; return 1; }
  _marionette_send "$fd" '[0,2,"Marionette:Quit",{}]'
  _marionette_read "$fd" "$seconds"
  local status=$?
  exec {fd}>&-
  [[ $status -eq 0 && $MARIONETTE_REPLY == *'"cause":"shutdown"'* ]]
}
