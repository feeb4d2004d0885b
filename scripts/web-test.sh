#!/usr/bin/env bash
# Builds the web site's test build and plays it in headless chromium with
# touch (tests/web/web_test.py); screenshots of every step go to
# build/web-test/shots. The first run on a machine also builds the browser
# libraries (cached afterwards, outside the clone).
set -euo pipefail
cd "$(dirname "$0")/.."
site=build/web-test/site
shots=build/web-test/shots
rm -rf "$shots"
scripts/web.sh build "$site" --test
python3 tests/web/web_test.py "$site" "$shots"
