#!/bin/sh
# Runs a test program once more as the unprivileged user nobody, from a copy in a folder that
# user can reach (a fresh clone under /root cannot be): root writes into read-only folders,
# so only an unprivileged run sees those writes fail.
#   as_unprivileged_user.sh PROGRAM [ARGUMENTS...]
set -eu
program=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/program"
chmod 0755 "$scratch" "$scratch/program"
cd "$scratch"
status=0
runuser -u nobody -- "$scratch/program" "$@" || status=$?
exit "$status"
