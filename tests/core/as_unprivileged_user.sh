#!/bin/sh
# Runs a test program once more as the unprivileged user nobody, from a copy in a folder that
# user can reach (a fresh clone under /root cannot be): root writes into read-only folders,
# so only an unprivileged run sees those writes fail. The test files named by TORUMEA_TEST_DATA
# are copied along, since that user may not reach the source tree either.
#   as_unprivileged_user.sh PROGRAM [ARGUMENTS...]
set -eu
program=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/program"
chmod 0755 "$scratch" "$scratch/program"
data=
if [ -n "${TORUMEA_TEST_DATA:-}" ]; then
    cp -R "$TORUMEA_TEST_DATA" "$scratch/data"
    chmod -R a+rX "$scratch/data"
    data="$scratch/data"
fi
cd "$scratch"
status=0
runuser -u nobody -- env TORUMEA_TEST_DATA="$data" "$scratch/program" "$@" || status=$?
exit "$status"
