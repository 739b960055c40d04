#!/usr/bin/env bash
# Installs what is missing, builds both configurations and runs every test:
# unit and program tests natively (with sanitizers), the fuzz targets (built
# with clang) over their corpora, end-to-end tests of the real tavlo.exe
# under Wine and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset native
cmake --build --preset native
ctest --preset native

# The fuzz targets, built with clang as fuzz/README.md gives it, each run
# over its checked-in corpus and no further: a part of the program they fail
# to link shows here, not on the day someone fuzzes.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DTAVLO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/fuzz
for target in component_stream da2 settings command_block; do
  build/fuzz/fuzz/fuzz_$target -runs=0 fuzz/corpus/$target
done

cmake --preset windows
cmake --build --preset windows
ctest --preset windows
