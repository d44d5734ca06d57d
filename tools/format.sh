#!/usr/bin/env bash
# Formats every C++ file of the project in place with the house style of .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --style=file -i
