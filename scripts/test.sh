#!/usr/bin/env bash
# Builds the whole suite and runs every test. Installs what it needs first.
#
# Run as root, the tests run twice: as root, and as the unprivileged user
# "tessaly-test" (a system user, created when missing) with a HOME, TMPDIR and
# XDG_RUNTIME_DIR of its own, so that the tests that need root and those that
# need a plain user all run. That user reads the test programs where they were built (they
# start their helpers by absolute paths): where the build folder lies below a
# folder it cannot enter (a clone under /root), it is given access for the
# run through ACL entries that are taken back afterwards. Its ctest works on a
# copy of the test lists, so it writes nothing into the build folder.
# Run as any other user, or with TEST_ONCE=1, the tests run once as the
# current user.
#
# Arguments are passed on to CMake when it configures the build folder
# (BUILD_DIR, default build). BUILD_JOBS and TEST_JOBS (default: the number
# of processors) and TEST_TIMEOUT (seconds, default 300, for tests that set
# none of their own) tune the build and ctest.
#
# Then the Debian package is made from the same build folder, unpacked into
# a scratch root and checked there, its client started and logged in
# (scripts/test-package.sh); TEST_PACKAGE=0 leaves that out.
#
# Ends with ctest's summary of each run and the package check's result;
# exits non-zero when a run or the package check failed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${BUILD_DIR:-build}
build_jobs=${BUILD_JOBS:-$(nproc)}
jobs=${TEST_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$build_jobs"
build=$(realpath "$build")

test_user=tessaly-test
scratch=$(mktemp -d /tmp/tessaly-test.XXXXXX)
# The ACLs as they were before access was granted, restored at the end.
acl_backup="$scratch/acl-backup"

take_back_access() {
  if [ -s "$acl_backup" ]; then
    setfacl --restore="$acl_backup" || echo "test.sh: could not restore the ACLs in $acl_backup" >&2
  fi
}
cleanup() {
  take_back_access
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export QT_QPA_PLATFORM=offscreen

# A full disk fails tests in ways that look like faults of their own; the
# free space before the runs tells the two apart.
echo "== free disk space"
df -h "$build" "$scratch"

# run_logged HEADING LOG COMMAND...: runs COMMAND (ctest, or the package
# check), keeps its output in LOG and returns its exit status.
run_logged() {
  local heading=$1 log=$2
  shift 2
  echo "== $heading"
  set +e
  "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  set -e
  return "$status"
}

# The closing block of a ctest run: from its "tests passed" line on.
summary() {
  sed -n '/tests passed, .* tests failed out of/,$p' "$1"
}

ctest_args=(-j "$jobs" --output-on-failure --timeout "${TEST_TIMEOUT:-300}")

package_check=(bash scripts/test-package.sh "$build")
if [ "${TEST_PACKAGE:-1}" = 0 ]; then
  package_check=(echo "package check left out (TEST_PACKAGE=0)")
fi

if [ "$(id -u)" -ne 0 ] || [ "${TEST_ONCE:-0}" = 1 ]; then
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$scratch/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
  fi
  status=0
  run_logged "tests as $(id -un)" "$scratch/tests.log" \
    ctest --test-dir "$build" "${ctest_args[@]}" || status=$?
  package_status=0
  run_logged package "$scratch/package.log" "${package_check[@]}" || package_status=$?
  echo "== summary of the tests as $(id -un)"
  summary "$scratch/tests.log"
  echo "== package check"
  tail -n 1 "$scratch/package.log"
  if [ "$status" -ne 0 ] || [ "$package_status" -ne 0 ]; then
    exit 1
  fi
  exit 0
fi

as_test_user() {
  setpriv --reuid="$test_user" --regid="$test_user" --init-groups -- "$@"
}

# Lets the test user enter every folder above the build folder and read the
# test programs and their helpers.
grant_access() {
  local folder="" part
  local -a parts
  IFS=/ read -r -a parts <<<"${build#/}"
  for part in "${parts[@]}"; do
    folder="$folder/$part"
    if ! as_test_user test -x "$folder"; then
      getfacl -p "$folder" >>"$acl_backup"
      setfacl -m "u:$test_user:x" "$folder"
    fi
  done
  local unreadable
  unreadable=$(as_test_user find "$build/tests" \( ! -readable -o -type d ! -executable \) \
    -print -quit 2>&1) || unreadable="$build/tests"
  if [ -n "$unreadable" ]; then
    getfacl -pR "$build/tests" >>"$acl_backup"
    setfacl -R -m "u:$test_user:rX" "$build/tests"
  fi
}

if ! id -u "$test_user" >/dev/null 2>&1; then
  useradd --system --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$test_user"
fi
grant_access

# The test user's own folders, and a copy of the test lists (they name the
# test programs by absolute paths) for its ctest to write its logs beside.
chmod 711 "$scratch"
user_root="$scratch/$test_user"
mkdir -m 700 "$user_root" "$user_root/home" "$user_root/tmp" "$user_root/runtime" \
  "$user_root/ctest"
(cd "$build" && find . -name CTestTestfile.cmake -exec cp --parents {} "$user_root/ctest" \;)
chown -R "$test_user:$test_user" "$user_root"

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$scratch/root-runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

root_status=0
run_logged "tests as root" "$scratch/root.log" \
  ctest --test-dir "$build" "${ctest_args[@]}" || root_status=$?

user_status=0
run_logged "tests as $test_user" "$scratch/user.log" \
  as_test_user env -i PATH="$PATH" LANG="${LANG:-C.UTF-8}" QT_QPA_PLATFORM=offscreen \
  HOME="$user_root/home" TMPDIR="$user_root/tmp" XDG_RUNTIME_DIR="$user_root/runtime" \
  sh -c 'cd "$HOME" && exec "$@"' sh \
  ctest --test-dir "$user_root/ctest" "${ctest_args[@]}" || user_status=$?

package_status=0
run_logged package "$scratch/package.log" "${package_check[@]}" || package_status=$?

echo "== summary of the tests as root"
summary "$scratch/root.log"
echo "== summary of the tests as $test_user"
summary "$scratch/user.log"
echo "== package check"
tail -n 1 "$scratch/package.log"
[ "$root_status" -eq 0 ] && [ "$user_status" -eq 0 ] && [ "$package_status" -eq 0 ]
