#!/usr/bin/env bash
# Builds the whole suite and runs its main job. Installs what it needs first.
# Until the client's windows exist, the main job is what the messenger core
# does for a user: a local messenger server starts with the sample
# organisation, one user logs in with the core's link and prints the
# organisation with everyone's presence, a second user logs in meanwhile and
# the first sees it. Nothing needs a display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$(nproc)"

server_bin="$BUILD_DIR/tests/servers/messenger/tessaly_messenger_server"
demo_bin="$BUILD_DIR/demo/tessaly-link-demo"
organisation=tests/servers/messenger/sample-organisation.tsv
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server never outlives the job: it ends on its own after a minute.
"$server_bin" --port 0 --organisation "$organisation" --quit-after-seconds 60 \
  >"$work/server.out" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(awk '/^listening /{print $2}' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run: the local messenger server did not start" >&2
  cat "$work/server.out" >&2
  exit 1
fi
echo "run: local messenger server with the sample organisation on port $port"

# Each demo client keeps its own data folder (log, options).
export XDG_DATA_HOME="$work/data"
echo 1234 | "$demo_bin" --port "$port" --user kimmj --watch-seconds 4 &
first=$!
sleep 2
echo 1234 | "$demo_bin" --port "$port" --user leesy --watch-seconds 1 >"$work/second.out"
wait "$first"
echo "run: the second user's client said:"
sed 's/^/    /' "$work/second.out" | tail -3
