# Sourced by tools/wine-run.sh alone (after tools/env.sh): a test's limit, the
# clock that counts it (share_clock) and what a program still running at it
# shows (keep_limit_evidence).

# The machine's load, the one-minute average in hundredths (VELLAMOR_LOADAVG
# names another file to read it from than /proc/loadavg: the self-test's
# made-up load). In a container it is the whole host's.
machine_load() {
  local load
  read -r load _ <"${VELLAMOR_LOADAVG:-/proc/loadavg}"
  load=${load/./}
  echo $((10#$load))
}

# share_clock SECONDS [LATEST]: ends once the machine could have given a
# program that many seconds, or at LATEST (seconds since 1970) whatever the
# load says. A limit is there to find a program that stopped, not to time one
# that runs: on a machine with more work than cores (other test runs, a build
# beside this one) every program gets cores/load of a core, and a second then
# counts as that much. On a machine with cores to spare it is a plain wait. The
# load is the whole machine's (machine_load): with fewer cores than that to
# this run, the limit only comes later, and on a busy host it would come after
# anything else gave up; LATEST keeps it before that.
share_clock() {
  local wanted=$(($1 * 1000)) latest=${2:-} used=0 cores load share
  cores=$(nproc)
  while [ $used -lt $wanted ]; do
    [ -n "$latest" ] && [ "$(date +%s)" -ge "$latest" ] && return 0
    sleep 2
    load=$(machine_load)
    share=1000
    [ $load -gt $((cores * 100)) ] && share=$((cores * 100 * 1000 / load))
    used=$((used + 2 * share))
  done
}

# How long keep_limit_evidence takes at most, in seconds: a caller with a limit
# of its own stops the program that long before it.
limit_evidence_seconds=300

# seconds_before DEADLINE SECONDS: SECONDS, or when less what is left before
# DEADLINE (seconds since 1970; empty: none), at least 1.
seconds_before() {
  local rest
  [ -z "$1" ] && echo "$2" && return
  rest=$(($1 - $(date +%s)))
  [ $rest -lt "$2" ] && echo $((rest > 1 ? rest : 1)) || echo "$2"
}

# keep_limit_evidence FOLDER DEADLINE WHY OUTPUT DEBUG PROGRAM [SHARED]: what a
# program of WINEPREFIX that still runs at its limit shows now, into the new
# folder FOLDER: output.txt, OUTPUT, what it printed so far; then WHY, the
# load, its threads, the screen and its stacks (tools/stall-evidence.sh), our
# frames named from the program's folder and DEBUG; with SHARED=1 (a prefix
# that also holds other tests' programs, which a debugger attached for the
# moment would stall) the stacks only of programs of PROGRAM's name. Done
# within limit_evidence_seconds, and by DEADLINE (seconds since 1970; empty:
# none).
keep_limit_evidence() {
  local folder=$1 deadline=$2 why=$3 output=$4 debug=$5 program=$6 shared=${7:-0} named=()
  mkdir -p "$folder"
  cp "$output" "$folder/output.txt"
  [ "$shared" = 1 ] && named=("$(basename "$program")")
  "$repo/tools/stall-evidence.sh" "$folder" --within "$(seconds_before "$deadline" "$limit_evidence_seconds")" \
    --why "$why" --symbols "$(dirname "$(realpath -m "$program")")" --symbols "$debug" "${named[@]}"
}
