#!/usr/bin/env bash
# Builds the site and measures it in headless chromium (scripts/web/measure.py):
# the bytes a first load fetches (as sent, compressed), and when the first
# frame is presented after the navigation on a first load, on a reload, and
# on a first load with the processor slowed four times.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh build build/web-site
python3 scripts/web/measure.py build/web-site "$@"
