#!/usr/bin/env bash
# Every thread of every Wine process of WINEPREFIX (its server among them) as
# Linux sees it, into OUT:
#   tools/unix-threads.sh WINEPREFIX OUT
# Per process its command line; per thread its name, its state (R runs, S and D
# sleep), the kernel function it sleeps in, the system call it is in (its number
# and first arguments, /proc's syscall) and, where readable, its kernel stack.
# This tells a program that waits, and on what (a lock's futex, the server's
# socket, the X server's), from one that runs, also when Wine's own debugger
# cannot attach because the server or the program no longer answers. Reads
# /proc only, stops nothing, and takes a second or two even on a loaded machine.
set -uo pipefail
prefix=$(realpath -m "$1")
out=$2
{
  echo "# Wine processes of $prefix as Linux sees them, $(date '+%Y-%m-%d %H:%M:%S'); load $(cat /proc/loadavg)"
  # One grep reads every process's environment: a loop over them is slow on a
  # loaded machine, where this is most needed.
  for env in $(grep -lzxF "WINEPREFIX=$prefix" /proc/[0-9]*/environ 2>/dev/null); do
    dir=${env%/environ}
    pid=${dir#/proc/}
    echo
    echo "== process $pid: $({ tr '\0' ' ' <"$dir/cmdline"; } 2>/dev/null)"
    for task in "$dir"/task/[0-9]*; do
      tid=${task##*/}
      name=$(cat "$task/comm" 2>/dev/null)
      state=$(sed -n 's/^State:[[:space:]]*//p' "$task/status" 2>/dev/null)
      wchan=$(cat "$task/wchan" 2>/dev/null)
      call=$(cut -d' ' -f1-4 "$task/syscall" 2>/dev/null)
      echo "  thread $tid \"$name\" state $state, sleeps in ${wchan:-0}, syscall $call"
      sed 's/^/      /' "$task/stack" 2>/dev/null
    done
  done
} >"$out" 2>&1
exit 0
