#!/usr/bin/env bash
# Builds the three Windows programs and packs them with the guide in Japanese
# into build/windows/tavlo-<version>-win64.zip, the package a user takes
# (the build's target package_zip; scripts/package.py says what is inside).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target package_zip
zip=$(ls -t build/windows/tavlo-*-win64.zip | head -n 1)
echo "Package: $(pwd)/$zip"
