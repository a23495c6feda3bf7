#!/usr/bin/env bash
# Installs the library and the Python module from the build tree into a
# scratch folder, then builds the example program against the installed
# package with find_package(velor) and imports the installed module.
# Arguments: build folder, source folder, python interpreter.
set -euo pipefail
build=$1 source=$2 python=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" --component library >/dev/null
cmake -S "$source/examples/library" -B "$scratch/example" -G Ninja \
  -DCMAKE_PREFIX_PATH="$scratch/prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/example" >/dev/null
out=$("$scratch/example/analyse_file" "$source/examples/one_port.s1p")
echo "$out"
[[ $out == "port 1: FL = 9.5 GHZ, QL = 6670.7 +- 11.8,"* ]]

# The module goes into the interpreter's site-packages; here under DESTDIR.
DESTDIR="$scratch/staged" cmake --install "$build" --component python >/dev/null
site=$(find "$scratch/staged" -name __init__.py -path '*/velor/*' -printf '%h\n' | head -1)
[[ -n $site ]]
(cd "$scratch" && PYTHONPATH="$(dirname "$site")" "$python" -c \
  "import velor, sys; m = velor.read(sys.argv[1], input_type='s1p'); print(velor.analyse(m.f, m.values))" \
  "$source/examples/one_port.s1p")
