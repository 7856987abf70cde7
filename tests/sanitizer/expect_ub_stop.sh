#!/bin/sh
# Runs the canary and passes only when the sanitizer stopped it at the signed overflow.
out=$("$1" 2>&1)
status=$?
printf '%s\n' "$out"
if [ "$status" -eq 0 ]; then
    echo "FAIL: the canary ended with status 0: undefined behaviour does not stop the run"
    exit 1
fi
if ! printf '%s\n' "$out" | grep -q "signed integer overflow"; then
    echo "FAIL: the canary failed (status $status) without a signed-overflow report"
    exit 1
fi
if printf '%s\n' "$out" | grep -q "the run went on"; then
    echo "FAIL: the canary ran on after the report"
    exit 1
fi
echo "ok: the sanitizer build stops at the first undefined behaviour (status $status)"
