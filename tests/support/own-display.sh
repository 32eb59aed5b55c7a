#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own.
#
# The standalone application's tests send real pointer and key events through the X server. When tests run in
# parallel on one shared display, windows of other tests overlap and take those events or the input focus; a private
# server per test keeps every event where the test sent it. The server picks a free display number itself
# (-displayfd), so parallel starts never race for one. OXNEL_TEST_SCREEN gives the screen's size (default
# 1920x1080).
set -u

screen="${OXNEL_TEST_SCREEN:-1920x1080}"
case "$screen" in
    [0-9]*x[0-9]*) ;;
    *) echo "own-display: OXNEL_TEST_SCREEN must be WIDTHxHEIGHT, not '$screen'" >&2; exit 1 ;;
esac

dir="$(mktemp -d "${TMPDIR:-/tmp}/oxnel-display.XXXXXX")"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT

for _ in $(seq 1 200); do
    grep -q $'\n' "$dir/display" 2>/dev/null && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "own-display: the virtual X server did not start:" >&2
        cat "$dir/server.log" >&2
        exit 1
    fi
    sleep 0.05
done

number="$(head -n 1 "$dir/display")"
if [ -z "$number" ]; then
    echo "own-display: the virtual X server reported no display" >&2
    exit 1
fi

DISPLAY=":$number" "$@"
