#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the Windows build of texchange, $TEXCHANGE_EXE, under wine: the whole-program
# tests run it through this as TEXCHANGE_PROGRAM. Like the unit tests under wine, it
# goes through cmake/run_under_wine.py, which starts it again when wine did not.
WINEDEBUG=-all exec python3 "$(dirname "$0")/../cmake/run_under_wine.py" wine "$TEXCHANGE_EXE" "$@"
