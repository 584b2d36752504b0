# Sourced by scripts/test (and usable by hand): starts a private PulseAudio
# server with a null sink "karaoke_test" in the given folder, sets pulse_pid
# and exports PULSE_SERVER and SONADRI_TEST_SINK for the sound tests.
start_pulse_server() {
  local dir=$1
  mkdir -p "$dir/runtime" "$dir/state"
  chmod 700 "$dir/runtime"
  XDG_RUNTIME_DIR="$dir/runtime" PULSE_STATE_PATH="$dir/state" HOME="$dir" \
    pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
      --use-pid-file=no --system=no --log-target=file:"$dir/pulse.log" \
      -L "module-null-sink sink_name=karaoke_test rate=48000 channels=2" \
      -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      -L "module-always-sink" &
  pulse_pid=$!
  export PULSE_SERVER="unix:$dir/native"
  export SONADRI_TEST_SINK=karaoke_test
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && { pactl set-default-sink karaoke_test >/dev/null 2>&1 || true; return 0; }
    sleep 0.1
  done
  echo "PulseAudio did not start; see $dir/pulse.log" >&2
  cat "$dir/pulse.log" >&2 || true
  return 1
}
