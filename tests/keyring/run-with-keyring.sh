#!/usr/bin/env bash
# Runs the keyring integration tests against a private, throw-away keyring.
#
#   run-with-keyring.sh <test binary> [gtest options]
#
# Everything lives in a temporary folder: HOME, the XDG folders, a private session bus started by
# dbus-run-session (with no service folders, so nothing on it is started behind our back), and a
# gnome-keyring-daemon serving the Secret Service from a keyring made there. The real keyring and
# the real session bus are never reached. The tests first run with no keyring on the bus, then
# with it. Works as root without a display (CI).
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
    shift
    binary="$1"
    shift
    export TOBARU_KEYRING_TEST_BUS="$DBUS_SESSION_BUS_ADDRESS"

    echo "== no keyring service on the bus"
    status=0
    TOBARU_KEYRING_TEST_MODE=absent "$binary" --gtest_filter='KeyringWithoutService.*' "$@" || status=$?

    echo "== private gnome-keyring-daemon"
    # --unlock reads the new login keyring's password from stdin; it is a throw-away keyring.
    printf '%s' "throw-away keyring password" |
        gnome-keyring-daemon --foreground --unlock --components=secrets >"$TOBARU_KEYRING_TEST_DIR/daemon.log" 2>&1 &
    daemon=$!
    stop_daemon() {
        if kill -0 "$daemon" 2>/dev/null; then
            kill "$daemon" 2>/dev/null || true
            wait "$daemon" 2>/dev/null || true
        fi
    }
    trap stop_daemon EXIT
    ready=""
    for _ in $(seq 1 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
            ready=yes
            break
        fi
        if ! kill -0 "$daemon" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    if [ -z "$ready" ]; then
        echo "gnome-keyring-daemon did not come up on the private bus:" >&2
        cat "$TOBARU_KEYRING_TEST_DIR/daemon.log" >&2
        exit 1
    fi

    TOBARU_KEYRING_TEST_MODE=running "$binary" --gtest_filter='KeyringStores.*' "$@" || status=$?
    stop_daemon
    exit "$status"
fi

binary="$(realpath "$1")"
shift
for tool in dbus-run-session dbus-daemon dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null; then
        echo "run-with-keyring.sh: $tool is missing (scripts/setup installs it)" >&2
        exit 1
    fi
done

tmp="$(mktemp -d "${TMPDIR:-/tmp}/tobaru-keyring.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/home" "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/runtime"

cat >"$tmp/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$tmp/runtime</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

# Nothing of the caller's session reaches the tests.
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION \
    KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" \
    XDG_RUNTIME_DIR="$tmp/runtime" TOBARU_KEYRING_TEST_DIR="$tmp"
export QT_QPA_PLATFORM=offscreen

dbus-run-session --config-file="$tmp/session.conf" -- "$(realpath "$0")" --inside "$binary" "$@"
