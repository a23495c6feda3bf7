#!/usr/bin/env bash
# examples_are_current.sh MAKE_EXAMPLES SOURCE_DIR: the committed example and
# end-to-end fixture files are exactly what the generator makes.
set -euo pipefail
make_examples=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/examples" "$work/fixtures"
"$make_examples" "$work/examples"
"$make_examples" --fixtures "$work/fixtures"
status=0
for f in "$work"/examples/*; do
  cmp "$f" "$source_dir/examples/$(basename "$f")" || status=1
done
for f in "$work"/fixtures/*; do
  cmp "$f" "$source_dir/tests/fixtures/e2e/$(basename "$f")" || status=1
done
exit $status
