#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, ASan + UBSan) and runs
# each for SECONDS (default 600) on its corpus in build/fuzz/corpus/<target>/,
# with the JSON dictionary where the input is text. Inputs under
# fuzz/regressions/<target>/ are run first, as part of the corpus.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Results: build/fuzz/summary.txt (one line per target: seconds, executions,
# coverage, outcome), the full output in build/fuzz/logs/<target>.log, and any
# crashing, leaking or hanging input in build/fuzz/artifacts/<target>/.
# Exits non-zero when a target found a crash, a leak, a timeout or ran out
# of memory. Everything runs at the lowest priority, one job at a time.
# FUZZ_TIMEOUT (seconds, default 10) is how long one input may run before it
# counts as a hang; raise it when the machine is busy with other work.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-600}"
shift $(( $# > 0 ? 1 : 0 ))
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

build=build/fuzz

# Qt and the build tools, then clang with its libFuzzer and sanitizer runtimes.
scripts/deps.sh run
missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

nice -n 19 cmake --preset fuzz >/dev/null
nice -n 19 cmake --build --preset fuzz -j 1

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(grep -v '^$' "$build/fuzz-targets.txt")
fi

# Targets whose input is not text get no dictionary.
binary_input=" fuzz_sntp_packet fuzz_photo_prepare fuzz_json_writer "

summary="$build/summary.txt"
mkdir -p "$build/logs"
{
  echo "# fuzz run $(date -u +%Y-%m-%dT%H:%M:%SZ), ${seconds} s per target"
  printf '%-24s %8s %12s %8s %8s %8s  %s\n' target seconds executions cov ft corpus outcome
} >"$summary"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen

failures=0
for target in "${targets[@]}"; do
  binary="$build/bin/$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz.sh: no target $target" >&2
    exit 2
  fi
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$artifacts"
  args=(-max_total_time="$seconds" -print_final_stats=1 -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048
        -artifact_prefix="$artifacts/")
  if [[ "$binary_input" != *" $target "* ]]; then
    args+=(-dict=fuzz/json.dict)
  fi
  dirs=("$corpus")
  if [ -d "fuzz/regressions/$target" ]; then
    dirs+=("fuzz/regressions/$target")
  fi

  echo "== $target: ${seconds} s"
  started=$(date +%s)
  status=0
  nice -n 19 "$binary" "${args[@]}" "${dirs[@]}" >"$log" 2>&1 || status=$?
  elapsed=$(( $(date +%s) - started ))

  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  # The last status line ("#N DONE cov: … ft: … corp: …", or the last before a crash).
  status_line=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status_line")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$status_line")

  outcome=ok
  if [ "$status" -ne 0 ]; then
    if grep -q 'ERROR: libFuzzer: timeout' "$log"; then outcome=timeout
    elif grep -q 'ERROR: LeakSanitizer' "$log"; then outcome=leak
    elif grep -q 'ERROR: libFuzzer: out-of-memory' "$log"; then outcome=out-of-memory
    elif grep -q 'fuzz property violated' "$log"; then outcome="property: $(sed -n 's/^fuzz property violated: //p' "$log" | head -n 1)"
    elif grep -q 'runtime error:' "$log"; then outcome=undefined-behaviour
    else outcome=crash
    fi
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    outcome="FOUND $outcome${artifact:+ ($artifact)}"
    failures=$((failures + 1))
  fi
  printf '%-24s %8s %12s %8s %8s %8s  %s\n' "$target" "$elapsed" "${executions:--}" "${cov:--}" "${ft:--}" \
    "${corp:--}" "$outcome" | tee -a "$summary"
done

echo "Summary in $summary"
if [ "$failures" -gt 0 ]; then
  echo "fuzz.sh: $failures target(s) found a problem; see $build/logs/ and $build/artifacts/" >&2
  exit 1
fi
