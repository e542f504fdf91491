#!/usr/bin/env bash
# Builds the suite (Release) and runs its main job: the messenger client
# `tessaly` logged in automatically as kimmj to a local messenger server that
# serves the sample organisation.
#
# The client runs from a program folder of its own (a copy of the program and
# its skins), so its settings, log and data are fresh for each run. The
# password travels as Launcher hands it over: through an inherited pipe on
# descriptor 3 named by TESSALY_SECRETS_FD, never on the command line.
#
# With a DISPLAY the client shows on it and the job waits until the user
# quits the client. Without one the client runs on a virtual X server
# (Xvfb); the job prints the steps of the login from the client's log, saves
# a picture of the screen with the main view, ends the client with SIGTERM
# (it logs out and exits) and checks that it exited with 0.
#
#   MAIN_JOB_SCREENSHOT   where the picture goes (default: $BUILD_DIR/main-job.png)
#   MAIN_JOB_WAIT_SECONDS how long each step may take (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$(nproc)" --target tessaly tessaly_messenger_server_program

server_bin="$BUILD_DIR/tests/servers/messenger/tessaly_messenger_server"
client_bin="$BUILD_DIR/client/app/tessaly"
organisation=tests/servers/messenger/sample-organisation.tsv
screenshot=${MAIN_JOB_SCREENSHOT:-$(realpath "$BUILD_DIR")/main-job.png}
wait_seconds=${MAIN_JOB_WAIT_SECONDS:-60}
user_id=kimmj
password=1234
# What stands for the first handed-over secret on the command line.
placeholder=$'\x1f{5E0C7B1A-3D92-4F6B-8A17-C24D9E61B0F3}:0\x1e'

work=$(mktemp -d)
server_pid=""
client_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "run: $*" >&2
  exit 1
}

# Waits until the command succeeds, at most wait_seconds.
wait_for() {
  local what=$1
  shift
  for _ in $(seq $((wait_seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what did not happen within $wait_seconds s"
}

# --- the local messenger server ---------------------------------------------
"$server_bin" --port 0 --organisation "$organisation" >"$work/server.out" 2>&1 &
server_pid=$!
port_known() { grep -q '^listening ' "$work/server.out"; }
wait_for "the local messenger server's start" port_known
port=$(awk '/^listening /{print $2}' "$work/server.out")
echo "run: local messenger server with the sample organisation on port $port"

# --- a fresh program and data folder ----------------------------------------
program_folder="$work/tessaly"
mkdir -p "$program_folder" "$work/run"
chmod 700 "$work/run"
cp "$client_bin" "$program_folder/"
cp -r "$(dirname "$client_bin")/Skins" "$program_folder/"
printf '[MessengerServerInfo]\r\nSERVER=127.0.0.1\r\nPORT=%s\r\n' "$port" \
  >"$program_folder/Messenger.Config"
export XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"

# --- the display --------------------------------------------------------------
headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" \
    >"$work/xvfb.out" 2>&1 &
  xvfb_pid=$!
  display_known() { [ -s "$work/display" ]; }
  wait_for "the virtual X server's start" display_known
  export DISPLAY=":$(head -n1 "$work/display")"
  echo "run: no display; the client runs on a virtual X server at $DISPLAY"
fi
unset QT_QPA_PLATFORM

# --- the client, with the password through the hand-over pipe ---------------
# A named pipe opened for reading and writing holds the secret before the
# client starts, so the client reads all of it at once and never waits.
mkfifo -m 600 "$work/secrets"
exec 3<>"$work/secrets"
rm "$work/secrets"
length=$(printf '%s' "$password" | wc -c)
printf "\\x$(printf %02x $((length >> 24 & 255)))\\x$(printf %02x $((length >> 16 & 255)))" >&3
printf "\\x$(printf %02x $((length >> 8 & 255)))\\x$(printf %02x $((length & 255)))" >&3
printf '%s' "$password" >&3
TESSALY_SECRETS_FD=3 "$program_folder/tessaly" -log "/arg:$user_id" "/arg:$placeholder" \
  >"$work/client.out" 2>&1 &
client_pid=$!
exec 3>&-
echo "run: tessaly started (pid $client_pid), logging in as $user_id"

log_file() { ls "$program_folder"/log/Messenger_*.log 2>/dev/null | head -n1; }
log_text() {
  local file
  file=$(log_file)
  [ -n "$file" ] && iconv -f CP949 -t UTF-8 "$file" | tr -d '\r'
}
# A process that ended stays a zombie until it is waited for.
running() { [ -n "$(ps -o stat= -p "$1" | grep -v Z)" ]; }
logged_in() {
  running "$client_pid" || fail "the client ended during the login: $(cat "$work/client.out")"
  log_text | grep -q 'Login completed'
}
wait_for "the login" logged_in
echo "run: the client's log of the login:"
log_text | grep -E '\[ LOGIN \]|Login completed' | sed 's/^/    /'

if [ "$headless" = 0 ]; then
  echo "run: the client runs on your display; quit it (its menu: 종료) to end the job"
  wait "$client_pid" || true
  client_pid=""
  exit 0
fi

# --- a picture of the screen, then the end ------------------------------------
sleep 1
import -window root "$screenshot" || fail "no picture of the screen"
echo "run: picture of the screen with the main view: $screenshot"
kill -TERM "$client_pid"
ended() { ! running "$client_pid"; }
wait_for "the client's end after SIGTERM" ended
status=0
wait "$client_pid" || status=$?
client_pid=""
[ "$status" -eq 0 ] || fail "the client exited with $status after SIGTERM"
echo "run: the client logged out and exited with 0"
log_text | grep -E '\[ LOGIN \]|=== END ===' | tail -n 2 | sed 's/^/    /'
