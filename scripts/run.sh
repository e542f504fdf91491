#!/usr/bin/env bash
# Builds the suite (Release) and runs its main job: Launcher brings a fresh
# installation up to date from a local update server, then starts the
# messenger client `tessaly`, which logs in automatically as kimmj to a local
# messenger server that serves the sample organisation, with a local relay
# server for transfers. Before the login a second user, leesy (a headless
# client of the transfer layer), leaves a note for kimmj on the relay; the
# client fetches it after the login under a toast popup, which opens it in
# the received-note window. After the login the organisation tree
# opens its first department and the buddy list shows kimmj's groups; limsa,
# in both, then returns from away to online (the messenger server pushes her
# presence), and the buddy list tells the server it holds her. Then leesy sends kimmj a file
# directly, and the client receives it into its archive under its popup,
# which opens it in the received-file window. Last, a name typed
# into the main view's search box is searched for on the search tab, and the
# user picker, opened on a buddy group, finds the same colleague and adds her
# to that group. Then kimmj opens a chat with choiyj, a colleague whom the
# messenger server plays, from the buddy list (a double-click on her row),
# types a message and presses Enter; she answers in the chat window. He
# offers her a file in the chat (its file button and the file dialog); the
# chat shows it with its progress control, waiting for her answer. The main
# view's button "접속자만 보기" then hides his buddies who are offline. He
# opens a note window for parkjh, not logged in yet, from the search list's
# menu and types a title and a text; unless MAIN_JOB_SEND_NOTE=0 he
# attaches two files and sends it, and it waits on the relay for parkjh. The
# suite's Debian package, made of the same build, is installed; its menu
# entry's command starts Launcher from /opt/tessaly, which leaves updates to
# the package manager and starts a second client. It opens on its login
# page, where parkjh, who keeps no buddy groups, types his id and password;
# he stays logged in. kimmj's note reaches him under a popup whose click
# brings up its window. He
# finds kimmj through his search box and offers him a file in a chat; kimmj
# accepts it, and it lands in the receive folder made for it in his fresh
# home. kimmj then finds parkjh through his search box again and sends him
# a file item from the search list's menu (two files and a text in the file
# window); it goes through the relay, and parkjh's client receives it into
# his data folder under a file popup, whose click brings up the
# received-file window. Last, kimmj opens the group-message
# composer from the menu of parkjh's department 재무팀 in the organisation
# tree, types a title and a text, attaches two files, ticks "긴급메시지" and
# sends it: the upload dialog takes the files to the relay and the message
# to the messenger server, which fans it out to parkjh, whose client opens
# it at once; he downloads one attachment on demand. Then an alert relayed
# by the messenger server comes up in kimmj's popup and its window, his web
# tab shows the desk page whose counts the server sets, and the frame's
# menu opens the About box, the options dialog (its four pages in
# turn, then cancelled) and his public picture dialog.
#
# The suite runs from a program folder of its own (a copy of the programs,
# skins and Launcher's settings), so its settings, logs and data are fresh
# for each run. The update list brings a notice file, a zip of sounds and the
# messenger server's port into "Messenger.Config": without the update the
# client could not log in. The password travels as the suite hands it over:
# through an inherited pipe on descriptor 3 named by TESSALY_SECRETS_FD,
# never on a command line.
#
# With a DISPLAY the programs show on it and the job waits until the user
# quits the client. Without one they run on a virtual X server (Xvfb); the
# job prints what Launcher did and the steps of the login from the logs,
# saves a picture of leesy's note in its window, then of the main view with the buddy list beside one with the
# organisation tab (its tab button clicked with xdotool) and one with a search
# for a colleague typed into the main view's search box, then one of the user
# picker that added that colleague to a buddy group, one of the chat with
# choiyj after her answer and one of the file offered there, one of the
# buddy list with only who is online, of the note window (with its files
# and the box after the sending), the installed menu entry's icon, of
# the second client's login page as typed, of kimmj's note there in its
# popup and in its window, of its main view after the login, of parkjh's offer in kimmj's chat and of the file accepted there,
# of kimmj's file window with its files and the box after the sending, of
# the file item's popup in parkjh's client, of the group-message composer, of
# the group message in parkjh's window and of it after the download,
# of an alert's toast popup and of the alert window its click opened, of
# the web tab before and after the server's counts, of the About box, of each options page and of the public picture dialog,
# ends the client with SIGTERM (it logs out and exits) and checks its log's
# end. A package that the job installed is removed at its end.
#
#   MAIN_JOB_SCREENSHOT   where the picture goes (default: $BUILD_DIR/main-job.png)
#   MAIN_JOB_WAIT_SECONDS how long each step may take (default 60)
#   MAIN_JOB_SEND_NOTE    0: the note window closes unsent (default 1: the
#                         note to parkjh gets two files and is sent)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The web engine behind the client's web tab refuses to start as root with
# its sandbox on.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

export BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}"
# The programs, the local servers, and the suite's Debian package made of
# the same build; the second client runs from the package, installed.
package=$(BUILD_DIR="$BUILD_DIR" PACKAGE_TARGETS="tessaly launcher upsprig ferrit \
  tessaly_messenger_server_program tessaly_relay_server tessaly_transfer_peer" \
  bash scripts/package.sh)

server_bin="$BUILD_DIR/tests/servers/messenger/tessaly_messenger_server"
relay_bin="$BUILD_DIR/tests/servers/relay/tessaly_relay_server"
peer_bin="$BUILD_DIR/tests/integration/transfer/tessaly_transfer_peer"
client_bin="$BUILD_DIR/client/app/tessaly"
program_build_folder=$(dirname "$client_bin")
web_double=tests/servers/web/web_double.py
organisation=tests/servers/messenger/sample-organisation.tsv
screenshot=${MAIN_JOB_SCREENSHOT:-$(realpath "$BUILD_DIR")/main-job.png}
wait_seconds=${MAIN_JOB_WAIT_SECONDS:-60}
user_id=kimmj
# A second user, who keeps no buddy groups, logs in on a second client by
# typing on its login page (박지훈, parkjh).
second_user=parkjh
second_password=park0815
# A colleague the main job searches for by name (이서연, leesy).
search_word=서연
# A colleague in kimmj's group 동료 whom the messenger server plays: she is
# online and answers every chat message (최유진, choiyj).
colleague=choiyj
chat_message="유진 씨, 회의 자료 보셨어요?"
# The file kimmj offers her in the chat.
offered_name=meeting-notes.txt
# The note kimmj writes to parkjh, with two files attached unless
# MAIN_JOB_SEND_NOTE is 0.
note_title="출장 결과 보고"
note_text="지훈 씨, 출장 결과 보고서와 영수증을 보냅니다."
note_files=(trip-report.txt receipts.txt)
send_note=${MAIN_JOB_SEND_NOTE:-1}
# The file item kimmj sends parkjh once he is logged in.
file_text="지훈 씨, 분기 예산안과 일정표입니다."
item_files=(budget.txt schedule.txt)
# The urgent group message kimmj sends parkjh's department, 재무팀.
group_title="긴급 결산 회의 안내"
group_text="재무팀 여러분, 오늘 오후 4시에 결산 회의가 있습니다."
group_files=(agenda.txt figures.txt)
password=1234
# What stands for the first handed-over secret on the command line.
placeholder=$'\x1f{5E0C7B1A-3D92-4F6B-8A17-C24D9E61B0F3}:0\x1e'

work=$(mktemp -d)
server_pid=""
relay_pid=""
peer_pid=""
web_pid=""
launcher_pid=""
client_pid=""
second_pid=""
xvfb_pid=""
package_installed_here=0
cleanup() {
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null || true
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$second_pid" ] && kill "$second_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null || true
  [ -n "$relay_pid" ] && kill "$relay_pid" 2>/dev/null || true
  [ -n "$web_pid" ] && kill "$web_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  # A package the job installed goes again, with what its client wrote into
  # the program folder.
  if [ "$package_installed_here" = 1 ]; then
    apt-get purge -y tessaly >/dev/null 2>&1 || true
    rm -rf /opt/tessaly
  fi
  rm -rf "$work" 2>/dev/null || true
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

# A free port on the loopback address, for the client's transfer listener.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# --- the local web server: updates and the desk page ---------------------------
# The update list (below, once the messenger server's port is known) and the
# organisation's desk page, which the client's web tab shows after the login
# and whose counts the messenger server sets through its script function
# CountSet.
web_root="$work/web"
mkdir -p "$web_root/update" "$web_root/files/sounds"
printf '메신저 업데이트 안내\n새 소리 파일이 설치되었습니다.\n' >"$web_root/files/notice.txt"
printf 'ring\n' >"$web_root/files/sounds/ring.txt"
printf 'knock\n' >"$web_root/files/sounds/knock.txt"
(cd "$web_root/files/sounds" && zip -q ../sounds.zip ring.txt knock.txt)
mkdir -p "$web_root/desk"
cat >"$web_root/desk/index.html" <<'DESK'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>업무 데스크</title>
<script>
function CountSet(mail, approval) {
  document.getElementById("mail").textContent = mail;
  document.getElementById("approval").textContent = approval;
}
</script></head>
<body style="font-family: sans-serif; background: #f4f7fb">
<h3>오늘의 업무</h3>
<p>새 메일: <b id="mail">-</b></p>
<p>결재 대기: <b id="approval">-</b></p>
</body></html>
DESK
python3 "$web_double" --root "$web_root" --port-file "$work/web.port" \
  --record "$work/web.record" >"$work/web.out" 2>&1 &
web_pid=$!
web_port_known() { [ -s "$work/web.port" ]; }
wait_for "the local update server's start" web_port_known
web="http://127.0.0.1:$(cat "$work/web.port")"

# --- the local relay server -------------------------------------------------
"$relay_bin" --port 0 --report >"$work/relay.out" 2>&1 &
relay_pid=$!
relay_known() { grep -q '^listening ' "$work/relay.out"; }
wait_for "the local relay server's start" relay_known
relay_port=$(awk '/^listening /{print $2}' "$work/relay.out")
p2p_port=$(free_port)
echo "run: local relay server on port $relay_port; the client will listen on port $p2p_port"
# The messenger server tells the client where the relay is and which port to
# listen on. Both clients run on this machine and the server names one
# transfer port for all, which the first client holds, so items between
# online users go through the relay ("USE_RELAY"), which pairs the sender
# with the recipient; group messages are offered ("GM_AVAILABLE"); the web
# tab shows the desk page ("DeskURL").
sed -e "s/^PROXY_PORT:.*/PROXY_PORT:$relay_port/" -e "s/^P2P_PORT:.*/P2P_PORT:$p2p_port/" \
  -e "s/^USE_RELAY:.*/USE_RELAY:Y\nGM_AVAILABLE:Y/" -e "s|^DeskURL:.*|DeskURL:$web/desk/index.html|" \
  "$organisation" >"$work/organisation.tsv"
grep -qx 'GM_AVAILABLE:Y' "$work/organisation.tsv" || fail "the relay and group messages were not set for the organisation"
grep -qx "DeskURL:$web/desk/index.html" "$work/organisation.tsv" || fail "the desk page was not set for the organisation"
organisation="$work/organisation.tsv"

# --- leesy, a second user, leaves a note for kimmj on the relay ---------------
mkfifo "$work/peer.in"
exec 4<>"$work/peer.in"
"$peer_bin" --user leesy --home "$work/leesy" --relay "127.0.0.1:$relay_port" <&4 \
  >"$work/peer.out" 2>&1 &
peer_pid=$!
peer_said() { grep -qE "$1" "$work/peer.out"; }
peer_up() { peer_said '^listening '; }
wait_for "the second user's start" peer_up
echo "note $user_id 127.0.0.1 $relay_port stored 민준 님, 오늘 회의 자료를 보냈습니다." >&4
# The end of a sending: done (100) or one of the failures (1002 to 1012 but
# the consent question 1011).
sending_ended() { peer_said "^event (100|100[2-9]|1010|1012) $1\$"; }
note_stored() { sending_ended 1; }
wait_for "the note's way to the relay" note_stored
peer_said '^event 100 1$' || fail "the note was not stored on the relay: $(cat "$work/peer.out")"
echo "run: leesy left a note for $user_id on the relay"

# --- the local messenger server ---------------------------------------------
# It reports the logins and every packet of its sessions, takes presence
# changes to push on descriptor 6, and plays the colleague who chats back.
mkfifo "$work/server.in"
exec 6<>"$work/server.in"
"$server_bin" --port 0 --organisation "$organisation" --report-logins --report-requests \
  --commands-on-stdin --play "$colleague" <&6 >"$work/server.out" 2>&1 &
server_pid=$!
port_known() { grep -q '^listening ' "$work/server.out"; }
wait_for "the local messenger server's start" port_known
port=$(awk '/^listening /{print $2}' "$work/server.out")
echo "run: local messenger server with the sample organisation on port $port"

# --- the local update server --------------------------------------------------
{
  printf 'download:%s/files/notice.txt\tNotice\t1.0\n' "$web"
  printf 'extract_zip:%s/files/sounds.zip\tSounds\t1.0\n' "$web"
  printf 'update_ini:Messenger.Config\tMessengerServerInfo\tPORT\t%s\t-1.-1.-1\n' "$port"
} >"$web_root/update/list.txt"
echo "run: local update server on $web with an update list of three actions"

# --- a fresh program and data folder ----------------------------------------
# A program folder: the programs, the skin, the emoticons and the event
# sounds as built.
make_program_folder() {
  mkdir -p "$1"
  for file in tessaly launcher upsprig libferrit.so LauncherBackground.png LauncherProgress.png \
    Messenger.Config; do
    cp "$program_build_folder/$file" "$1/"
  done
  cp -r "$program_build_folder/Skins" "$program_build_folder/Emoticons" \
    "$program_build_folder/Sounds" "$1/"
}
program_folder="$work/tessaly"
make_program_folder "$program_folder"
mkdir -p "$work/run"
chmod 700 "$work/run"
sed "s|<item name=\"url\" value=\"\"/>|<item name=\"url\" value=\"$web/update/list.txt\"/>|" \
  "$program_build_folder/Launcher.xml" >"$program_folder/Launcher.xml"
grep -q "$web/update/list.txt" "$program_folder/Launcher.xml" ||
  fail "Launcher.xml has no update address"
# The messenger server's port comes with the update; the shipped settings
# (the captions of the note windows) stay.
printf '[MessengerServerInfo]\r\nSERVER=127.0.0.1\r\n' >>"$program_folder/Messenger.Config"
export XDG_RUNTIME_DIR="$work/run"
# A fresh home: the client makes the folders it receives into.
export HOME="$work/home"
mkdir -p "$HOME"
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

# --- Launcher, with the password through the hand-over pipe -----------------
# A named pipe opened for reading and writing holds the secret before Launcher
# starts, so Launcher reads all of it at once and never waits.
mkfifo -m 600 "$work/secrets"
exec 3<>"$work/secrets"
rm "$work/secrets"
length=$(printf '%s' "$password" | wc -c)
printf "\\x$(printf %02x $((length >> 24 & 255)))\\x$(printf %02x $((length >> 16 & 255)))" >&3
printf "\\x$(printf %02x $((length >> 8 & 255)))\\x$(printf %02x $((length & 255)))" >&3
printf '%s' "$password" >&3
TESSALY_SECRETS_FD=3 "$program_folder/launcher" "/arg:$user_id" "/arg:$placeholder" \
  >"$work/launcher.out" 2>&1 &
launcher_pid=$!
exec 3>&-
echo "run: launcher started (pid $launcher_pid) for $user_id"

# A process that ended stays a zombie until it is waited for.
running() { [ -n "$(ps -o stat= -p "$1" | grep -v Z)" ]; }
launcher_ended() { ! running "$launcher_pid"; }
wait_for "Launcher's end" launcher_ended
status=0
wait "$launcher_pid" || status=$?
launcher_pid=""
[ "$status" -eq 0 ] || fail "launcher exited with $status: $(cat "$work/launcher.out")"
echo "run: Launcher's log:"
iconv -f CP949 -t UTF-8 "$program_folder/Launcher.log" | tr -d '\r' |
  grep -vE '=== (START|END) ===' | sed 's/^/    /'
echo "run: the versions Launcher recorded (FileVersionInfo.txt):"
tr -d '\r' <"$program_folder/FileVersionInfo.txt" | sed 's/^/    /'
[ -f "$program_folder/Notice/notice.txt" ] || fail "the notice was not downloaded"
[ -f "$program_folder/Sounds/ring.txt" ] || fail "the sounds were not unpacked"
grep -q "^PORT=$port" "$program_folder/Messenger.Config" ||
  fail "the server's port did not reach Messenger.Config"

# Launcher started the client in a session of its own: find it by its program file.
client_started() {
  local pid
  for pid in $(pgrep -x tessaly); do
    if [ "$(readlink "/proc/$pid/exe")" = "$program_folder/tessaly" ]; then
      client_pid=$pid
      return 0
    fi
  done
  return 1
}
wait_for "the client's start by Launcher" client_started
echo "run: Launcher started tessaly (pid $client_pid), logging in as $user_id"

# The client started by Launcher keeps no log (only "-log" asks for one), so
# the login is watched from the server's side.
server_saw() { grep -qx "$1 $user_id" "$work/server.out"; }
logged_in() {
  running "$client_pid" || fail "the client ended during the login"
  server_saw login
}
wait_for "the login" logged_in
echo "run: the local messenger server saw $user_id log in"

# --- the contact trees ----------------------------------------------------------
# The organisation tree opens its first department at once, asking the server
# for its rows.
server_heard() { grep -qxF "request $user_id $1" "$work/server.out"; }
first_department_opened() { server_heard "USR D100 GRP"; }
wait_for "the organisation tree's request for its first department" first_department_opened
echo "run: the organisation tree opened its first department (경영지원본부)"
# limsa, in that department and in kimmj's group 동료, returns from away to
# online; the buddy list asks the server to keep kimmj told of her (APD).
echo "presence limsa 1" >&6
server_pushed() { grep -qxF "done presence limsa 1" "$work/server.out"; }
wait_for "the server's push of limsa's presence" server_pushed
limsa_held() { server_heard "APD limsa"; }
wait_for "the buddy list's APD for limsa" limsa_held
echo "run: limsa is online again; the buddy list holds her and told the server (APD limsa)"

# --- the items that reach kimmj ---------------------------------------------
# The client keeps its data in the program folder while it may write there.
archive_items() {
  find "$program_folder" "$XDG_DATA_HOME" -name "*.$1" -type f 2>/dev/null || true
}
note_fetched() { [ -n "$(archive_items rmb)" ]; }
wait_for "the stored note's fetch after the login" note_fetched
echo "run: the client fetched the note from the relay: $(archive_items rmb | head -n1)"

printf '분기 보고서\n1. 매출\n2. 비용\n' >"$work/report.txt"
echo "file $user_id 127.0.0.1 $p2p_port direct $work/report.txt" >&4
file_sent() { sending_ended 2; }
wait_for "the file's transfer to the client" file_sent
peer_said '^event 100 2$' || fail "the file did not reach the client: $(cat "$work/peer.out")"
file_received() { [ -n "$(archive_items rfb)" ]; }
wait_for "the received file's archive item" file_received
received_item=$(archive_items rfb | head -n1)
# The item is the stream as it came: the file's record, then the file itself.
python3 -c 'import sys; sys.exit(0 if open(sys.argv[1], "rb").read().endswith(open(sys.argv[2], "rb").read()) else 1)' \
  "$received_item" "$work/report.txt" || fail "the received item does not end with the file sent"
echo "run: leesy sent $user_id a file directly; the client keeps it as $received_item"
echo quit >&4
peer_gone() { ! running "$peer_pid"; }
wait_for "the second user's end" peer_gone
peer_pid=""

if [ "$headless" = 0 ]; then
  echo "run: the client runs on your display; quit it (its menu: 종료) to end the job"
  while running "$client_pid"; do sleep 1; done
  client_pid=""
  exit 0
fi

windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null; }
# window_picture WINDOW FILE WHAT: a picture of one window, cut from the screen.
window_picture() {
  local area
  area=$(xdotool getwindowgeometry --shell "$1")
  eval "$area"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2" || fail "no picture of $3"
}
# window_titled PID PATTERN: the program's first window whose title matches
# the shell pattern.
window_titled() {
  local window
  for window in $(windows_of "$1"); do
    case "$(xdotool getwindowname "$window")" in
      $2) echo "$window"; return 0 ;;
    esac
  done
}
# popups_of PID: the program's toast popups (the popup skin's 200 x 100).
popups_of() {
  local window geometry
  for window in $(windows_of "$1"); do
    # A popup that fades out meanwhile is gone before its size is read.
    geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || continue
    eval "$geometry"
    if [ "$WIDTH" = 200 ] && [ "$HEIGHT" = 100 ]; then echo "$window"; fi
  done
  return 0
}

# --- the received items' windows ---------------------------------------------
# Each item received has a toast popup that follows its receiving; at the end
# it opens the item's window minimised and without taking the focus, which
# on a virtual X server without a window manager shows as it is, centred
# like the other: kimmj's stored note in the window "쪽지 받기", leesy's file
# in "파일 받기". Each is raised before it is pictured and closed by its
# close button, 16 left of its right edge and 15 below its top.
received_note_window() { window_titled "$1" "쪽지 받기*"; }
received_file_window() { window_titled "$1" "파일 받기*"; }
# close_received_window PID KIND: raises the program's received note or file
# window and closes it by its close button.
close_received_window() {
  local window
  window=$("received_$2_window" "$1")
  xdotool windowraise "$window"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH - 16)) 15 click 1
  received_window_gone() { [ -z "$("received_$2_window" "$1")" ]; }
  wait_for "the end of the received $2's window" received_window_gone "$1" "$2"
}
close_received_note() { close_received_window "$1" note; }
received_note_shown() { [ -n "$(received_note_window "$1")" ]; }
received_file_shown() { [ -n "$(received_file_window "$1")" ]; }
# picture_received PID KIND FILE WHAT: the raised window's picture.
picture_received() {
  local window
  window=$("received_$2_window" "$1")
  xdotool windowraise "$window"
  sleep 0.5
  window_picture "$window" "$3" "$4"
}
wait_for "the stored note's window" received_note_shown "$client_pid"
wait_for "the received file's window" received_file_shown "$client_pid"
sleep 1
picture_received "$client_pid" note "$work/received-note.png" "the stored note's window"
close_received_window "$client_pid" note
picture_received "$client_pid" file "$work/received-file.png" "the received file's window"
close_received_window "$client_pid" file
echo "run: the popups opened leesy's note in \"쪽지 받기\" and her file in \"파일 받기\"; kimmj closed both"

# --- pictures of the main view, then the end -----------------------------------
sleep 1
# The main frame is the client's largest window titled with the program's
# name (its setting APP_NAME, by default "메신저"); its organisation tab
# button lies at (116, 166) in the default skin's frame.
# The pictures are cut from the screen's, so the popups over the frame show.
app_name=$(iconv -f CP949 -t UTF-8 "$program_folder/Messenger.Config" | tr -d '\r' |
  sed -n 's/^APP_NAME=//p' | head -n1)
app_name=${app_name:-메신저}
# main_frame_of PID: the client's largest window titled with the program's
# name. The frame's window is made anew when the web tab first shows in it,
# so it is looked up after the login.
main_frame_of() {
  local window largest=0 found=""
  for window in $(windows_of "$1"); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$app_name" ] || continue
    eval "$(xdotool getwindowgeometry --shell "$window")"
    if [ $((WIDTH * HEIGHT)) -gt "$largest" ]; then
      largest=$((WIDTH * HEIGHT))
      found=$window
    fi
  done
  echo "$found"
}
client_window=$(main_frame_of "$client_pid")
[ -n "$client_window" ] || fail "no window of the client is titled $app_name: $(for window in $(windows_of "$client_pid"); do xdotool getwindowname "$window"; done | paste -sd,)"
eval "$(xdotool getwindowgeometry --shell "$client_window")"
frame_area="${WIDTH}x${HEIGHT}+${X}+${Y}"
main_view_picture() {
  import -window root -crop "$frame_area" +repage "$1" || fail "no picture of the main view"
}
main_view_picture "$work/buddies.png"
xdotool mousemove --window "$client_window" 116 166 click 1
sleep 1
main_view_picture "$work/organisation.png"
! cmp -s "$work/buddies.png" "$work/organisation.png" || fail "the organisation tab did not open"
# The main view's own search box (its word field at (199, 134)) hands a name
# to the search tab, which asks the server and then lists the users found.
# search_from_main_view USER WINDOW WORD: the user's main view searches.
# A word searched for before is asked for again: the wait counts the requests.
search_from_main_view() {
  searching_user=$1
  searched_word=$3
  searches_before=$(searches)
  xdotool mousemove --window "$2" 199 134 click 1
  sleep 0.5
  xdotool type --delay 100 "$3"
  xdotool key Return
  wait_for "$1's search for $3 at the server" searched
  sleep 2
}
searches() { grep -c "^request $searching_user USEARCH 0 $searched_word " "$work/server.out" || true; }
searched() { [ "$(searches)" -gt "$searches_before" ]; }
search_from_main_view "$user_id" "$client_window" "$search_word"
echo "run: the search tab asked the server for users named $search_word"
main_view_picture "$work/search.png"
! cmp -s "$work/organisation.png" "$work/search.png" || fail "the search tab did not open"
# The buddy list's empty group 프로젝트 (its row at (95, 260)) is selected and
# Ctrl+A opens the user picker over it. The picker searches the server for the
# same name; "모두 선택" (Alt+A) and "사용자 추가" (Alt+U) add the user found to
# the group, which the buddy list tells the server (UserAdd) and reports in a
# box.
xdotool mousemove --window "$client_window" 48 166 click 1
sleep 0.5
xdotool mousemove --window "$client_window" 95 260 click 1
sleep 0.5
xdotool key ctrl+a
picker_shown() { xdotool search --onlyvisible --name "^사용자 선택 >> 내목록$" >/dev/null 2>&1; }
wait_for "the user picker" picker_shown
echo "run: Ctrl+A on the buddy group 프로젝트 opened the user picker"
sleep 1
xdotool type --delay 100 "$search_word"
xdotool key Return
picker_searched() { [ "$(grep -c "^request $user_id USEARCH 0 $search_word " "$work/server.out")" -ge 2 ]; }
wait_for "the picker's search for $search_word at the server" picker_searched
sleep 2
xdotool key alt+a
sleep 0.5
xdotool key alt+u
user_added() { grep -q "^request $user_id UserAdd leesy " "$work/server.out"; }
wait_for "the buddy list's UserAdd for leesy" user_added
echo "run: the picker found leesy; she was added to 프로젝트 and the server told (UserAdd leesy)"
sleep 1
# The last picture spans every window of the client: the frame, the picker
# and the result box over them.
left=100000 top=100000 right=0 bottom=0
for window in $(xdotool search --onlyvisible --pid "$client_pid" 2>/dev/null); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X" -lt "$left" ] && left=$X
  [ "$Y" -lt "$top" ] && top=$Y
  [ $((X + WIDTH)) -gt "$right" ] && right=$((X + WIDTH))
  [ $((Y + HEIGHT)) -gt "$bottom" ] && bottom=$((Y + HEIGHT))
done
import -window root -crop "$((right - left))x$((bottom - top))+${left}+${top}" +repage \
  "$work/picker.png" || fail "no picture of the user picker"
xdotool key Return
# Its button "닫기" at its bottom right closes the picker.
sleep 0.5
picker=$(xdotool search --onlyvisible --name "^사용자 선택 >> 내목록$" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$picker")"
xdotool mousemove --window "$picker" $((WIDTH - 30)) $((HEIGHT - 17)) click 1
picker_gone() { ! picker_shown; }
wait_for "the user picker's end" picker_gone
sleep 0.5
# --- a chat with the colleague the server plays ---------------------------------
# In the default skin's frame the buddy list's group 동료 opens with its
# arrow at (24, 241); her row is then the third in it, at (120, 297). A
# double-click on it opens the chat window, whose title names her.
xdotool mousemove --window "$client_window" 48 166 click 1
sleep 0.5
xdotool mousemove --window "$client_window" 24 241 click 1
sleep 1
xdotool mousemove --window "$client_window" 120 297 click --repeat 2 --delay 80 1
# The chat window of a program (its pid) whose title begins with a name.
chat_with() { window_titled "$1" "$2*대화"; }
chat_shown() { [ -n "$(chat_with "$client_pid" 최유진)" ]; }
wait_for "the chat window with $colleague" chat_shown
chat=$(chat_with "$client_pid" 최유진)
echo "run: a double-click on $colleague in the buddy list opened a chat window"
sleep 1
# A click into the input field at the window's bottom left gives it the
# keyboard.
eval "$(xdotool getwindowgeometry --shell "$chat")"
xdotool mousemove --window "$chat" 200 $((HEIGHT - 45)) click 1
sleep 0.5
xdotool type --delay 100 "$chat_message"
xdotool key Return
chat_sent() { grep -q "^request $user_id Whisper $colleague " "$work/server.out"; }
wait_for "the chat message at the server" chat_sent
echo "run: the message went to $colleague through the server; she answers"
sleep 2
window_picture "$chat" "$work/chat.png" "the chat window"

# --- a file offered in the chat ---------------------------------------------------
# The chat's file button, the third in the row of tool buttons above the
# input, has its centre at (77, 94 above the bottom) in the default skin's
# chat window; it opens the file dialog, whose name field takes the path.
# choose_file PID WINDOW X ABOVE_BOTTOM PATH WHAT: a click at X, ABOVE_BOTTOM
# pixels above the window's bottom, opens the file dialog; its name field
# takes the path, and Enter closes it.
choose_file() {
  offering_pid=$1
  windows_before=$(windows_of "$1" | wc -l)
  eval "$(xdotool getwindowgeometry --shell "$2")"
  xdotool mousemove --window "$2" "$3" $((HEIGHT - $4)) click 1
  wait_for "$6" file_dialog_shown
  sleep 1
  xdotool type --delay 50 "$5"
  xdotool key Return
}
file_dialog_shown() { [ "$(windows_of "$offering_pid" | wc -l)" -gt "$windows_before" ]; }
file_dialog_gone() { [ "$(windows_of "$offering_pid" | wc -l)" -le "$windows_before" ]; }
# offer_file PID CHAT PATH: the program's chat window offers the file.
offer_file() { choose_file "$1" "$2" 77 94 "$3" "the chat's file dialog"; }
# attach_files WINDOW X ABOVE_BOTTOM WHAT NAME...: kimmj's window attaches
# files of these names, made in the work folder, through its file button at
# X, ABOVE_BOTTOM pixels above its bottom, one file dialog for each.
attach_files() {
  local window=$1 x=$2 above=$3 what=$4 name
  shift 4
  for name in "$@"; do
    [ -f "$work/$name" ] || printf '%s\n' "$name" >"$work/$name"
    choose_file "$client_pid" "$window" "$x" "$above" "$work/$name" "$what's file dialog"
    wait_for "the end of $what's file dialog" file_dialog_gone
    sleep 0.5
  done
}
# type_at WINDOW X Y TEXT: a click at (X, Y) gives a field the keyboard.
type_at() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
  xdotool type --delay 100 "$4"
}
# menu_key_at WINDOW X Y KEY: a row at (X, Y) is selected and its menu's
# item with the key chosen.
menu_key_at() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.5
  xdotool click 3
  sleep 1
  xdotool key "$4"
}
# send_item WINDOW PICTURE WHAT: the send button of the note or file window
# (130 left of the right edge, 51 above the bottom) sends; the box "전송
# 성공" says so, is pictured and closed. A refusal comes in a box "전송
# 실패", failed rows in one "쪽지 전송 실패" or "파일 전송 실패".
send_item() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH - 130)) $((HEIGHT - 51)) click 1
  wait_for "the end of $3's sending" item_sending_ended
  ! item_sending_failed || fail "$3 was not sent"
  sleep 0.5
  window_picture "$(window_titled "$client_pid" "전송 성공")" "$2" "the box of $3 sent"
  xdotool key Return
}
item_sending_failed() { [ -n "$(window_titled "$client_pid" "*전송 실패")" ]; }
item_sending_ended() { item_sending_failed || [ -n "$(window_titled "$client_pid" "전송 성공")" ]; }
printf '회의 자료\n1. 일정\n2. 안건\n' >"$work/$offered_name"
offer_file "$client_pid" "$chat" "$work/$offered_name"
offered() { grep -q -E "^request $user_id TFOW_Request $colleague [0-9]+::$offered_name::" "$work/server.out"; }
wait_for "the file offer at the server" offered
echo "run: $user_id offered $colleague the file $offered_name in the chat; its control waits for her answer"
sleep 2
window_picture "$chat" "$work/chat-file.png" "the file offered in the chat"
! cmp -s "$work/chat.png" "$work/chat-file.png" || fail "the chat did not show the offer"
# --- the buddy list shows only who is online --------------------------------------
# The main view's button "접속자만 보기" (at (58, 134) in the default skin's
# frame) hides the buddies who are offline, and stays pressed.
# The pointer rests on the frame's empty caption for both pictures, so no
# button shows its hover picture in either.
xdotool mousemove --window "$client_window" 48 166 click 1
xdotool mousemove --window "$client_window" 195 15
sleep 0.5
main_view_picture "$work/all-buddies.png"
xdotool mousemove --window "$client_window" 58 134 click 1
xdotool mousemove --window "$client_window" 195 15
sleep 1
main_view_picture "$work/filter.png"
! cmp -s "$work/all-buddies.png" "$work/filter.png" || fail "the filter button changed nothing"
echo "run: the button 접속자만 보기 hides the buddies who are offline"

# --- a note to parkjh ---------------------------------------------------------------
# parkjh has not logged in yet: the server shows him offline (the sample
# organisation lists him as away), so a note to him waits on the relay until
# his client fetches it after his login.
echo "presence $second_user 0" >&6
second_user_offline() { grep -qxF "done presence $second_user 0" "$work/server.out"; }
wait_for "the server's push of $second_user's absence" second_user_offline
# compose_for_second_user KEY TITLE: kimmj finds him through the main view's
# search box; the row found (its first at (80, 270)) is selected, and the
# item of its menu with the key opens the window of that title for him
# (its id in composed).
compose_for_second_user() {
  search_from_main_view "$user_id" "$client_window" 지훈
  menu_key_at "$client_window" 80 270 "$1"
  composed_title=$2
  wait_for "the window $2 for $second_user" composed_shown
  composed=$(window_titled "$client_pid" "$2")
  echo "run: the search list's menu opened the window $2 for $second_user (박지훈)"
  sleep 1
}
composed_shown() { [ -n "$(window_titled "$client_pid" "$composed_title")" ]; }
composed_gone() { ! composed_shown; }
# Its item "쪽지 전송(&M)" opens the note window.
compose_for_second_user m "쪽지 보내기"
note=$composed
# In the default skin's note window the title field lies at (250, 49) and
# the text field below the recipients and the formatting bar at (280, 280).
type_at "$note" 250 49 "$note_title"
type_at "$note" 280 280 "$note_text"
sleep 1
window_picture "$note" "$work/note.png" "the note window"
if [ "$send_note" = 1 ]; then
  # Its file button (at 88, 68 above the bottom) opens the file dialog,
  # once for each file; its button "쪽지전송" sends the note to the relay;
  # the window closes once the box that says so is closed.
  attach_files "$note" 88 68 "the note window" "${note_files[@]}"
  window_picture "$note" "$work/note-files.png" "the note window with its files"
  ! cmp -s "$work/note.png" "$work/note-files.png" || fail "the note window shows no files"
  send_item "$note" "$work/note-sent.png" "the note to $second_user"
  wait_for "the note window's end after its sending" composed_gone
  echo "run: $user_id sent $second_user a note with ${#note_files[@]} files; the relay keeps it for him"
else
  # Without the sending the window closes by its button "닫기" (52 left of
  # the right edge, 51 above the bottom).
  eval "$(xdotool getwindowgeometry --shell "$note")"
  xdotool mousemove --window "$note" $((WIDTH - 52)) $((HEIGHT - 51)) click 1
  wait_for "the note window's end" composed_gone
fi

# --- a second client, installed from the package: parkjh types his login ------
# The suite's package is installed as a user installs it; its menu entry
# starts "tessaly", the link to Launcher, which leaves the updates of a
# folder under /opt to the package manager and starts the client. parkjh
# keeps no buddy groups. He has a home of his own (a fresh one: no
# documents folder yet), and the client opens on its login page.
if ! dpkg-query -W -f='${Status}' tessaly 2>/dev/null | grep -q 'install ok installed'; then
  package_installed_here=1
fi
apt-get install -y --reinstall "$package" >"$work/apt.out" 2>&1 ||
  fail "the package did not install: $(tail -n 20 "$work/apt.out")"
entry=$(dpkg -L tessaly | grep '/usr/share/applications/.*\.desktop$' | head -n1)
[ -n "$entry" ] || fail "the package has no menu entry"
exec_line=$(grep -m1 '^Exec=' "$entry")
echo "run: installed $(basename "$package"); its menu entry $(basename "$entry") is" \
  "\"$(grep -m1 '^Name\[ko\]=' "$entry" | cut -d= -f2-)\" and starts ${exec_line#Exec=}"
icon=$(dpkg -L tessaly | grep '/hicolor/64x64/apps/.*\.png$' | head -n1)
[ -n "$icon" ] || fail "the package has no 64-pixel icon"
# The program folder under /opt is writable for root, so the client keeps
# its settings there; they name the local messenger server.
cp "$program_folder/Messenger.Config" /opt/tessaly/
second_home="$work/home2"
mkdir -p "$second_home/run"
# The notes the second client receives land in its data folder: the program
# folder while it may write there, else its home. Notes there from an earlier
# installation are no proof of this run's.
second_notes() { find /opt/tessaly "$second_home" -name '*.rmb' -type f 2>/dev/null | sort; }
second_notes_before=$(second_notes)
chmod 700 "$second_home/run"
HOME="$second_home" XDG_RUNTIME_DIR="$second_home/run" XDG_DATA_HOME="$second_home/.local/share" \
  XDG_CONFIG_HOME="$second_home/.config" ${exec_line#Exec=} >"$work/client2.out" 2>&1 &
second_launcher_pid=$!
installed_client() { pgrep -n -f '^/opt/tessaly/tessaly( |$)'; }
installed_client_started() { [ -n "$(installed_client)" ]; }
wait_for "the installed client's start by Launcher" installed_client_started
second_pid=$(installed_client)
wait "$second_launcher_pid" || fail "the installed Launcher failed: $(cat "$work/client2.out")"
grep -q 'the package manager updates /opt/tessaly' <(iconv -f CP949 -t UTF-8 /opt/tessaly/Launcher.log) ||
  fail "the installed Launcher did not leave the updates to the package manager"
echo "run: the installed Launcher fetched no update list (the package manager updates /opt/tessaly) and started the client"
second_window() { windows_of "$second_pid" | head -n1; }
second_shown() { [ -n "$(second_window)" ]; }
wait_for "the second client's login page" second_shown
sleep 2
second=$(second_window)
# The login page's id box lies at (170, 223) and its password box at
# (170, 251) in the default skin; Enter in the password box logs in.
xdotool mousemove --window "$second" 170 223 click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 80 "$second_user"
xdotool mousemove --window "$second" 170 251 click 1
sleep 0.3
xdotool type --delay 80 "$second_password"
sleep 0.3
window_picture "$second" "$work/login2.png" "the second client's login page"
xdotool key Return
second_logged_in() {
  running "$second_pid" || fail "the second client ended during the login: $(cat "$work/client2.out")"
  grep -qx "login $second_user" "$work/server.out"
}
wait_for "parkjh's login typed on the login page" second_logged_in
echo "run: parkjh typed his login on the second client's login page; the server saw him log in"
if [ "$send_note" = 1 ]; then
  # kimmj's note waits for him on the relay: his client fetches it after the
  # login under a toast popup. The pointer over the popup keeps it from
  # fading; a click on its text (between (12, 34) and (188, 82)) brings up
  # the note's window, which the popup opened minimised.
  note_popup() { popups_of "$second_pid" | head -n1; }
  note_popup_shown() { [ -n "$(note_popup)" ]; }
  wait_for "the note's popup in $second_user's client" note_popup_shown
  popup2=$(note_popup)
  xdotool mousemove --window "$popup2" 150 20
  wait_for "the note's window in $second_user's client" received_note_shown "$second_pid"
  sleep 0.5
  window_picture "$popup2" "$work/note-popup2.png" "the note's popup in $second_user's client"
  xdotool mousemove --window "$popup2" 100 58 click 1
  note_popup_gone() { [ -z "$(note_popup)" ]; }
  wait_for "the end of the note's popup after its click" note_popup_gone
  sleep 0.5
  picture_received "$second_pid" note "$work/received-note2.png" \
    "kimmj's note in $second_user's client"
  close_received_note "$second_pid"
  echo "run: a popup followed the fetch of kimmj's note; its click brought up the note's window in $second_user's client"
fi
# He keeps no buddy groups: past the directory's time-out (4 s) he stays
# logged in on the main view.
sleep 8
! grep -qx "logout $second_user" "$work/server.out" || fail "parkjh's session ended after his login"
running "$second_pid" || fail "the second client ended after the login"
second=$(main_frame_of "$second_pid")
[ -n "$second" ] || fail "no window of the second client is titled $app_name"
window_picture "$second" "$work/main2.png" "the second client's main view"
echo "run: parkjh, who keeps no buddy groups, stays logged in on the main view"
if [ "$send_note" = 1 ]; then
  new_second_note() { comm -13 <(echo "$second_notes_before") <(second_notes) | grep . | head -n1; }
  note_received() { [ -n "$(new_second_note)" ]; }
  wait_for "the note's fetch by $second_user's client" note_received
  echo "run: $second_user's client fetched kimmj's note from the relay: $(new_second_note)"
fi

# --- parkjh offers kimmj a file in a chat; kimmj accepts it ----------------------
# parkjh finds kimmj through his main view's search box; a double-click on
# the row found opens the chat.
search_from_main_view "$second_user" "$second" 민준
xdotool mousemove --window "$second" 80 270 click --repeat 2 --delay 80 1
second_chat_shown() { [ -n "$(chat_with "$second_pid" 김민준)" ]; }
wait_for "parkjh's chat window with kimmj" second_chat_shown
second_chat=$(chat_with "$second_pid" 김민준)
sleep 1
printf '결재 요청서\n1. 출장비\n' >"$work/expenses.txt"
offer_file "$second_pid" "$second_chat" "$work/expenses.txt"
second_offered() { grep -q -E "^request $second_user TFOW_Request $user_id [0-9]+::expenses.txt::" "$work/server.out"; }
wait_for "parkjh's file offer at the server" second_offered
echo "run: parkjh offered $user_id the file expenses.txt in a chat"
# kimmj's client opens a chat with the offer; its words "수락" (accept) lie at
# (34, 161) in the default skin's chat window.
offer_window() {
  local window
  for window in $(windows_of "$client_pid"); do
    case "$(xdotool getwindowname "$window")" in
      최유진*) ;;
      *대화) echo "$window"; return 0 ;;
    esac
  done
}
offer_shown() { [ -n "$(offer_window)" ]; }
wait_for "the chat with parkjh's offer in $user_id's client" offer_shown
offer_chat=$(offer_window)
sleep 2
window_picture "$offer_chat" "$work/offer-in.png" "the offer in $user_id's chat"
xdotool mousemove --window "$offer_chat" 34 161 click 1
accepted_file() { find "$HOME" -name expenses.txt -type f 2>/dev/null | head -n1; }
file_accepted() { [ -n "$(accepted_file)" ] && cmp -s "$(accepted_file)" "$work/expenses.txt"; }
wait_for "the accepted file in $user_id's receive folder" file_accepted
echo "run: $user_id accepted the file; it landed in $(dirname "$(accepted_file)"), made for it in his fresh home"
sleep 2
window_picture "$offer_chat" "$work/accepted.png" "the accepted file in $user_id's chat"

# --- kimmj sends parkjh a file item -----------------------------------------------
# parkjh is online now: the item goes through the relay, which pairs kimmj's
# connection with the one parkjh's client opens when the server passes on
# "RequestConnect". kimmj finds him through the search box again; the search
# list's menu item "파일 전송(&F)" (its key F) opens the file window for him.
# Both main views open at the same place, and parkjh's, the later, covers
# kimmj's until it is raised.
xdotool windowraise "$client_window"
sleep 0.5
compose_for_second_user f "파일 보내기"
file_window=$composed
# In the default skin's file window the text field lies below the caption at
# (280, 100); the file button, the button "파일전송" and the box after the
# sending lie where the note window has them.
type_at "$file_window" 280 100 "$file_text"
second_items() { find /opt/tessaly "$second_home" -name '*.rfb' -type f 2>/dev/null | sort; }
second_items_before=$(second_items)
for name in "${item_files[@]}"; do
  printf 'contents of %s\n' "$name" >"$work/$name"
done
attach_files "$file_window" 88 68 "the file window" "${item_files[@]}"
window_picture "$file_window" "$work/file-item.png" "the file window with its files"
send_item "$file_window" "$work/file-item-sent.png" "the file item to $second_user"
wait_for "the file window's end after its sending" composed_gone
echo "run: $user_id sent $second_user a file item with ${#item_files[@]} files through the relay"
# parkjh's client receives it under its file popup, which the pointer keeps
# from fading, into his data folder.
item_popup() { popups_of "$second_pid" | head -n1; }
item_popup_shown() { [ -n "$(item_popup)" ]; }
wait_for "the file item's popup in $second_user's client" item_popup_shown
popup3=$(item_popup)
xdotool mousemove --window "$popup3" 150 20
new_second_item() { comm -13 <(echo "$second_items_before") <(second_items) | grep . | head -n1; }
# The item is the record, then the files as they came: whole once both are in.
item_received() {
  local item name
  item=$(new_second_item)
  [ -n "$item" ] || return 1
  for name in "${item_files[@]}"; do
    grep -qF "contents of $name" "$item" || return 1
  done
}
wait_for "the file item's arrival in $second_user's data folder" item_received
sleep 1
window_picture "$popup3" "$work/file-popup2.png" "the file item's popup in $second_user's client"
# The popup opened the received-file window minimised; a click on its text
# brings the window up.
wait_for "the received-file window in $second_user's client" received_file_shown "$second_pid"
xdotool mousemove --window "$popup3" 100 58 click 1
file_popup_gone() { [ -z "$(popups_of "$second_pid" | grep -x "$popup3")" ]; }
wait_for "the end of the file item's popup after its click" file_popup_gone
sleep 0.5
picture_received "$second_pid" file "$work/received-file2.png" \
  "kimmj's file item in $second_user's client"
close_received_window "$second_pid" file
xdotool mousemove --window "$client_window" 195 15
echo "run: $second_user's client received the file item under its popup, whose click brought up its window: $(new_second_item)"

# --- kimmj sends an urgent group message to parkjh's department -----------------
# On the organisation tab (its button at (116, 166)) the department 재무팀
# lies at (95, 241) under the first department; its menu item "선택 부서 동보
# 메시지 전송(&M)" (its key M) opens the group-message composer with the
# department as its receiver.
xdotool mousemove --window "$client_window" 116 166 click 1
sleep 1
menu_key_at "$client_window" 95 241 m
composer() { window_titled "$client_pid" "동보 메시지 전송"; }
composer_shown() { [ -n "$(composer)" ]; }
composer_gone() { ! composer_shown; }
wait_for "the group-message composer for 재무팀" composer_shown
composer=$(composer)
echo "run: the department's menu opened the group-message composer for 재무팀"
sleep 1
# In the default skin's composer the title field lies at (250, 49), the body
# at (280, 250); its file button 28 from the left and 58 above the bottom,
# the box "긴급메시지" at 324 and as high, the button "동보전송" 130 left of
# the right edge and 27 above the bottom.
type_at "$composer" 250 49 "$group_title"
type_at "$composer" 280 250 "$group_text"
attach_files "$composer" 28 58 "the composer" "${group_files[@]}"
eval "$(xdotool getwindowgeometry --shell "$composer")"
xdotool mousemove --window "$composer" 324 $((HEIGHT - 58)) click 1
sleep 0.5
window_picture "$composer" "$work/group-composer.png" "the group-message composer"
xdotool mousemove --window "$composer" $((WIDTH - 130)) $((HEIGHT - 27)) click 1
# The upload dialog "동보 메시지 전송중..." takes the files to the relay and
# the message to the messenger server; the composer's box says how it went.
group_failed() { [ -n "$(window_titled "$client_pid" "전송 실패")" ]; }
group_ended() { group_failed || [ -n "$(window_titled "$client_pid" "전송 성공")" ]; }
wait_for "the end of the group message's upload" group_ended
! group_failed || fail "the group message was not sent"
# The server reports its sessions' packets on a timer of its own.
group_message_at_server() { grep -q "^request $user_id GMSG " "$work/server.out"; }
wait_for "the group message at the server" group_message_at_server
xdotool key Return
wait_for "the composer's end after its sending" composer_gone
echo "run: the upload dialog took the group message's ${#group_files[@]} files to the relay and the message to the server"
# The server fans it out to the department's members; parkjh's client opens
# an urgent one at once.
group_window() { window_titled "$second_pid" "동보 메시지 수신 (긴급메시지)"; }
group_window_shown() { [ -n "$(group_window)" ]; }
group_window_gone() { ! group_window_shown; }
wait_for "the urgent group message's window in $second_user's client" group_window_shown
group_window=$(group_window)
sleep 1
window_picture "$group_window" "$work/group-received.png" "the group message in $second_user's client"
echo "run: the server fanned the group message out; $second_user's client opened it at once"
# A double-click on the first attachment's row (68 above the window's bottom)
# asks whether to download it ("다운로드"); yes (Enter) fetches it from the
# relay into temp/<key>/ of his data folder.
eval "$(xdotool getwindowgeometry --shell "$group_window")"
xdotool mousemove --window "$group_window" 100 $((HEIGHT - 68)) click --repeat 2 --delay 80 1
download_question() { window_titled "$second_pid" "다운로드"; }
download_asked() { [ -n "$(download_question)" ]; }
wait_for "the download question in $second_user's client" download_asked
xdotool key Return
downloaded() {
  find /opt/tessaly "$second_home" -path "*/temp/*/${group_files[0]}" -type f 2>/dev/null | head -n1
}
download_done() { [ -n "$(downloaded)" ] && cmp -s "$(downloaded)" "$work/${group_files[0]}"; }
wait_for "the attachment's download in $second_user's client" download_done
sleep 1
window_picture "$group_window" "$work/group-downloaded.png" "the downloaded attachment in $second_user's client"
xdotool mousemove --window "$group_window" $((WIDTH - 16)) 15 click 1
wait_for "the end of the group message's window" group_window_gone
echo "run: $second_user downloaded ${group_files[0]} on demand: $(downloaded)"
# --- an alert from another system -------------------------------------------
# The messenger server relays an approval alert to kimmj; his client writes
# it into his archive and shows it in a toast popup (the popup skin's
# 200 x 100) that stays until he acts; a click on its text opens the alert
# window, which reads the alert back from its file.
popups_before=$(popups_of "$client_pid")
echo "systemalert $user_id sender=$colleague 출장비 정산서의 결재 요청이 도착했습니다" >&6
alert_popup() {
  local window
  for window in $(popups_of "$client_pid"); do
    grep -qx "$window" <<<"$popups_before" || { echo "$window"; return 0; }
  done
  return 1
}
wait_for "the alert's popup in $user_id's client" alert_popup
popup=$(alert_popup)
# The slide-in takes 20 steps of 15 ms.
sleep 1
window_picture "$popup" "$work/alert-popup.png" "the alert's popup"
# The popup's text lies between (12, 34) and (188, 82).
xdotool mousemove --window "$popup" 100 58 click 1
alert_window() { window_titled "$client_pid" "알림 메세지*"; }
alert_window_shown() { [ -n "$(alert_window)" ]; }
wait_for "the alert window" alert_window_shown
sleep 1
window_picture "$(alert_window)" "$work/alert.png" "the alert window"
echo "run: an alert relayed by the server came up in a popup for $user_id; its click opened the alert window"
# --- the web tab and the desk page ------------------------------------------
# The fourth tab button ("즐겨찾기", at (210, 166) in the default skin's frame)
# shows the web tab, which the login loaded with the organisation's desk
# page; the messenger server then sets its counts through the page's own
# function CountSet.
desk_loaded() { grep -q '"/desk/index.html"' "$work/web.record" 2>/dev/null; }
wait_for "the desk page's load in the web tab" desk_loaded
xdotool windowraise "$client_window"
xdotool mousemove --window "$client_window" 210 166 click 1
sleep 2
main_view_picture "$work/desk.png"
echo "system $user_id CountSet 3 5" >&6
count_set_sent() { grep -qx "done system $user_id CountSet 3 5" "$work/server.out"; }
wait_for "the server's CountSet notice" count_set_sent
sleep 1
main_view_picture "$work/desk-counts.png"
! cmp -s "$work/desk.png" "$work/desk-counts.png" || fail "the desk page did not take the server's counts"
echo "run: the web tab shows the desk page loaded at the login; the server's CountSet set its counts"
# --- kimmj's About box, options and public picture -----------------------------
# The frame's menu button ("메뉴", 20 x 18, 72 from the right edge and 6
# below the top) opens the frame's menu; its items "메신저 정보 보기(&I)...",
# "환경 설정(&C)..." and "공개 사진 바꾸기(&M)..." (their keys I, C and M)
# open the About box, the options dialog and the public picture dialog.
main_menu_key() {
  xdotool windowraise "$client_window"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$client_window")"
  xdotool mousemove --window "$client_window" $((WIDTH - 82)) 15 click 1
  sleep 1
  xdotool key "$1"
}
# new_window BEFORE: the client's first shown window that was not in BEFORE.
new_window() { comm -13 <(sort <<<"$1") <(windows_of "$client_pid" | sort) | head -n1; }
windows_before=$(windows_of "$client_pid")
main_menu_key i
about_shown() { [ -n "$(new_window "$windows_before")" ]; }
wait_for "the About box" about_shown
about=$(new_window "$windows_before")
sleep 1
window_picture "$about" "$work/about.png" "the About box"
xdotool key Escape
about_gone() { [ -z "$(windows_of "$client_pid" | grep -x "$about")" ]; }
wait_for "the end of the About box" about_gone
echo "run: the frame's menu opened the About box, with the version and build date of this build"
options() { window_titled "$client_pid" "환경 설정"; }
options_shown() { [ -n "$(options)" ]; }
options_gone() { ! options_shown; }
main_menu_key c
wait_for "the options dialog" options_shown
options=$(options)
sleep 1
window_picture "$options" "$work/options.png" "the options dialog"
# The page list holds the keyboard: each Down shows the next page.
option_pictures=("$work/options.png")
for page in 2 3 4; do
  xdotool key Down
  sleep 0.5
  window_picture "$options" "$work/options-$page.png" "the options dialog's page $page"
  option_pictures+=("$work/options-$page.png")
done
xdotool key Escape
wait_for "the end of the options dialog" options_gone
echo "run: the menu opened the options dialog; its pages were shown in turn and it was cancelled"
picture_dialog() { window_titled "$client_pid" "내 공개 사진 설정"; }
picture_dialog_shown() { [ -n "$(picture_dialog)" ]; }
picture_dialog_gone() { ! picture_dialog_shown; }
main_menu_key m
wait_for "the public picture dialog" picture_dialog_shown
sleep 1
window_picture "$(picture_dialog)" "$work/public-picture.png" "the public picture dialog"
xdotool key Escape
wait_for "the end of the public picture dialog" picture_dialog_gone
echo "run: the menu opened kimmj's public picture dialog"
note_pictures=("$work/note.png")
second_note_pictures=()
if [ "$send_note" = 1 ]; then
  note_pictures+=("$work/note-files.png" "$work/note-sent.png")
  second_note_pictures=("$work/note-popup2.png" "$work/received-note2.png")
fi
convert "$work/received-note.png" "$work/received-file.png" "$work/buddies.png" "$work/organisation.png" "$work/search.png" "$work/picker.png" \
  "$work/chat.png" "$work/chat-file.png" "$work/filter.png" "${note_pictures[@]}" "$icon" "$work/login2.png" \
  "${second_note_pictures[@]}" "$work/main2.png" "$work/offer-in.png" "$work/accepted.png" \
  "$work/file-item.png" "$work/file-item-sent.png" "$work/file-popup2.png" "$work/received-file2.png" "$work/group-composer.png" \
  "$work/group-received.png" "$work/group-downloaded.png" "$work/alert-popup.png" "$work/alert.png" "$work/desk.png" "$work/desk-counts.png" "$work/about.png" "${option_pictures[@]}" "$work/public-picture.png" -background white -gravity north +append \
  "$screenshot" || fail "the pictures could not be joined"
echo "run: pictures of leesy's stored note and her file in their windows, of the main view with the buddy list, the organisation tree, a search, the user picker, the chat with $colleague and the file offered there, the buddy list with only who is online, the note to parkjh, the installed menu entry's icon, parkjh's login page, kimmj's note in its popup and its window there, his main view, his offer in kimmj's chat and the file accepted there, kimmj's file window with its files and the box after the sending, the file item's popup in parkjh's client and the received-file window its click brought up, the group-message composer, the urgent group message in parkjh's window and after its download, an alert's popup and its window, the desk page in the web tab before and after the server's counts, the About box, the options dialog's pages and the public picture dialog: $screenshot"
kill -TERM "$client_pid"
ended() { ! running "$client_pid"; }
wait_for "the client's end after SIGTERM" ended
client_pid=""
logged_out() { server_saw logout; }
wait_for "the end of the client's session on the server" logged_out
echo "run: the client ended and the server saw its session end"
kill -TERM "$second_pid"
second_ended() { ! running "$second_pid"; }
wait_for "the second client's end after SIGTERM" second_ended
second_pid=""
second_logged_out() { grep -qx "logout $second_user" "$work/server.out"; }
wait_for "the end of the second client's session on the server" second_logged_out
echo "run: the second client ended and the server saw parkjh's session end"
