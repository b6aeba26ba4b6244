#!/usr/bin/env bash
# One file of the page's tests under node --test, as ctest runs it. Without the page's build or
# the tests' packages it is skipped (status 77) with the reason; under CI=true that is a failure.
# Usage: run_test.sh FILE.test.mjs
set -euo pipefail
file=$(realpath "$1")
web=$(dirname "$file")
site=${MISTERO_WEB_BUILD:-$(realpath "$web/../..")/build-web}/test-site

missing=""
if [ ! -f "$site/index.html" ]; then
    missing="the page is not built in $site (make web)"
elif [ ! -d "$web/node_modules/playwright-core" ]; then
    missing="playwright-core is not installed in $web/node_modules (make web-test-deps)"
elif ! command -v node >/dev/null; then
    missing="node is not installed (tools/ensure-deps.sh web)"
elif [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ]; then
    missing="no Chromium at ${CHROMIUM:-/usr/bin/chromium} (tools/ensure-deps.sh web)"
fi
if [ -n "$missing" ]; then
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $missing" >&2
        exit 1
    fi
    echo "skipped: $missing"
    exit 77
fi
cd "$web"
exec node --test --test-timeout=240000 "$file"
