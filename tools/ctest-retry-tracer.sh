#!/usr/bin/env bash
# After a failed ctest run: runs once more only the tests whose own checks all passed but whose
# process failed in LeakSanitizer's exit-time tracer ("Tracer caught signal" after gtest's
# "[  PASSED  ]"). GCC 12's LeakSanitizer crashes now and then while it stops the threads of a
# process that loaded the GL driver, whatever the test did; a second run still checks for leaks.
# Any other failure fails the check as before. Usage: ctest-retry-tracer.sh BUILD_DIR CTEST_ARGS...
set -uo pipefail
build=$1
shift
log="$build/Testing/Temporary/LastTest.log"
failed_list="$build/Testing/Temporary/LastTestsFailed.log"
[ -f "$log" ] && [ -f "$failed_list" ] || exit 1

# name<TAB>verdict for each test in the log: "tracer" when it passed but the tracer crashed.
verdicts=$(awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); passed = 0; tracer = 0 }
    /^\[  PASSED  \] / { passed = 1 }
    passed && /LeakSanitizer has encountered a fatal error/ { tracer = 1 }
    /^"[^"]+" end time: / { if (name != "") print name "\t" (tracer ? "tracer" : "other"); name = "" }
' "$log")

retry=()
while IFS= read -r line; do
    test_name=${line#*:}
    verdict=$(printf '%s\n' "$verdicts" | awk -F '\t' -v n="$test_name" '$1 == n { print $2 }')
    if [ "$verdict" != tracer ]; then
        echo "check: $test_name failed on its own; no second run" >&2
        exit 1
    fi
    retry+=("$test_name")
done < "$failed_list"
[ ${#retry[@]} -gt 0 ] || exit 1

echo "check: ${#retry[@]} test(s) passed but LeakSanitizer's tracer crashed at their exit;" \
    "running them once more: ${retry[*]}"
regex=""
for t in "${retry[@]}"; do
    escaped=$(printf '%s' "$t" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
    regex+="${regex:+|}^${escaped}\$"
done
ctest --preset check "$@" -R "$regex"
