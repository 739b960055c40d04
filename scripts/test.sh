#!/usr/bin/env bash
# Installs what is missing, builds both configurations and runs every test:
# unit and program tests natively (with sanitizers), end-to-end tests of the
# real tavlo.exe under Wine and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset native
cmake --build --preset native
ctest --preset native

cmake --preset windows
cmake --build --preset windows
ctest --preset windows
