#!/bin/sh
# Runs a Windows test program at a display scale: at_dpi.sh DPI NAME WINE EXE.
# Wine, as Windows, takes the scale from LogPixels when a process starts, so
# the value stands only while this program starts and runs, and is taken out
# again after it (96 DPI); ctest runs no other test meanwhile (RUN_SERIAL).
# GoogleTest's report is named after NAME, as the test command counts it.
dpi=$1 name=$2 wine=$3 exe=$4
key='HKCU\Control Panel\Desktop'
"$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null || exit 1
MORVALEN_TEST_DPI=$dpi GTEST_OUTPUT=${GTEST_OUTPUT:+${GTEST_OUTPUT}$name.xml} "$wine" "$exe"
status=$?
"$wine" reg delete "$key" /v LogPixels /f >/dev/null 2>&1 </dev/null
exit $status
