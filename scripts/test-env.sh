# Sourced by scripts/test and scripts/with-test-env: the private services the
# tests run against, each started here and stopped by its process id:
#   - a PulseAudio server with the null sink "karaoke_test" (sound tests
#     record its monitor);
#   - an Xvfb X server, 1920x1080 at 96 dpi (window tests, real input);
#   - a D-Bus session bus (the media-key interface).
# start_test_env DIR exports PULSE_SERVER, SONADRI_TEST_SINK, DISPLAY,
# DBUS_SESSION_BUS_ADDRESS and private XDG folders; stop_test_env ends them.

source "$(dirname "${BASH_SOURCE[0]}")/pulse-server.sh"

test_env_pids=()

start_xvfb() {
  local dir=$1 display_file="$1/display"
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp -noreset \
    3>"$display_file" >"$dir/xvfb.log" 2>&1 &
  test_env_pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "Xvfb did not start; see $dir/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n 1 "$display_file")"
}

start_session_bus() {
  local dir=$1 address_file="$1/bus"
  : >"$address_file"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file" \
    >"$dir/dbus.log" 2>&1 &
  test_env_pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$address_file" ] && break
    sleep 0.1
  done
  [ -s "$address_file" ] || { echo "dbus-daemon did not start; see $dir/dbus.log" >&2; return 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address_file")
  export DBUS_SESSION_BUS_ADDRESS
}

start_test_env() {
  local dir=$1
  mkdir -p "$dir/xdg/config" "$dir/xdg/data" "$dir/xdg/runtime"
  chmod 700 "$dir/xdg/runtime"
  # Tests never touch the user's own settings, lists or temporary files.
  export XDG_CONFIG_HOME="$dir/xdg/config" XDG_DATA_HOME="$dir/xdg/data"
  export XDG_RUNTIME_DIR="$dir/xdg/runtime"
  start_pulse_server "$dir/pulse" || return 1
  test_env_pids+=("$pulse_pid")
  start_xvfb "$dir" || return 1
  start_session_bus "$dir" || return 1
}

stop_test_env() {
  local pid
  for pid in "${test_env_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${test_env_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  test_env_pids=()
}
