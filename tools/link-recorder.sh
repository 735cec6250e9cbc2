#!/bin/sh
# The web browser and mail program of the tests' Wine prefixes (made by
# tools/wine-prefix.sh): Wine's winebrowser starts it, as a Unix program, with
# the address a Windows program asked the shell to open (ShellExecute "open" on
# an http, https or mailto link). It opens nothing: it appends the address as
# one line to links-opened.txt on the prefix's drive C: (C:\links-opened.txt),
# where a test reads it, so that a test run never starts a browser on the
# machine. Answers 0, as a browser that took the address would.
prefix=${WINEPREFIX:-$HOME/.wine}
for address in "$@"; do
  printf '%s\n' "$address" >>"$prefix/drive_c/links-opened.txt"
done
exit 0
