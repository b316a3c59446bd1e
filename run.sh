#!/usr/bin/env bash
# Installs what is missing, builds Kelvor and the stand-in controller (Release) and starts both,
# Kelvor with its settings in ./demo.
set -euo pipefail
cd "$(dirname "$0")"

# Kelvor is a program with windows: without a desktop session Qt can only give up.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: Kelvor has windows and needs a desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "run.sh: start it from a terminal of the desktop, or look at it without a screen: QT_QPA_PLATFORM=offscreen ./run.sh" >&2
  exit 2
fi

tools/ensure-packages.sh cmake g++ make qt6-base-dev libqt6sql6-sqlite libgl-dev fonts-dejavu-core fonts-liberation qt6-translations-l10n

# The program and the stand-in only; the tests, benchmarks and fuzz replays are test.sh's.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target kelvor xqsim -j"$(nproc)"

# The program keeps its files beside the program file: run a copy in the demo folder,
# with its registry stand-in there too.
DEMO="$PWD/demo"
mkdir -p "$DEMO/config/Zelnor"
cp build/kelvor "$DEMO/kelvor"
export XDG_CONFIG_HOME="$DEMO/config"

# The stand-in controller listens on 127.0.0.2 and answers to Kelvor's server on 127.0.0.1,
# both on port 2601; Kelvor is pointed at it before every start.
PORT=2601
printf '[General]\nTCPIP_PORT=%s\nTCPIP_IPAdresse=127.000.000.002\n' "$PORT" \
  > "$DEMO/config/Zelnor/Kelvor.conf"
build/tools/xqsim/xqsim --listen 127.0.0.2 --port "$PORT" --answer-to 127.0.0.1 --seed 5 \
  > "$DEMO/xqsim.log" 2>&1 &
SIM=$!
trap 'kill $SIM 2>/dev/null || true' EXIT
echo "run.sh: stand-in controller xqsim on 127.0.0.2 port $PORT, its log in $DEMO/xqsim.log"
export KELVOR_LISTEN_ADDRESS=127.0.0.1
echo "run.sh: Kelvor from $DEMO (its settings, folders and error files are there), pointed at the stand-in"
"$DEMO/kelvor" "$@"
