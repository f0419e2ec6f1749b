#!/usr/bin/env bash
# Times the Qt window's run over a folder of 100,000 files (empty files with
# names only, one movie last) on a virtual display, and prints the figures:
# the run as the window does it, and the same names appended one by one.
set -euo pipefail
cd "$(dirname "$0")/.."
files=${WINDOW_BENCH_FILES:-100000}
build=build/window-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOLUX_BUILD_TESTS=OFF \
  -DVARNOLUX_BUILD_BENCH=ON -DVARNOLUX_WERROR=ON >/dev/null
cmake --build "$build" --target window_log_bench -j2 >/dev/null

folder=$build/names
if [ "$(find "$folder" -maxdepth 1 -type f 2>/dev/null | wc -l)" -ne "$files" ]; then
  rm -rf "$folder"
  mkdir -p "$folder"
  python3 - "$folder" "$files" <<'PY'
import pathlib, sys
folder, count = pathlib.Path(sys.argv[1]), int(sys.argv[2])
for i in range(count - 1):
    (folder / f"name-{i:06d}.txt").touch()
# The movie sorts last: one frame of 100 ms.
(folder / "zz-last.blm").write_text("@100\n" + ("0" * 18 + "\n") * 8)
PY
fi
echo "window log, $files files:"
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/window_log_bench" "$folder/" "$build/window-bench.bin"
