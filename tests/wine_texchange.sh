#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the Windows build of texchange, $TEXCHANGE_EXE, under wine: the whole-program
# tests run it through this as TEXCHANGE_PROGRAM.
WINEDEBUG=-all exec wine "$TEXCHANGE_EXE" "$@"
