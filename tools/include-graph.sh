#!/usr/bin/env bash
# Draws the include graph between the source folders, docs/include-graph.png, from the includes
# as tests/layering.cmake reads them: an arrow from each folder to each folder it includes,
# labelled with the number of include lines. The ctest case layering.includes_point_down fails
# on an arrow up the stack, so the picture of a passing tree has arrows that only point down.
# Usage: tools/include-graph.sh [output.png]   (graphviz is installed when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/ensure-packages.sh
ensure_packages graphviz

out=${1:-docs/include-graph.png}
dot_file=$(mktemp)
trap 'rm -f "$dot_file"' EXIT
cmake -DROOT="$PWD" -DDOT="$dot_file" -P tests/layering.cmake
dot -Tpng -Gdpi=110 -Granksep=0.6 -o "$out" "$dot_file"
echo "wrote $out"
